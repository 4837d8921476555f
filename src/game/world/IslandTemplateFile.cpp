/*
 * Turns the JSON text of an island design into an IslandTemplateData, or refuses it with a message
 * that names the fault. Parse first tries to read the cube list straight from the text, leaving
 * the rest to the JSON parser; if that yields nothing, it reads the whole text the general way.
 * Both ways end in ParseRoot, which reads each object through a Fields wrapper that checks values
 * and refuses unread names. Faults travel as FormatError exceptions, which Parse catches. An
 * outline has the bulky fields cut from the text before parsing.
 */
#include "game/world/IslandTemplateFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "platform/core/PlatformLog.h"
#include "platform/io/Json.h"

namespace cubeisles {
namespace {

// Each name is a macro list entry turned into text. The two conversion functions below use its
// index as the enum's value, so the list's order and the enum's values must agree.
constexpr std::array<std::string_view, IslandTypesCount> kTypeNames = {
#define CUBEISLES_ISLAND_TYPE_NAME(name) #name,
    CUBEISLES_ISLAND_TYPES(CUBEISLES_ISLAND_TYPE_NAME)
#undef CUBEISLES_ISLAND_TYPE_NAME
};

/// Why a template was refused; thrown inside the parser only and turned into its error text.
struct FormatError {
    // Given to the caller unchanged through `error`, so it has to read as a complete message.
    std::string Reason;
};

// Throwing ends the whole reading at the first fault, so the code after a failed check can rely on
// what was checked.
[[noreturn]] void Fail(std::string reason) {
    throw FormatError{std::move(reason)};
}

/// A name or value of the file, quoted for a message (shortened when a broken file holds a huge one).
std::string Quoted(std::string_view text) {
    return "\"" + PlatformLog::Excerpt(text) + "\"";
}

/// Where a value sits in the file ("Obstacles[2].Animations[0].Kind"), spelt out only when a message
/// needs it: a layout's thousands of fields are read without building a name for each. A place is its
/// parent's (which must outlive it: the enclosing object's), a name, and an index into that name's list.
class FieldPath {
public:
    FieldPath() = default;
    // The name is held as a view, so it must outlive the path, as a literal does. The constructor
    // is not explicit, which lets a literal such as "Materials" be passed where a path is
    // expected.
    FieldPath(const char* name) : _name(name) {}
    FieldPath(const FieldPath* parent, std::string_view name) : _parent(parent), _name(name) {}

    // A path made from the name "" counts as empty too; ParseRoot uses that for the top-level
    // object, so messages call it "the file".
    bool IsEmpty() const { return !_parent && _name.empty() && _index == kNoIndex; }
    /// The same place's element `i`; the place must not be an element already.
    FieldPath Element(std::size_t i) const {
        // Copies the list's place instead of pointing at it, so a temporary such as the result of
        // PathOf may be indexed and dropped. The enclosing object's path must still live.
        FieldPath out = *this;
        out._index = i;
        return out;
    }
    // Writes the parent's text first, then its own part: parent "Obstacles[2]" and name "Kind"
    // give "Obstacles[2].Kind". The dot is left out while the text is empty, so fields of the root
    // start without one.
    std::string Text() const {
        std::string out = _parent ? _parent->Text() : std::string();
        if (!_name.empty()) {
            if (!out.empty()) out += '.';
            out.append(_name);
        }
        if (_index != kNoIndex) out += "[" + std::to_string(_index) + "]";
        return out;
    }

private:
    static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
    const FieldPath* _parent = nullptr;
    std::string_view _name;
    std::size_t _index = kNoIndex;
};

std::string Quoted(const FieldPath& path) {
    return Quoted(path.Text());
}

enum class Range { Any, Positive, NonNegative, Fraction, Angle, FieldOfView };

// Finiteness is checked first and for Range::Any as well. A number such as 1e300 becomes infinite
// as a float and is refused here, and the comparisons below never meet a NaN.
void CheckRange(float v, Range range, const FieldPath& path) {
    if (!std::isfinite(v)) Fail("field " + Quoted(path) + " must be a finite number");
    switch (range) {
        case Range::Any:
            return;
        case Range::Positive:
            if (!(v > 0)) Fail("field " + Quoted(path) + " must be positive");
            return;
        case Range::NonNegative:
            if (v < 0) Fail("field " + Quoted(path) + " must not be negative");
            return;
        case Range::Fraction:
            if (v < 0 || v > 1) Fail("field " + Quoted(path) + " must be between 0 and 1");
            return;
        case Range::Angle:
            // The launcher divides by the cosine of these angles.
            if (v < 0 || v >= 90) Fail("field " + Quoted(path) + " must be at least 0 and less than 90");
            return;
        case Range::FieldOfView:
            // Both ends are excluded here, whereas Angle admits 0 and Fraction admits both 0 and
            // 1.
            if (!(v > 0 && v < 180)) Fail("field " + Quoted(path) + " must be between 0 and 180");
            return;
    }
}

/// One JSON object of the file: typed reads by field name, each checked, and at the end a check that
/// no field was left unread (a misspelt optional field would otherwise pass unnoticed as its default).
class Fields {
public:
    // Refuses anything but an object, and then any repeated name, because Find can return only one
    // member for a name and the other would be lost silently.
    Fields(const JsonValue& value, const FieldPath& path) : _path(path) {
        if (!value.IsObject()) Fail(Where() + " must be an object");
        _members = &value.Members();
        // The first 64 members are tracked in one 64-bit word; an object with 70 fields needs 6
        // flags here for the rest.
        if (_members->size() > kUsedInline) _usedBeyond.assign(_members->size() - kUsedInline, false);
        // Most objects of a template hold a handful of fields and are searched in place; the few large
        // ones (the material table) get an index, so that no object costs more than linear time.
        if (_members->size() <= kSearchedInPlace) {
            // Comparing every pair costs at most 28 comparisons for 8 members, so these objects
            // need no index.
            for (std::size_t i = 0; i < _members->size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if ((*_members)[i].Key == (*_members)[j].Key) Repeated((*_members)[i].Key);
            return;
        }
        _index.reserve(_members->size());
        for (std::size_t i = 0; i < _members->size(); ++i)
            if (!_index.emplace((*_members)[i].Key, i).second) Repeated((*_members)[i].Key);
    }

    // Its places refer to this object's own, so it stays where it was made.
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    // The result points at this object's own path, so it must not be kept once the Fields object
    // is gone.
    FieldPath PathOf(std::string_view key) const { return FieldPath(&_path, key); }

    // Marks the member as read, which is what Done looks at. A field that belongs to one kind only
    // should therefore be looked up for that kind only; on the others it is then refused as
    // unknown.
    const JsonValue* Find(std::string_view key) {
        std::size_t i = 0;
        // The index is filled only for objects of more than 8 members, so an empty one also tells
        // that the object is searched in place.
        if (_index.empty()) {
            while (i < _members->size() && (*_members)[i].Key != key) ++i;
            if (i == _members->size()) return nullptr;
        } else {
            auto it = _index.find(key);
            if (it == _index.end()) return nullptr;
            i = it->second;
        }
        MarkUsed(i);
        return &(*_members)[i].Value;
    }
    // A field that is present but null counts as found; the typed readers then refuse it for its
    // type.
    const JsonValue& Require(std::string_view key) {
        const JsonValue* v = Find(key);
        if (!v) Fail("missing required field " + Quoted(PathOf(key)));
        return *v;
    }

    float Number(std::string_view key, Range range = Range::Any) {
        return ToNumber(Require(key), PathOf(key), range);
    }
    // Only a value from the file is checked against the range; the fallback is returned as it is.
    float Number(std::string_view key, float fallback, Range range) {
        const JsonValue* v = Find(key);
        return v ? ToNumber(*v, PathOf(key), range) : fallback;
    }
    int Integer(std::string_view key, int fallback, int lowest) {
        const JsonValue* v = Find(key);
        if (!v) return fallback;
        // The limits are tested before the cast to int, so a huge number is refused instead of
        // being cut down to one that looks valid.
        if (!v->IsInteger() || v->AsInteger() < lowest || v->AsInteger() > 1000000)
            Fail("field " + Quoted(PathOf(key)) + " must be a whole number of at least " +
                 std::to_string(lowest));
        return static_cast<int>(v->AsInteger());
    }
    bool Bool(std::string_view key, bool fallback) {
        const JsonValue* v = Find(key);
        if (!v) return fallback;
        if (!v->IsBool()) Fail("field " + Quoted(PathOf(key)) + " must be true or false");
        return v->AsBool();
    }
    // An empty string passes; callers that need some text check for it themselves.
    std::string String(std::string_view key) { return ToString(Require(key), PathOf(key)); }
    std::string String(std::string_view key, std::string_view fallback) {
        const JsonValue* v = Find(key);
        return v ? ToString(*v, PathOf(key)) : std::string(fallback);
    }
    Vector3 Vec(std::string_view key, Range range = Range::Any) {
        return ToVector(Require(key), PathOf(key), range);
    }
    Vector3 Vec(std::string_view key, Vector3 fallback, Range range = Range::Any) {
        const JsonValue* v = Find(key);
        return v ? ToVector(*v, PathOf(key), range) : fallback;
    }
    const JsonValue::Array& List(std::string_view key) { return ToList(Require(key), PathOf(key)); }
    // Null means that the field is absent, while an empty list gives a pointer to an empty array.
    const JsonValue::Array* OptionalList(std::string_view key) {
        const JsonValue* v = Find(key);
        return v ? &ToList(*v, PathOf(key)) : nullptr;
    }

    /// Refuses fields that were never read ("Comment" is free text anywhere).
    void Done() const {
        // This has to come after the last read, since a field read later would be reported as
        // unknown. Nested objects are not looked into: each needs a Fields object and a Done call
        // of its own.
        for (std::size_t i = 0; i < _members->size(); ++i)
            if (!Used(i) && (*_members)[i].Key != "Comment")
                Fail("unknown field " + Quoted(PathOf((*_members)[i].Key)));
    }

    static float ToNumber(const JsonValue& v, const FieldPath& path, Range range) {
        if (!v.IsNumber()) Fail("field " + Quoted(path) + " must be a number");
        // Narrowed before the check, so the range holds for the float that is stored: 1e-50
        // becomes 0 and fails Range::Positive.
        float f = static_cast<float>(v.AsNumber());
        CheckRange(f, range, path);
        return f;
    }
    static std::string ToString(const JsonValue& v, const FieldPath& path) {
        if (!v.IsString()) Fail("field " + Quoted(path) + " must be a string");
        return v.AsString();
    }
    static Vector3 ToVector(const JsonValue& v, const FieldPath& path, Range range) {
        const auto& items = v.Items();
        if (!v.IsArray() || items.size() != 3 || !items[0].IsNumber() || !items[1].IsNumber() ||
            !items[2].IsNumber())
            Fail("field " + Quoted(path) + " must be an array of 3 numbers");
        Vector3 out{static_cast<float>(items[0].AsNumber()), static_cast<float>(items[1].AsNumber()),
                    static_cast<float>(items[2].AsNumber())};
        // The range applies to each component, but a message names the vector as a whole.
        CheckRange(out.x, range, path);
        CheckRange(out.y, range, path);
        CheckRange(out.z, range, path);
        return out;
    }
    static const JsonValue::Array& ToList(const JsonValue& v, const FieldPath& path) {
        if (!v.IsArray()) Fail("field " + Quoted(path) + " must be an array");
        return v.Items();
    }

private:
    static constexpr std::size_t kSearchedInPlace = 8;
    static constexpr std::size_t kUsedInline = 64;

    void MarkUsed(std::size_t i) {
        // Indices from 64 up must go to the vector, because shifting a 64-bit value by 64 or more
        // is undefined.
        if (i < kUsedInline)
            _usedInline |= std::uint64_t{1} << i;
        else
            _usedBeyond[i - kUsedInline] = true;
    }
    bool Used(std::size_t i) const {
        return i < kUsedInline ? (_usedInline >> i & 1) != 0 : _usedBeyond[i - kUsedInline];
    }

    std::string Where() const { return _path.IsEmpty() ? std::string("the file") : "field " + Quoted(_path); }
    [[noreturn]] void Repeated(std::string_view key) const {
        Fail("field " + Quoted(PathOf(key)) + " appears twice");
    }

    FieldPath _path;
    // Points into the JSON tree, and the index's keys are views of the same tree, so the tree must
    // outlive this object.
    const JsonValue::Object* _members = nullptr;
    // Which members were read: a bit each, in place for the handful most objects hold.
    std::uint64_t _usedInline = 0;
    std::vector<bool> _usedBeyond;
    std::unordered_map<std::string_view, std::size_t> _index;  ///< key -> member, for large objects only
};

FieldPath Indexed(const FieldPath& path, std::size_t i) {
    return path.Element(i);
}

// Compares exactly, case included, with a plain search, which is enough for tables of ten entries
// or fewer. The message is made from the same table, so a name added there is both accepted and
// listed.
template <typename E, std::size_t N>
E OneOf(const std::string& text, const FieldPath& path,
        const std::array<std::pair<std::string_view, E>, N>& names) {
    for (const auto& [name, value] : names)
        if (name == text) return value;
    std::string list;
    for (const auto& [name, value] : names) list += (list.empty() ? "" : ", ") + std::string(name);
    Fail("field " + Quoted(path) + " must be one of " + list + ", not " + Quoted(text));
}

// The length is tested first, so the four dash positions exist. Hexadecimal digits of either case
// pass; surrounding braces do not.
bool IsGuid(std::string_view id) {
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
    }
    return true;
}

Color ParseColour(const std::string& text, const FieldPath& path) {
    // The digits are checked before std::stoul sees them, because it would accept a leading sign
    // or space and stop quietly at the first bad character. "#FF8000" reaches Color::Hex as
    // 0xFF8000.
    bool ok = text.size() == 7 && text[0] == '#' && std::all_of(text.begin() + 1, text.end(), [](char c) {
                  return std::isxdigit(static_cast<unsigned char>(c));
              });
    if (!ok) Fail("field " + Quoted(path) + " must be a colour written #RRGGBB");
    return Color::Hex(static_cast<unsigned>(std::stoul(text.substr(1), nullptr, 16)));
}

/// Material names to their index, for the cubes and obstacles that refer to them (thousands of lookups).
class MaterialTable {
public:
    /// `materials` must not change while the table is in use: it holds views of their names.
    explicit MaterialTable(const std::vector<IslandMaterialData>& materials) {
        _byName.reserve(materials.size());
        // The index fits 16 bits because ParseMaterials stops at 65535 entries, which makes 65534
        // the highest index.
        for (std::size_t i = 0; i < materials.size(); ++i)
            _byName.emplace(materials[i].Name, static_cast<std::uint16_t>(i));
    }

    // The result is a position in the template's Materials list, which IslandFactory uses to pick
    // the material id, so that list must keep its order.
    std::uint16_t Index(std::string_view name, const FieldPath& path) const {
        auto it = _byName.find(name);
        if (it == _byName.end())
            Fail("field " + Quoted(path) + " names no material of \"Materials\": " + Quoted(name));
        return it->second;
    }

private:
    std::unordered_map<std::string_view, std::uint16_t> _byName;
};

/// Most materials a template may hold: a cube refers to one by a 16-bit index.
constexpr std::size_t kMaxMaterials = 0xFFFF;

void ParseMaterials(Fields& root, IslandTemplateData& out) {
    const JsonValue& table = root.Require("Materials");
    // Counted before anything is read, so that an absurd table is refused at once.
    const std::size_t count = table.Size() - (table.Find("Comment") ? 1 : 0);
    // The cap concerns objects only; a table of another type goes on to the Fields constructor,
    // which refuses it for its type. "Comment" is free text and was left out of the count.
    if (table.IsObject() && count > kMaxMaterials)
        Fail("field \"Materials\" holds " + std::to_string(count) + " materials, more than " +
             std::to_string(kMaxMaterials));
    Fields materials(table, "Materials");
    out.Materials.reserve(count);
    for (const auto& member : table.Members()) {
        if (member.Key == "Comment") continue;
        if (member.Key.empty()) Fail("field \"Materials\" holds a material without a name");
        // Looked up through Find, although the member is at hand, so that it is marked as read;
        // otherwise Done would refuse the material as unknown. The name comes from the same
        // object, so the result is not null.
        Fields m(*materials.Find(member.Key), materials.PathOf(member.Key));
        IslandMaterialData data;
        data.Name = member.Key;
        data.Albedo = ParseColour(m.String("Color"), m.PathOf("Color"));
        data.Gloss = m.Number("Gloss", data.Gloss, Range::Fraction);
        m.Done();
        out.Materials.push_back(std::move(data));
    }
    materials.Done();
}

// The launcher's position falls back to the island's entry point, so ParseRoot must have read
// EntryPoint before this is called.
void ParseShooter(Fields& root, IslandTemplateData& out) {
    Fields s(root.Require("Shooter"), "Shooter");
    // The struct's own values serve as the fallbacks in the reads below, so a default is changed
    // in ShooterData and not here.
    ShooterData& d = out.Shooter;
    d.LocalPosition = s.Vec("LocalPosition", out.EntryPoint);
    d.elevation = s.Number("Elevation", d.elevation, Range::Any);
    d.targetShortestDistance = s.Number("TargetShortestDistance", d.targetShortestDistance, Range::Positive);
    d.controlPointShortestDistance =
        s.Number("ControlPointShortestDistance", d.controlPointShortestDistance, Range::Positive);
    d.targetAngleThreshold = s.Number("TargetAngleThreshold", d.targetAngleThreshold, Range::Angle);
    d.controlAngleThreshold = s.Number("ControlAngleThreshold", d.controlAngleThreshold, Range::Angle);
    if (const JsonValue* p = s.Find("Projectile")) {
        Fields pr(*p, "Shooter.Projectile");
        ProjectileData& q = d.Projectile;
        q.Radius = pr.Number("Radius", q.Radius, Range::Positive);
        q.travelTime = pr.Number("TravelTime", q.travelTime, Range::Positive);
        q.Mass = pr.Number("Mass", q.Mass, Range::Positive);
        if (const auto* layers = pr.OptionalList("CollisionLayers")) {
            // A list in the file replaces the default layers as a whole, and an empty one leaves
            // none; without the field the defaults stay.
            q.CollisionLayers.clear();
            for (std::size_t i = 0; i < layers->size(); ++i) {
                const FieldPath path = Indexed("Shooter.Projectile.CollisionLayers", i);
                std::string layer = Fields::ToString((*layers)[i], path);
                if (layer.empty()) Fail("field " + Quoted(path) + " must not be empty");
                q.CollisionLayers.push_back(std::move(layer));
            }
        }
        pr.Done();
    }
    s.Done();
}

SequenceEntryData ParseEntry(const JsonValue& value, const FieldPath& path, AnimationKind kind) {
    Fields e(value, path);
    SequenceEntryData d;
    // A path takes a single number from 0 to 1 as its end value, kept in x. IsRelative is not read
    // for it, so a path entry that gives one is refused.
    if (kind == AnimationKind::Path) {
        d.EndValue = {e.Number("EndValue", Range::Fraction), 0, 0};
    } else {
        d.EndValue = e.Vec("EndValue");
        d.IsRelative = e.Bool("IsRelative", false);
    }
    d.Duration = e.Number("Duration", Range::NonNegative);
    std::string easing = e.String("Easing", "Linear");
    auto ease = Eases::FromName(easing);
    if (!ease) Fail("field " + Quoted(e.PathOf("Easing")) + " names no easing curve: " + Quoted(easing));
    d.Easing = *ease;
    // Read before Delayed, whose default depends on it: a Delay of 0.5 alone turns the delay on,
    // while "Delayed": false beside it keeps the number but turns the delay off.
    d.Delay = e.Number("Delay", 0, Range::NonNegative);
    d.Delayed = e.Bool("Delayed", d.Delay > 0);
    e.Done();
    return d;
}

AnimationData ParseAnimation(const JsonValue& value, const FieldPath& path) {
    Fields a(value, path);
    AnimationData d;
    static constexpr std::array<std::pair<std::string_view, AnimationKind>, 3> kinds{
        {{"Rotate", AnimationKind::Rotate}, {"Scale", AnimationKind::Scale}, {"Path", AnimationKind::Path}}};
    static constexpr std::array<std::pair<std::string_view, AnimationLoopType>, 3> loops{
        {{"Restart", AnimationLoopType::Restart},
         {"Yoyo", AnimationLoopType::Yoyo},
         {"Incremental", AnimationLoopType::Incremental}}};
    // The kind has to be known before the entries, because it decides how ParseEntry reads each
    // EndValue.
    d.Kind = OneOf(a.String("Kind"), a.PathOf("Kind"), kinds);
    const auto& entries = a.List("Entries");
    for (std::size_t i = 0; i < entries.size(); ++i)
        d.Entries.push_back(ParseEntry(entries[i], Indexed(a.PathOf("Entries"), i), d.Kind));
    d.Looped = a.Bool("Looped", false);
    if (const JsonValue* t = a.Find("LoopType"))
        d.LoopType = OneOf(Fields::ToString(*t, a.PathOf("LoopType")), a.PathOf("LoopType"), loops);
    d.Loops = a.Integer("Loops", -1, -1);
    d.Delay = a.Number("Delay", 0, Range::NonNegative);
    d.Delayed = a.Bool("Delayed", d.Delay > 0);
    d.StartDelay = a.Number("StartDelay", 0, Range::NonNegative);
    d.DelayedStart = a.Bool("DelayedStart", d.StartDelay > 0);
    // The "Path" object is required for this kind; on the other kinds it stays unread and is
    // refused as unknown.
    if (d.Kind == AnimationKind::Path) {
        Fields p(a.Require("Path"), a.PathOf("Path"));
        const auto& points = p.List("Points");
        for (std::size_t i = 0; i < points.size(); ++i)
            d.PathPoints.push_back(Fields::ToVector(points[i], Indexed(p.PathOf("Points"), i), Range::Any));
        // With fewer than two points there is no segment to move along.
        if (d.PathPoints.size() < 2)
            Fail("field " + Quoted(p.PathOf("Points")) + " must hold at least 2 points");
        d.PathClosed = p.Bool("Closed", false);
        p.Done();
    }
    // A sequence that repeats for ever and takes no time would spin the tweening forever in one frame.
    float length = 0;
    // A delay counts only when it is switched on. A looped animation with one entry of Duration 0
    // and Delay 0.5 lasts 0.5 and passes; with Delayed false it lasts 0 and is refused. A looped
    // animation without entries also sums to 0.
    for (const auto& e : d.Entries) length += e.Duration + (e.Delayed ? e.Delay : 0);
    if (d.Looped && d.Loops != 0 && length <= 0) Fail("field " + Quoted(path) + " loops but lasts no time");
    a.Done();
    return d;
}

void ParseObstacles(Fields& root, IslandTemplateData& out, const MaterialTable& materials) {
    const auto* list = root.OptionalList("Obstacles");
    // The list is optional, and an island without it simply has no obstacles.
    if (!list) return;
    static constexpr std::array<std::pair<std::string_view, ObstacleKind>, 2> kinds{
        {{"Cylinder", ObstacleKind::Cylinder}, {"MovingCylinder", ObstacleKind::MovingCylinder}}};
    for (std::size_t i = 0; i < list->size(); ++i) {
        const FieldPath path = Indexed("Obstacles", i);
        Fields o((*list)[i], path);
        ObstacleData d;
        d.Kind = OneOf(o.String("Kind"), o.PathOf("Kind"), kinds);
        d.LocalPosition = o.Vec("LocalPosition");
        d.Rotation = o.Vec("Rotation", Vector3{});
        d.Radius = o.Number("Radius", Range::Positive);
        d.Height = o.Number("Height", Range::Positive);
        if (const JsonValue* m = o.Find("Material"))
            d.Material = materials.Index(Fields::ToString(*m, o.PathOf("Material")), o.PathOf("Material"));
        // Read for this kind only, so a plain Cylinder that gives a movement field is refused.
        if (d.Kind == ObstacleKind::MovingCylinder) {
            d.Delay = o.Number("Delay", 0, Range::NonNegative);
            // The rise and the fall repeat for ever, so a zero-length move would never let a frame end.
            d.MoveTime = o.Number("MoveTime", Range::Positive);
            d.MoveAmount = o.Number("MoveAmount", Range::Any);
        }
        d.PlayOnActivate = o.Bool("PlayOnActivate", true);
        if (const auto* animations = o.OptionalList("Animations"))
            for (std::size_t k = 0; k < animations->size(); ++k)
                d.Animations.push_back(ParseAnimation((*animations)[k], Indexed(o.PathOf("Animations"), k)));
        o.Done();
        out.Obstacles.push_back(std::move(d));
    }
}

std::vector<VolumeAction> ParseActions(Fields& v, std::string_view key) {
    std::vector<VolumeAction> actions;
    static constexpr std::array<std::pair<std::string_view, VolumeAction>, 1> names{
        {{"DisposeProjectile", VolumeAction::DisposeProjectile}}};
    // A missing list gives no actions. Order and repeats are kept as written.
    if (const auto* list = v.OptionalList(key))
        for (std::size_t i = 0; i < list->size(); ++i) {
            const FieldPath path = Indexed(v.PathOf(key), i);
            actions.push_back(OneOf(Fields::ToString((*list)[i], path), path, names));
        }
    return actions;
}

// IslandFactory casts the number straight to VibrationIntensity, so this table must follow that
// enum's values. A missing field gives 0, the same as "Default".
int ParseIntensity(Fields& v) {
    static constexpr std::array<std::pair<std::string_view, int>, 5> names{
        {{"Default", 0}, {"Soft", 1}, {"Normal", 2}, {"Hard", 3}, {"None", 4}}};
    const JsonValue* i = v.Find("VibrationIntensity");
    if (!i) return 0;
    return OneOf(Fields::ToString(*i, v.PathOf("VibrationIntensity")), v.PathOf("VibrationIntensity"), names);
}

void ParseVolumes(Fields& root, IslandTemplateData& out) {
    const auto* list = root.OptionalList("Volumes");
    if (!list) return;
    static constexpr std::array<std::pair<std::string_view, VolumeKind>, 6> kinds{
        {{"Trigger", VolumeKind::Trigger},
         {"Density", VolumeKind::Density},
         {"LayerChange", VolumeKind::LayerChange},
         {"Deactivator", VolumeKind::Deactivator},
         {"IntervalledVibration", VolumeKind::IntervalledVibration},
         {"Vibration", VolumeKind::Vibration}}};
    static constexpr std::array<std::pair<std::string_view, std::uint32_t>, 10> constraints{
        {{"None", 0},
         {"FreezePositionX", VolumeData::FreezePositionX},
         {"FreezePositionY", VolumeData::FreezePositionY},
         {"FreezePositionZ", VolumeData::FreezePositionZ},
         {"FreezeRotationX", VolumeData::FreezeRotationX},
         {"FreezeRotationY", VolumeData::FreezeRotationY},
         {"FreezeRotationZ", VolumeData::FreezeRotationZ},
         {"FreezePosition", VolumeData::FreezePosition},
         {"FreezeRotation", VolumeData::FreezeRotation},
         {"FreezeAll", VolumeData::FreezeAll}}};
    for (std::size_t i = 0; i < list->size(); ++i) {
        Fields v((*list)[i], Indexed("Volumes", i));
        VolumeData d;
        d.Kind = OneOf(v.String("Kind"), v.PathOf("Kind"), kinds);
        d.Name = v.String("Name", "");
        d.LocalPosition = v.Vec("LocalPosition");
        d.Size = v.Vec("Size", Range::Positive);
        d.Rotation = v.Vec("Rotation", Vector3{});
        d.Layer = v.String("Layer", d.Layer);
        if (d.Layer.empty()) Fail("field " + Quoted(v.PathOf("Layer")) + " must not be empty");
        // Each kind reads just its own fields; one that belongs to another kind stays unread, and
        // Done refuses it below.
        switch (d.Kind) {
            case VolumeKind::Trigger:
                d.OnEnter = ParseActions(v, "OnEnter");
                d.OnExit = ParseActions(v, "OnExit");
                break;
            case VolumeKind::Density:
                d.VelocityDamping = v.Number("VelocityDamping", Range::Fraction);
                d.SetConstraints = v.Bool("SetConstraints", false);
                if (const auto* flags = v.OptionalList("Constraints"))
                    for (std::size_t k = 0; k < flags->size(); ++k) {
                        const FieldPath path = Indexed(v.PathOf("Constraints"), k);
                        // The flags are joined bit by bit, so order and repeats make no
                        // difference. "None" is 0 and adds nothing; it does not clear the flags
                        // beside it.
                        d.Constraints |= OneOf(Fields::ToString((*flags)[k], path), path, constraints);
                    }
                d.SetKinematic = v.Bool("SetKinematic", false);
                break;
            case VolumeKind::LayerChange:
                d.LayerName = v.String("LayerName");
                if (d.LayerName.empty())
                    Fail("field " + Quoted(v.PathOf("LayerName")) + " must not be empty");
                break;
            case VolumeKind::Deactivator:
                d.OverrideDefaultBehaviour = v.Bool("OverrideDefaultBehaviour", true);
                break;
            case VolumeKind::IntervalledVibration:
                d.VibrationIntensity = ParseIntensity(v);
                break;
            case VolumeKind::Vibration:
                d.VibrationIntensity = ParseIntensity(v);
                d.VibrationDelay = v.Number("Delay", 0, Range::NonNegative);
                d.IsDelayed = v.Bool("IsDelayed", d.VibrationDelay > 0);
                break;
        }
        v.Done();
        out.Volumes.push_back(std::move(d));
    }
}

/// One cube of the layout as read straight from the text (see ReadCubes), before the checks.
struct TextCube {
    Vector3 LocalPosition;
    // Empty when the cube gives no size; ParseVoxelVolume then uses the layout's CubeSize.
    std::optional<Vector3> Size;
    // Only a view, so the text must stay alive until ParseVoxelVolume has turned the name into an
    // index.
    std::string_view Material;  ///< in the text
};

/// Reads the layout; its cubes come from `direct` when given (the tree then holds an empty list in
/// their place), else from the tree.
void ParseVoxelVolume(Fields& root, IslandTemplateData& out, const MaterialTable& materials,
                      const std::vector<TextCube>* direct) {
    Fields v(root.Require("VoxelVolume"), "VoxelVolume");
    VoxelVolumeModel& m = out.VoxelVolume;
    m.LocalPosition = v.Vec("LocalPosition");
    m.Rotation = v.Vec("Rotation", Vector3{});
    const Vector3 cubeSize = v.Vec("CubeSize", Vector3::One(), Range::Positive);
    const auto& cubes = v.List("Cubes");
    const std::size_t count = direct ? direct->size() : cubes.size();
    // Nothing to blast would leave the player aiming at an island that can never be cleared.
    if (count == 0) Fail("field \"VoxelVolume.Cubes\" holds no cubes, so the island could never be cleared");
    // Checked before memory is reserved, so an oversized list is refused without making room for
    // it.
    if (count > kMaxIslandCubes)
        Fail("field \"VoxelVolume.Cubes\" holds " + std::to_string(count) + " cubes, more than " +
             std::to_string(kMaxIslandCubes));
    m.Cubes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const FieldPath path = Indexed("VoxelVolume.Cubes", i);
        CubeModel cube;
        // The two branches must apply the same rules: finite positions, positive sizes and known
        // materials. A check added to one belongs in the other as well, or a file would pass or
        // fail by how its text happens to be laid out.
        if (direct) {
            const TextCube& t = (*direct)[i];
            const FieldPath position(&path, "LocalPosition"), size(&path, "Size"),
                material(&path, "Material");
            cube.LocalPosition = t.LocalPosition;
            for (float x : {t.LocalPosition.x, t.LocalPosition.y, t.LocalPosition.z})
                CheckRange(x, Range::Any, position);
            cube.Size = t.Size.value_or(cubeSize);
            // The layout's common size was checked when it was read, so only a cube's own size
            // needs checking here.
            if (t.Size)
                for (float x : {t.Size->x, t.Size->y, t.Size->z}) CheckRange(x, Range::Positive, size);
            cube.Material = materials.Index(t.Material, material);
        } else {
            Fields c(cubes[i], path);
            cube.LocalPosition = c.Vec("LocalPosition");
            cube.Size = c.Vec("Size", cubeSize, Range::Positive);
            cube.Material = materials.Index(c.String("Material"), c.PathOf("Material"));
            c.Done();
        }
        m.Cubes.push_back(cube);
    }
    v.Done();
}

// The order of the calls matters, not the order in the file: EntryPoint is read before the shooter
// that falls back to it, and the materials before the obstacles and cubes that name them. Done
// comes last on both ways out.
IslandTemplateData ParseRoot(const JsonValue& root, std::string_view source, bool outline,
                             const std::vector<TextCube>* directCubes = nullptr) {
    Fields f(root, "");
    IslandTemplateData out;
    out.SourcePath = std::string(source);
    out.Outline = outline;
    // A missing version is accepted, but one that is given must be 1. It is checked before the
    // other fields, so a file of another format is refused for its version and not for the first
    // field that differs.
    if (const JsonValue* version = f.Find("FormatVersion")) {
        if (!version->IsInteger()) Fail("field \"FormatVersion\" must be a whole number");
        if (version->AsInteger() != 1)
            Fail("FormatVersion " + std::to_string(version->AsInteger()) + " is not one this game reads (1)");
    }
    out.Id = f.String("Id");
    if (!IsGuid(out.Id))
        Fail("field \"Id\" must be a GUID (8-4-4-4-12 hexadecimal digits), not " + Quoted(out.Id));
    std::string type = f.String("IslandType");
    auto parsed = IslandTypeFromName(type);
    if (!parsed) Fail("field \"IslandType\" names no island type: " + Quoted(type));
    out.IslandType = *parsed;
    // An island without a name takes the text of its type.
    out.Name = f.String("Name", type);
    out.HideDelay = f.Number("HideDelay", out.HideDelay, Range::NonNegative);
    out.DisposeDelay = f.Number("DisposeDelay", out.DisposeDelay, Range::NonNegative);
    {
        Fields box(f.Require("BoundingBox"), "BoundingBox");
        out.BoundingBox.LocalPosition = box.Vec("LocalPosition");
        out.BoundingBox.Size = box.Vec("Size", Range::Positive);
        box.Done();
    }
    out.EntryPoint = f.Vec("EntryPoint");
    out.ExitPoint = f.Vec("ExitPoint");
    ParseShooter(f, out);
    {
        Fields cam(f.Require("Camera"), "Camera");
        out.Camera.LocalPosition = cam.Vec("LocalPosition");
        out.Camera.Rotation = cam.Vec("Rotation");
        out.Camera.FieldOfView = cam.Number("FieldOfView", out.Camera.FieldOfView, Range::FieldOfView);
        cam.Done();
    }
    {
        Fields ex(f.Require("Exploder"), "Exploder");
        ExploderData& e = out.Exploder;
        e.upwardsModifier = ex.Number("UpwardsModifier", Range::Any);
        e.explosionRadius = ex.Number("ExplosionRadius", Range::Positive);
        e.explosionForce = ex.Number("ExplosionForce", Range::NonNegative);
        e.explosionDamping = ex.Number("ExplosionDamping", Range::NonNegative);
        ex.Done();
    }
    // An explicit null means the same as a missing field: the island has no key.
    if (const JsonValue* key = f.Find("Key"); key && !key->IsNull()) {
        Fields k(*key, "Key");
        KeyData d;
        d.LocalPosition = k.Vec("LocalPosition");
        d.TriggerRadius = k.Number("TriggerRadius", d.TriggerRadius, Range::Positive);
        // The idle spin repeats for ever: it must take some time.
        d._idleAnimationDuration =
            k.Number("IdleAnimationDuration", d._idleAnimationDuration, Range::Positive);
        d._collectAnimationDuration =
            k.Number("CollectAnimationDuration", d._collectAnimationDuration, Range::NonNegative);
        d.Active = k.Bool("Active", true);
        k.Done();
        out.Key = d;
    }
    // An outline ends here with the four body fields unread. They must already be gone from the
    // text, as WithoutBody sees to, or Done would refuse them.
    if (outline) {
        f.Done();
        return out;
    }
    ParseMaterials(f, out);
    const MaterialTable materials(out.Materials);
    ParseObstacles(f, out, materials);
    ParseVolumes(f, out);
    ParseVoxelVolume(f, out, materials, directCubes);
    f.Done();
    return out;
}

}  // namespace

// A value outside the enum gives an empty name instead of a read past the table.
std::string_view IslandTypeName(IslandTypes type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < IslandTypesCount ? kTypeNames[i] : std::string_view();
}

// The reverse of IslandTypeName: the position of the matching name becomes the enum's value. Case
// counts.
std::optional<IslandTypes> IslandTypeFromName(std::string_view name) {
    for (int i = 0; i < IslandTypesCount; ++i)
        if (kTypeNames[i] == name) return static_cast<IslandTypes>(i);
    return std::nullopt;
}

namespace {

// These are the fields that ParseRoot reads only after its outline exit, and the two must be kept
// in step. A body field missing here would stay in the outline's text and be refused there as
// unknown.
bool IsBodyField(std::string_view key) {
    return key == "Materials" || key == "Obstacles" || key == "Volumes" || key == "VoxelVolume";
}

// Passes over the four characters that JSON counts as white space. The result may equal the text's
// size, so callers test it before they index.
std::size_t SkipSpace(std::string_view t, std::size_t i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    return i;
}

/// The end of the string starting at `i` (on its quote), or npos.
std::size_t SkipString(std::string_view t, std::size_t i) {
    // A backslash takes the next character with it, so an escaped quote does not end the string:
    // for the six characters "a\"b" the result is 6 past the start.
    for (++i; i < t.size(); ++i) {
        if (t[i] == '\\')
            ++i;
        else if (t[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

/// The end of the value starting at `i`, by its brackets and quotes alone (the parser checks the rest).
std::size_t SkipValue(std::string_view t, std::size_t i) {
    if (i >= t.size()) return std::string_view::npos;
    if (t[i] == '"') return SkipString(t, i);
    // A number, true, false or null runs up to the next comma, closing bracket or white space; its
    // spelling is not checked here.
    if (t[i] != '{' && t[i] != '[') {
        while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && t[i] != ' ' && t[i] != '\n' &&
               t[i] != '\r' && t[i] != '\t')
            ++i;
        return i;
    }
    // Braces and brackets share one count, which is enough to find the end: in [1,{}] it goes 1,
    // 2, 1, 0 and the value ends at the last bracket.
    int depth = 0;
    while (i < t.size()) {
        const char c = t[i];
        // Strings are passed over whole, so a bracket inside one is not counted.
        if (c == '"') {
            i = SkipString(t, i);
            if (i == std::string_view::npos) return i;
            continue;
        }
        if (c == '{' || c == '[') ++depth;
        if ((c == '}' || c == ']') && --depth == 0) return i + 1;
        ++i;
    }
    return std::string_view::npos;
}

/// The top-level object without its body fields, or none when the text is not an object the scan can
/// follow (the full parse then says why).
std::optional<std::string> WithoutBody(std::string_view t) {
    std::size_t i = SkipSpace(t, 0);
    if (i >= t.size() || t[i] != '{') return std::nullopt;
    std::string kept = "{";
    i = SkipSpace(t, i + 1);
    if (i < t.size() && t[i] == '}') return kept + "}";
    while (true) {
        if (i >= t.size() || t[i] != '"') return std::nullopt;
        const std::size_t start = i;
        const std::size_t keyEnd = SkipString(t, i);
        if (keyEnd == std::string_view::npos) return std::nullopt;
        // The key's end lies just past the closing quote, so 2 takes off both quotes: "Id"
        // starting at 10 ends at 14, which leaves 14 - 10 - 2 = 2 characters.
        const std::string_view key = t.substr(start + 1, keyEnd - start - 2);
        i = SkipSpace(t, keyEnd);
        if (i >= t.size() || t[i] != ':') return std::nullopt;
        const std::size_t end = SkipValue(t, SkipSpace(t, i + 1));
        if (end == std::string_view::npos) return std::nullopt;
        if (!IsBodyField(key)) {
            // Until a field has been kept, the text holds only the opening brace, so its length
            // tells whether a comma is due, however many fields were dropped before.
            if (kept.size() > 1) kept += ',';
            kept.append(t.substr(start, end - start));
        }
        i = SkipSpace(t, end);
        if (i >= t.size()) return std::nullopt;
        if (t[i] == '}') return kept + "}";
        if (t[i] != ',') return std::nullopt;
        i = SkipSpace(t, i + 1);
    }
}

// The cube list is most of a design file (thousands of small objects), and a tree of JSON values for it
// costs two allocations a cube. Well-formed lists of the usual fields are read straight from the text
// instead; anything else in them (another field, a comment, an escape, a number the reading does not
// take) leaves the file to the general reading, which also names every fault.

/// The span of the value of `key` in the object starting at `i`, by its brackets and quotes alone; none
/// when the object cannot be followed or holds the key other than once.
std::optional<std::pair<std::size_t, std::size_t>> MemberSpan(std::string_view t, std::size_t i,
                                                              std::string_view key) {
    i = SkipSpace(t, i);
    if (i >= t.size() || t[i] != '{') return std::nullopt;
    i = SkipSpace(t, i + 1);
    std::optional<std::pair<std::size_t, std::size_t>> found;
    if (i < t.size() && t[i] == '}') return std::nullopt;
    while (true) {
        if (i >= t.size() || t[i] != '"') return std::nullopt;
        const std::size_t keyEnd = SkipString(t, i);
        if (keyEnd == std::string_view::npos) return std::nullopt;
        const std::string_view name = t.substr(i + 1, keyEnd - i - 2);
        i = SkipSpace(t, keyEnd);
        if (i >= t.size() || t[i] != ':') return std::nullopt;
        const std::size_t start = SkipSpace(t, i + 1);
        const std::size_t end = SkipValue(t, start);
        if (end == std::string_view::npos) return std::nullopt;
        if (name == key) {
            // A repeated name is left to the general reading, which reports it through the Fields
            // constructor.
            if (found) return std::nullopt;
            found = std::make_pair(start, end);
        }
        i = SkipSpace(t, end);
        if (i >= t.size()) return std::nullopt;
        // Returned only after the whole object has been followed, so a second occurrence of the
        // key is noticed; the result is empty when the key was not there.
        if (t[i] == '}') return found;
        if (t[i] != ',') return std::nullopt;
        i = SkipSpace(t, i + 1);
    }
}

/// Reads JSON text of the usual cube lists; none for anything else (see above).
class CubeListReader {
public:
    // The cubes returned hold views into this text and not into the reader, so a temporary reader
    // will do while the text must live on.
    explicit CubeListReader(std::string_view text) : _t(text) {}

    std::optional<std::vector<TextCube>> Read() {
        std::vector<TextCube> cubes;
        if (!Take('[')) return std::nullopt;
        // An empty list is a valid reading of zero cubes; ParseVoxelVolume is the one to refuse
        // it.
        if (Take(']')) return AtEnd() ? std::optional(std::move(cubes)) : std::nullopt;
        // After each comma another cube must follow, so a trailing comma fails in ReadCube, as
        // JSON demands.
        do {
            TextCube cube;
            if (!ReadCube(cube)) return std::nullopt;
            cubes.push_back(cube);
        } while (Take(','));
        if (!Take(']') || !AtEnd()) return std::nullopt;
        return cubes;
    }

private:
    void Space() { _i = SkipSpace(_t, _i); }
    // Consumes the character only when it comes next after white space. A miss passes over nothing
    // but that space, so another character can be tried at the same place.
    bool Take(char c) {
        Space();
        if (_i >= _t.size() || _t[_i] != c) return false;
        ++_i;
        return true;
    }
    bool AtEnd() {
        Space();
        return _i == _t.size();
    }

    /// A string of plain printable ASCII, without escapes.
    bool ReadPlainString(std::string_view& out) {
        if (!Take('"')) return false;
        const std::size_t start = _i;
        while (_i < _t.size() && _t[_i] != '"') {
            const auto c = static_cast<unsigned char>(_t[_i]);
            // Without a backslash the text between the quotes needs no decoding and can be used as
            // a view. Control characters and bytes from 0x7F up are left to the JSON parser.
            if (c < 0x20 || c >= 0x7F || c == '\\') return false;
            ++_i;
        }
        if (_i >= _t.size()) return false;
        out = _t.substr(start, _i - start);
        ++_i;
        return true;
    }

    /// A number in JSON's form, read as the general reading reads it: whole numbers as 64-bit integers
    /// (longer ones are left to it), the others as the nearest double.
    bool ReadNumber(float& out) {
        Space();
        const std::size_t start = _i;
        std::size_t i = _i;
        auto digits = [&] {
            const std::size_t from = i;
            while (i < _t.size() && _t[i] >= '0' && _t[i] <= '9') ++i;
            return i - from;
        };
        if (i < _t.size() && _t[i] == '-') ++i;
        const std::size_t whole = i;
        const std::size_t wholeDigits = digits();
        // JSON allows no leading zeros: 0 and 0.5 pass, 05 does not.
        if (wholeDigits == 0 || (wholeDigits > 1 && _t[whole] == '0')) return false;
        bool integer = true;
        if (i < _t.size() && _t[i] == '.') {
            ++i;
            // JSON wants a digit after the point. std::from_chars would accept "1." as it stands,
            // so the rule has to be kept here.
            if (digits() == 0) return false;
            integer = false;
        }
        if (i < _t.size() && (_t[i] == 'e' || _t[i] == 'E')) {
            ++i;
            if (i < _t.size() && (_t[i] == '+' || _t[i] == '-')) ++i;
            if (digits() == 0) return false;
            integer = false;
        }
        const char* first = _t.data() + start;
        const char* last = _t.data() + i;
        double value = 0;
        if (integer) {
            // Any number of 18 digits fits a signed 64-bit integer, whose largest value has 19, so
            // the conversion below cannot overflow.
            if (wholeDigits > 18) return false;
            std::int64_t whole64 = 0;
            if (std::from_chars(first, last, whole64).ptr != last) return false;
            value = static_cast<double>(whole64);
        } else {
            const auto result = std::from_chars(first, last, value);
            // Both parts are needed: a number such as 1e999 is consumed to its end but reported as
            // out of range through `ec`.
            if (result.ec != std::errc() || result.ptr != last) return false;
        }
        out = static_cast<float>(value);
        // The position moves on only for an accepted number; after a failure it is still at the
        // number's start.
        _i = i;
        return true;
    }

    // The reads run from left to right and stop at the first miss, so `out` may be partly filled
    // on failure; the whole reading is then given up and the cube dropped.
    bool ReadVector(Vector3& out) {
        return Take('[') && ReadNumber(out.x) && Take(',') && ReadNumber(out.y) && Take(',') &&
               ReadNumber(out.z) && Take(']');
    }

    // Accepts the three fields in any order, each once. A repeated field fails its condition and
    // ends in the last branch, just like an unknown one. Size may be missing, but position and
    // material are demanded at the end, as in the general reading.
    bool ReadCube(TextCube& cube) {
        if (!Take('{')) return false;
        bool position = false, material = false;
        do {
            std::string_view key;
            if (!ReadPlainString(key) || !Take(':')) return false;
            if (key == "LocalPosition" && !position) {
                if (!ReadVector(cube.LocalPosition)) return false;
                position = true;
            } else if (key == "Size" && !cube.Size) {
                Vector3 size;
                if (!ReadVector(size)) return false;
                cube.Size = size;
            } else if (key == "Material" && !material) {
                if (!ReadPlainString(cube.Material)) return false;
                material = true;
            } else {
                return false;
            }
        } while (Take(','));
        return Take('}') && position && material;
    }

    std::string_view _t;
    std::size_t _i = 0;
};

/// The whole template with its cube list read straight from the text; none when that reading does not
/// apply or anything in the file is wrong (the general reading then says what).
std::optional<IslandTemplateData> ParseWithDirectCubes(std::string_view text, std::string_view source) {
    const auto volume = MemberSpan(text, 0, "VoxelVolume");
    if (!volume) return std::nullopt;
    // The text is cut at the volume's end but not at its start, so the span found is still counted
    // from the beginning of the whole text.
    const auto cubes = MemberSpan(text.substr(0, volume->second), volume->first, "Cubes");
    if (!cubes) return std::nullopt;
    auto read = CubeListReader(text.substr(cubes->first, cubes->second - cubes->first)).Read();
    if (!read) return std::nullopt;
    std::string rest;
    rest.reserve(text.size() - (cubes->second - cubes->first) + 2);
    // An empty list takes the cubes' place, so the rest is still complete JSON with the Cubes
    // field that ParseVoxelVolume requires, and no tree is built for the cubes.
    rest.append(text.substr(0, cubes->first)).append("[]").append(text.substr(cubes->second));
    JsonValue root;
    if (!Json::TryParse(rest, root)) return std::nullopt;
    try {
        return ParseRoot(root, source, false, &*read);
    } catch (...) {
        // The reason can be dropped, because Parse then reads the text the general way and reports
        // the fault itself.
        return std::nullopt;
    }
}

std::optional<IslandTemplateData> Parse(std::string_view text, std::string_view source, std::string* error,
                                        bool outline) {
    // Skipped for an outline, whose text no longer holds a VoxelVolume to read from.
    if (!outline)
        if (auto direct = ParseWithDirectCubes(text, source)) return direct;
    JsonValue root;
    std::string parseError;
    if (!Json::TryParse(text, root, &parseError)) {
        // The caller may pass no string for the message; when it does, the string is written only
        // on failure.
        if (error) *error = "not valid JSON (" + parseError + ")";
        return std::nullopt;
    }
    try {
        return ParseRoot(root, source, outline);
    } catch (const FormatError& e) {
        if (error) *error = e.Reason;
    } catch (const std::exception& e) {
        // Only allocation can fail in here; the template is refused rather than the game stopped.
        if (error) *error = std::string("cannot be read (") + e.what() + ")";
    }
    return std::nullopt;
}

}  // namespace

// The source is not opened: it is only recorded in the result as SourcePath.
std::optional<IslandTemplateData> ParseIslandTemplate(std::string_view text, std::string_view source,
                                                      std::string* error) {
    return Parse(text, source, error, false);
}

std::optional<IslandTemplateData> ParseIslandOutline(std::string_view text, std::string_view source,
                                                     std::string* error) {
    // The fields that were cut are not checked, so an outline can succeed where the full parse
    // refuses the file. When the text cannot be followed, the whole of it is parsed and Outline
    // stays false, so callers should look at that flag to know whether the body was read.
    if (auto head = WithoutBody(text)) return Parse(*head, source, error, true);
    return Parse(text, source, error, false);  // the full parse names the fault, or reads it all
}

}  // namespace cubeisles
