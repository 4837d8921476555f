#pragma once
// How the desktop stand-ins of the social-analytics, install-attribution and push SDKs and of the rating
// dialog behave, read from the settings file's objects "desktopSocialAnalytics", "desktopAttribution",
// "desktopPush" and "desktopRatingDialog". Every field has its default here and only there; a field of
// the wrong kind is logged and keeps its default.

#include <cstdint>
#include <string>

namespace cubeisles {

class Settings;

struct DesktopSocialAnalyticsSettings {
    static constexpr const char* kSettingsKey = "desktopSocialAnalytics";
    /// Seconds of real time from Initialize to its answer.
    float InitializationSeconds = 0.3f;
    /// The initialization answers with a failure.
    bool InitializationFails = false;
};

struct DesktopAttributionSettings {
    static constexpr const char* kSettingsKey = "desktopAttribution";
    /// Seeds the install id and the campaign's click id.
    std::uint64_t Seed = 1;
    /// "organic" or "campaign": where this install came from.
    std::string Conversion = "organic";
    std::string MediaSource = "islands_demo_network";
    std::string Campaign = "spring_islands";
    /// Seconds of real time from Start to the conversion data.
    float DelaySeconds = 1.0f;
    /// The conversion data request fails (the SDK's failure callback answers instead).
    bool Fails = false;
    /// The conversion data arrives cut short (not JSON), as a broken SDK build may hand it over.
    bool Malformed = false;
};

struct DesktopPushSettings {
    static constexpr const char* kSettingsKey = "desktopPush";
    /// Seeds the subscriber id and the push token, and which answers come incomplete.
    std::uint64_t Seed = 1;
    /// Seconds of real time from an ids request to its answer.
    float IdsDelaySeconds = 1.5f;
    /// Every answer lacks the push token (the operating system gave the SDK none).
    bool IncompleteIds = false;
    /// Share of answers, drawn per answer, that lack the push token.
    float IncompleteShare = 0;
};

struct DesktopRatingDialogSettings {
    static constexpr const char* kSettingsKey = "desktopRatingDialog";
    /// What a simulated player answers ("rate", "later"; empty: nobody answers, the dialog waits for a
    /// press). Headless and autoplay runs answer "later" unless this says otherwise.
    std::string SimulatedAnswer;
    /// Seconds of real time the simulated player looks at the dialog before answering.
    float SimulatedAnswerSeconds = 2.0f;
};

struct DesktopEngagementSettings {
    DesktopSocialAnalyticsSettings SocialAnalytics;
    DesktopAttributionSettings Attribution;
    DesktopPushSettings Push;
    DesktopRatingDialogSettings RatingDialog;

    static DesktopEngagementSettings FromSettings(const Settings& settings);
};

}  // namespace cubeisles
