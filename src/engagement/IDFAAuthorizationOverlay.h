#pragma once
// The game's own explanation shown before the system's tracking-consent prompt (an A/B test): a card
// saying why "Allow" is worth pressing, with a preview of the system's two choices whose "Allow" line
// pulses, and two buttons. "Allow" goes on to the system's prompt and the card closes with its answer;
// "Later" closes it and ends the consent step. While it shows, the banner is kept hidden and comes back
// afterwards. Each decision is reported to the social and the attribution SDKs as "ATTCustomOverlay".

#include <functional>
#include <memory>
#include <string>

#include "navigation/OverlayView.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class Button;
class RectNode;
class UiImage;
class UiText;

/// What the overlay is built with: its texts, buttons and the glow behind the preview's "Allow" line.
struct IDFAAuthorizationOverlaySettings {
    WeakRef<UiText> _headerHighlightText;  ///< the header's coloured lead ("Allow now,"); hidden without one
    WeakRef<UiText> _headerText;
    WeakRef<UiText> _descriptionText;
    WeakRef<UiText> _notTrackText;  ///< the preview of the system's refusing choice
    WeakRef<UiText> _allowText;     ///< the preview of the system's allowing choice
    WeakRef<Button> _laterButton;
    WeakRef<Button> _allowButton;
    WeakRef<UiImage> _glowImage;
};

class IDFAAuthorizationOverlay : public OverlayView, public IDFAAuthorizationOverlaySettings {
    CUBEISLES_COMPONENT(IDFAAuthorizationOverlay)
public:
    using Settings = IDFAAuthorizationOverlaySettings;
    using SettingsParent = OverlayView;

    /// The preference key of how often it was shown on this installation.
    static constexpr const char* kShowCountKey = "attOverlayTotalShowCountKey";
    /// One way of the glow's fade (out, then back in again), seconds.
    static constexpr float kGlowSeconds = 0.6f;
    /// How often a banner that came back while it shows is hidden again, seconds.
    static constexpr float kBannerHideSeconds = 0.1f;

    /// The server's settings for its texts; unset ones take their defaults (below).
    struct RemoteTexts {
        std::function<std::string()> Header;
        std::function<std::string()> Description;
        std::function<int()> DescriptionPercent;
        std::function<bool()> LocalizationEnabled;
    };
    static constexpr const char* kDefaultHeader =
        "<b><color=#02CE55>Allow now</color></b>, so you will not be distracted by random ads later!";
    static constexpr const char* kDefaultDescription = "97% of users want to see tailored ads.";
    static constexpr int kDefaultDescriptionPercent = 97;
    static void SetRemoteTexts(RemoteTexts texts);

    /// The header split for showing: a lead in its own colour and the rest, markup removed ("<b>",
    /// "<color=#RRGGBB>" and their ends); a text without a coloured lead has only a rest.
    struct Header {
        std::string Highlight;
        Color HighlightColor;
        std::string Rest;
    };
    static Header SplitHeader(const std::string& markup);

    IDFAAuthorizationOverlay() = default;

    /// Builds the view under an overlay manager's content layer, hidden.
    static IDFAAuthorizationOverlay* Build(RectNode* layer);

    void OpenOverlay(const std::shared_ptr<cubeisles::OverlayParams>& overlayParams) override;
    void Close() override;

    void OnAllowClicked();
    void OnLaterClicked();

    /// Whether it holds the banner back now, and whether the banner is to come back when it closes.
    bool IsHidingBanner() const { return _hidingBanner; }
    bool BannerWasVisible() const { return _bannerWasVisible; }
    /// Whether the glow pulses.
    bool IsGlowing() const { return _glowing; }

    /// Component "IDFAAuthorizationOverlay", level Debug.
    static QorLog& Log();

protected:
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const ReferenceMap& copies) override;

private:
    void FillTexts();
    void SetButtonsEnabled(bool enabled);
    void HideBannerNow();
    void StopGlow();
    void CloseSelf();
    void Report(const std::string& result) const;
    void EndWatching();

    Subscription _statusToken, _bannerToken;
    bool _watching = false;
    bool _hidingBanner = false, _bannerWasVisible = false, _bannerShownSinceTick = false;
    float _bannerTimer = 0;
    bool _glowing = false;
    float _glowTime = 0;
    Color _glowColor{1, 1, 1, 1};
    bool _awaitingAnswer = false;
    bool _openedAtStart = false, _isInitial = false;
    int _showCount = 0;
};

}  // namespace cubeisles
