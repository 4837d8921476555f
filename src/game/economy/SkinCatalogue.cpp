/*
 * Turns JSON text into a fully checked catalogue, or into one reason for refusing it.
 * LoadSkinCatalogue reads the file and passes its text to ParseSkinCatalogue, which calls Read;
 * the helpers throw a Refusal at the first bad value, and the parser turns it into null and a
 * message. The skin table is read first because every later list resolves its ids to pointers into
 * it. Those pointers belong to the catalogue and must not outlive it.
 */
#include "game/economy/SkinCatalogue.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/io/Json.h"
#include "platform/io/JsonValue.h"
#include "platform/io/TextFile.h"
#include "runtime/QorLog.h"

namespace cubeisles {
namespace {

// Carries the reason from any helper up to ParseSkinCatalogue. It does not derive from
// std::exception, so a handler for that type would not catch it.
struct Refusal {
    std::string Reason;
};

// Since this never returns, code after a failed check can rely on the checked condition, as Member
// does when it dereferences its pointer.
[[noreturn]] void Refuse(std::string reason) {
    throw Refusal{std::move(reason)};
}

void OnlyMembers(const JsonValue& object, const std::string& where, std::set<std::string> allowed) {
    // Refusing unknown names catches misspellings: a mistyped optional "weight" would otherwise be
    // ignored and the default used in its place.
    for (const JsonMember& member : object.Members())
        if (!allowed.count(member.Key)) Refuse(where + " has an unknown member \"" + member.Key + "\"");
}

const JsonValue& Member(const JsonValue& object, const std::string& where, const char* key) {
    const JsonValue* value = object.Find(key);
    if (!value) Refuse(where + " lacks \"" + key + "\"");
    // The reference points into the parsed document, so it is valid only as long as that document.
    return *value;
}

int WholeNumber(const JsonValue& value, const std::string& what, int least) {
    if (!value.IsInteger()) Refuse(what + " is not a whole number");
    const std::int64_t number = value.AsInteger();
    // The range is tested on the 64-bit value, before the cast: 3000000000 is refused instead of
    // being narrowed to some other int. Both bounds are inclusive.
    if (number < least || number > 1000000)
        Refuse(what + " is out of range (" + std::to_string(number) + ")");
    return static_cast<int>(number);
}

float PositiveWeight(const JsonValue& value, const std::string& what, float least) {
    if (!value.IsNumber()) Refuse(what + " is not a number");
    const double weight = value.AsNumber();
    // The last test refuses 0 even when `least` is 0, so for skin weights that bound means "above
    // zero". Infinity and NaN are refused by the finiteness test.
    if (!std::isfinite(weight) || weight < least || weight > 1e6 || !(weight > 0))
        Refuse(what + " must be a number of at least " + std::to_string(least));
    return static_cast<float>(weight);
}

// Pictures are named relative to the skins folder and stay inside it.
std::string PicturePath(const JsonValue& value, const std::string& what) {
    if (!value.IsString()) Refuse(what + " is not text");
    const std::string path = value.AsString();
    const std::filesystem::path p(path);
    bool climbs = false;
    // Whole path parts are compared, so "a/../b.png" is refused while "a..b.png" passes.
    for (const auto& part : p)
        if (part == "..") climbs = true;
    // The extension must match in lower case, so "ball.PNG" is refused. Only the text of the path
    // is examined; whether the picture exists is not tested here.
    if (path.empty() || p.is_absolute() || climbs || p.extension() != ".png")
        Refuse(what + " must be a .png path inside the skins folder (\"" + path + "\")");
    return path;
}

Color HexColor(const JsonValue& value, const std::string& what) {
    // A value that is not text becomes an empty string and fails the length test below, so both
    // mistakes give the same message.
    const std::string text = value.IsString() ? value.AsString() : std::string();
    if (text.size() != 7 || text[0] != '#') Refuse(what + " must be a colour like \"#FF3D7F\"");
    unsigned rgb = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) Refuse(what + " must be a colour like \"#FF3D7F\"");
        // Each digit shifts the earlier ones up by four bits: "FF" gives 15, then 15 * 16 + 15 =
        // 255. Six digits fill 24 bits, so the value cannot overflow.
        rgb = rgb * 16 + static_cast<unsigned>(digit);
    }
    return Color::Hex(rgb);
}

const CustomizationItem* SkinById(const SkinCatalogue& catalogue, const JsonValue& value,
                                  const std::string& what) {
    const int id = WholeNumber(value, what, 1);
    const CustomizationItem* skin = catalogue.Find(id);
    if (!skin) Refuse(what + " names skin " + std::to_string(id) + ", which the catalogue lacks");
    return skin;
}

std::vector<const CustomizationItem*> SkinList(const SkinCatalogue& catalogue, const JsonValue& value,
                                               const std::string& what) {
    if (!value.IsArray() || value.Items().empty()) Refuse(what + " must be a list of skin ids");
    std::vector<const CustomizationItem*> skins;
    // The set only detects repeats; the returned vector keeps the order of the file.
    std::set<int> seen;
    for (std::size_t i = 0; i < value.Items().size(); ++i) {
        const CustomizationItem* skin =
            SkinById(catalogue, value.Items()[i], what + "[" + std::to_string(i) + "]");
        if (!seen.insert(skin->Id()).second)
            Refuse(what + " lists skin " + std::to_string(skin->Id()) + " twice");
        skins.push_back(skin);
    }
    return skins;
}

LootableData Reward(const SkinCatalogue& catalogue, const JsonValue& value, const std::string& what,
                    bool coinOnly, bool skinOnly) {
    if (!value.IsObject()) Refuse(what + " is not an object");
    // The presence of "skin" decides the kind of reward. With both flags false either kind is
    // accepted, as for the first-time loot.
    if (value.Find("skin")) {
        if (coinOnly) Refuse(what + " must be a crystal reward");
        // A "weight" beside "skin" is refused, because a skin reward takes its weight from the
        // skin itself.
        OnlyMembers(value, what, {"skin"});
        return LootableData(SkinById(catalogue, *value.Find("skin"), what + ".skin"));
    }
    if (skinOnly) Refuse(what + " must be a skin reward");
    OnlyMembers(value, what, {"coin", "weight"});
    const int coin = WholeNumber(Member(value, what, "coin"), what + ".coin", 1);
    // An omitted weight counts as 1. The lower bound matters to the prize machine's first-time
    // draws, where the best-prize slot's -1 is taken off the sum of the crystal weights.
    const float weight = value.Find("weight") ? PositiveWeight(*value.Find("weight"), what + ".weight",
                                                               SkinCatalogue::kMinCoinWeight)
                                              : 1.0f;
    return LootableData(coin, weight);
}

std::unique_ptr<SkinCatalogue> Read(const JsonValue& root) {
    if (!root.IsObject()) Refuse("the catalogue is not an object");
    OnlyMembers(root, "the catalogue",
                {"skins", "defaultSkin", "rouletteSkins", "prizeMachineSkins", "prizeMachineInitialBall",
                 "lootableCoins", "lootableBalls", "firstTimeLoot"});
    auto catalogue = std::make_unique<SkinCatalogue>();
    const JsonValue& skins = Member(root, "the catalogue", "skins");
    if (!skins.IsArray() || skins.Items().empty()) Refuse("\"skins\" must be a list of skins");
    for (std::size_t i = 0; i < skins.Items().size(); ++i) {
        const JsonValue& skin = skins.Items()[i];
        const std::string where = "skins[" + std::to_string(i) + "]";
        if (!skin.IsObject()) Refuse(where + " is not an object");
        OnlyMembers(skin, where, {"id", "name", "weight", "thumbnail", "texture", "color"});
        // Ids start at 1, which keeps them apart from the -1 that marks a crystal prize and the 0
        // in the prize machine's placeholder slot.
        const int id = WholeNumber(Member(skin, where, "id"), where + ".id", 1);
        // Find sees the skins added so far, so the second of two equal ids is the one refused.
        if (catalogue->Find(id)) Refuse(where + " repeats id " + std::to_string(id));
        const JsonValue* name = skin.Find("name");
        if (name && !name->IsString()) Refuse(where + ".name is not text");
        // The order in which these arguments are evaluated is not fixed, so when several members
        // are bad, the one named in the refusal can vary.
        catalogue->Skins.push_back(std::make_unique<CustomizationItem>(
            id, PositiveWeight(Member(skin, where, "weight"), where + ".weight", 0.0f),
            PicturePath(Member(skin, where, "thumbnail"), where + ".thumbnail"),
            PicturePath(Member(skin, where, "texture"), where + ".texture"), name ? name->AsString() : "",
            HexColor(Member(skin, where, "color"), where + ".color")));
    }
    // From here on ids are resolved to pointers, so the skin table must be complete. Each skin is
    // a separate allocation, which keeps the pointers valid when the catalogue is handed on.
    catalogue->DefaultSkin =
        SkinById(*catalogue, Member(root, "the catalogue", "defaultSkin"), "defaultSkin");
    catalogue->RouletteItems =
        SkinList(*catalogue, Member(root, "the catalogue", "rouletteSkins"), "rouletteSkins");
    catalogue->LootableItems =
        SkinList(*catalogue, Member(root, "the catalogue", "prizeMachineSkins"), "prizeMachineSkins");
    for (const CustomizationItem* skin : catalogue->LootableItems)
        for (const CustomizationItem* other : catalogue->RouletteItems)
            if (skin == other)
                Refuse("skin " + std::to_string(skin->Id()) + " is both a roulette and a prize-machine skin");
    const auto all = catalogue->AllItems();
    if (std::find(all.begin(), all.end(), catalogue->DefaultSkin) == all.end())
        Refuse("defaultSkin must be a roulette or prize-machine skin");
    catalogue->DefaultRewardBall = SkinById(
        *catalogue, Member(root, "the catalogue", "prizeMachineInitialBall"), "prizeMachineInitialBall");
    if (std::find(catalogue->LootableItems.begin(), catalogue->LootableItems.end(),
                  catalogue->DefaultRewardBall) == catalogue->LootableItems.end())
        Refuse("prizeMachineInitialBall must be one of prizeMachineSkins");

    const JsonValue& coins = Member(root, "the catalogue", "lootableCoins");
    // At least one crystal reward is required: the prize machine fills eight slots from this list,
    // and the loot boxes fall back on it once their skins are owned.
    if (!coins.IsArray() || coins.Items().empty())
        Refuse("\"lootableCoins\" must be a list of crystal rewards");
    for (std::size_t i = 0; i < coins.Items().size(); ++i)
        catalogue->LootableCoins.push_back(
            Reward(*catalogue, coins.Items()[i], "lootableCoins[" + std::to_string(i) + "]", true, false));
    const JsonValue& balls = Member(root, "the catalogue", "lootableBalls");
    // Unlike the crystal rewards, this list may be empty; the loot boxes then draw crystals alone.
    if (!balls.IsArray()) Refuse("\"lootableBalls\" must be a list of skin rewards");
    for (std::size_t i = 0; i < balls.Items().size(); ++i) {
        LootableData ball =
            Reward(*catalogue, balls.Items()[i], "lootableBalls[" + std::to_string(i) + "]", false, true);
        if (ball.Skin == catalogue->DefaultSkin)
            Refuse("lootableBalls[" + std::to_string(i) +
                   "] offers the default skin, which every player owns");
        catalogue->LootableBalls.push_back(ball);
    }
    catalogue->FirstTimeLoot =
        Reward(*catalogue, Member(root, "the catalogue", "firstTimeLoot"), "firstTimeLoot", false, false);
    // A crystal reward has a null skin while DefaultSkin is set by now, so it passes this test.
    if (catalogue->FirstTimeLoot.Skin == catalogue->DefaultSkin)
        Refuse("firstTimeLoot offers the default skin, which every player owns");
    return catalogue;
}

QorLog& Log() {
    static QorLog log("SkinCatalogue", DebugLevels::Info, QorLog::Errors::AlwaysWrite);
    return log;
}

}  // namespace

const CustomizationItem* SkinCatalogue::Find(int id) const {
    for (const auto& skin : Skins)
        if (skin->Id() == id) return skin.get();
    return nullptr;
}

std::vector<const CustomizationItem*> SkinCatalogue::AllItems() const {
    // Roulette skins come first, then prize-machine skins. A skin that is in the table but in
    // neither list is left out.
    std::vector<const CustomizationItem*> items = RouletteItems;
    items.insert(items.end(), LootableItems.begin(), LootableItems.end());
    return items;
}

std::unique_ptr<SkinCatalogue> ParseSkinCatalogue(std::string_view text, std::string_view source,
                                                  std::string* error) {
    JsonValue root;
    std::string parseError;
    if (!Json::TryParse(text, root, &parseError)) {
        if (error) *error = std::string(source) + ": not JSON (" + parseError + ")";
        return nullptr;
    }
    try {
        return Read(root);
    } catch (const Refusal& refusal) {
        // By now unwinding has destroyed the partly built catalogue, so the caller gets either a
        // complete one or null. The message is optional: `error` may be null.
        if (error) *error = std::string(source) + ": " + refusal.Reason;
        return nullptr;
    }
}

std::unique_ptr<SkinCatalogue> LoadSkinCatalogue(const std::filesystem::path& contentDir) {
    const std::filesystem::path folder = contentDir / "skins";
    const std::filesystem::path file = folder / "skins.json";
    std::string error;
    // The size limit is handed to the reader, so a file that cannot be read within it ends here,
    // before any parsing.
    const std::optional<std::string> text = TextFile::Read(file, SkinCatalogue::kMaxFileBytes, &error);
    if (!text) {
        Log().Error("The skin catalogue " + file.string() + " can NOT be read: " + error);
        return nullptr;
    }
    std::unique_ptr<SkinCatalogue> catalogue = ParseSkinCatalogue(*text, file.string(), &error);
    if (!catalogue) {
        Log().Error("The skin catalogue is refused: " + error);
        return nullptr;
    }
    // Only loading from disk sets the folder. Picture paths are stored relative to it, so a
    // catalogue parsed directly from text needs its folder set before they can be resolved.
    catalogue->Folder = folder;
    return catalogue;
}

}  // namespace cubeisles
