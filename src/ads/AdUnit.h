#pragma once
// The ad account's configuration of one platform: a master switch and, per format, a switch and the ad
// unit id of every slot key. The ids are per-build settings (the settings file's "adUnits" object);
// callers of the ad manager only ever name slot keys.

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cubeisles {

class Settings;

/// Slot key → ad unit id, in the order they were configured.
class AdUnitDictionary {
public:
    AdUnitDictionary() = default;
    AdUnitDictionary(std::initializer_list<std::pair<std::string, std::string>> entries)
        : _entries(entries) {}

    /// Sets the id of a key (replacing the one it had).
    void Set(const std::string& key, const std::string& adUnitId);
    /// The id of a key; none when the key has none.
    std::optional<std::string> Find(const std::string& key) const;
    /// The first key whose id is `adUnitId`; none when no key has it.
    std::optional<std::string> FindKey(const std::string& adUnitId) const;
    /// Every id, in order.
    std::vector<std::string> Ids() const;
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return _entries; }

private:
    std::vector<std::pair<std::string, std::string>> _entries;
};

/// One format of a platform.
struct AdUnit {
    bool Enabled = true;
    AdUnitDictionary UnitIds;
};

/// Everything one platform has.
struct PlatformSettings {
    /// Settings key of the object holding both platforms.
    static constexpr const char* kSettingsKey = "adUnits";

    bool Enabled = true;
    AdUnit Banner;
    AdUnit Interstitial;
    AdUnit RewardedVideo;

    /// The platform `platform` ("iOS", "Android") of the settings' "adUnits" object; what is missing
    /// keeps its default (switches on; "Default" slot ids that only the desktop network accepts).
    static PlatformSettings FromSettings(const Settings& settings, const std::string& platform);
};

}  // namespace cubeisles
