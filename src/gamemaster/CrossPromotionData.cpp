/*
 * Converts a promotion between the server's object, the struct and its index entry, and derives
 * the cache file name of its video. FromServer insists on its required keys, while FromIndexEntry
 * tolerates gaps and needs only an id. Both index directions run over the same table of field
 * names, so what ToIndexEntry writes FromIndexEntry can read back.
 */
#include "gamemaster/CrossPromotionData.h"

#include <cctype>

#include "gamemaster/QorCache.h"
#include "gamemaster/QorGmValueText.h"
#include "runtime/QorLog.h"

namespace cubeisles {
namespace {

// These names are the keys of the stored index, so renaming one loses that field from entries
// already saved. Their order must match the pointer array in Field, which pairs the two by
// position.
constexpr const char* kFields[] = {"Id", "GameId", "GameName", "ImpressionUrl", "StoreUrl",
                                   "AdjustUrl", "UrlScheme", "CachedVideoLocalPath", "VideoUrl"};

std::string* Field(CrossPromotionData& data, std::string_view name) {
    std::string* fields[] = {&data.Id,        &data.GameId,    &data.GameName,
                             &data.ImpressionUrl, &data.StoreUrl, &data.AdjustUrl,
                             &data.UrlScheme, &data.CachedVideoLocalPath, &data.VideoUrl};
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        if (name == kFields[i]) return fields[i];
    return nullptr;
}

/// The extension of a link's path (query and fragment left out), with its dot; empty when it has none
/// or it is not a short run of letters and digits.
std::string Extension(const std::string& url) {
    // With the path "/a/clip.mp4?v=1.2" the query is cut first, then the folders, and the last dot
    // of "clip.mp4" gives ".mp4".
    std::string_view path = url;
    if (auto scheme = path.find("://"); scheme != std::string_view::npos) {
        // The host is dropped because its own dots would otherwise pass for an extension when the
        // link has no path.
        path.remove_prefix(scheme + 3);
        auto slash = path.find('/');
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    }
    path = path.substr(0, path.find_first_of("?#"));
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    // The dot and at most eight characters are accepted: "clip.mp4" has size 8 and its dot at 4,
    // so 4 passes. A name ending in a dot has no extension.
    if (dot == std::string_view::npos || dot + 1 == name.size() || name.size() - dot > 9) return {};
    // The cast matters: std::isalnum is undefined for a negative char.
    for (char c : name.substr(dot + 1))
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    return std::string(name.substr(dot));
}

}  // namespace

std::optional<CrossPromotionData> CrossPromotionData::FromServer(const JsonValue* object) {
    static QorLog log("QorGmCrossPromotion", DebugLevels::Info);
    const char* required[] = {kIdKey,      kGameIdKey,   kVideoUrlKey, kGameNameKey,
                              kImpressionUrlKey, kStoreUrlKey, kAdjustUrlKey};
    bool complete = object && object->IsObject();
    // Only the presence of the keys is checked, not their values. It has to precede `text`, which
    // dereferences the result of Find.
    for (const char* key : required)
        if (complete && !object->Find(key)) complete = false;
    if (!complete) {
        log.Error("Downloaded Cross Promotion Info doesn't contain all necessary info...");
        return std::nullopt;
    }
    auto text = [&](const char* key) { return QorGmValueText::TextOf(*object->Find(key)); };
    CrossPromotionData data;
    data.Id = text(kIdKey);
    data.GameId = text(kGameIdKey);
    data.GameName = text(kGameNameKey);
    data.ImpressionUrl = text(kImpressionUrlKey);
    data.StoreUrl = text(kStoreUrlKey);
    data.AdjustUrl = text(kAdjustUrlKey);
    data.VideoUrl = text(kVideoUrlKey);
    return data;
}

JsonValue CrossPromotionData::ToIndexEntry() const {
    JsonValue entry = JsonValue::MakeObject();
    CrossPromotionData copy = *this;
    // Field hands out mutable pointers, so a const object is read through a copy.
    for (const char* name : kFields) entry.Set(name, *Field(copy, name));
    return entry;
}

std::optional<CrossPromotionData> CrossPromotionData::FromIndexEntry(const JsonValue& entry) {
    if (!entry.IsObject()) return std::nullopt;
    CrossPromotionData data;
    // A missing field or one that isn't a string stays empty, so an entry lacking some fields
    // still loads.
    for (const char* name : kFields)
        if (const JsonValue* value = entry.Find(name); value && value->IsString()) *Field(data, name) = value->AsString();
    if (data.Id.empty()) return std::nullopt;
    return data;
}

std::string CrossPromotionData::VideoFileName() const {
    // Id "12" with a link ending in "clip.mp4" gives "12.mp4"; an id "a/b" or ".x" gives an empty
    // name. The test for an empty id comes first, which also ensures that front() has a character
    // to read.
    const std::string name = Id + Extension(VideoUrl);
    if (Id.empty() || Id.find_first_of("/\\") != std::string::npos || !IsContainedRelativePath(name) ||
        name.front() == '.')
        return {};
    return name;
}

}  // namespace cubeisles
