#pragma once
// The cross-promotion on screen: a 360 × 480 looping clip of another game with its name under it, in a
// card that opens the game's store page when tapped. It shows each promotion the module makes ready
// once its clip is prepared, for a while, then hides and takes the next one; it never replaces a
// promotion on screen. It stays hidden while ads are off for the player and hides at once when they
// go off; while it is visible the banner keeps out of its way.

#include <optional>
#include <string>
#include <vector>

#include "gamemaster/CrossPromotionData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class Button;
class CrossPromotionVideoElement;
class RectNode;
class UiImage;
class UiText;

struct CrossPromotionElementSettings {
    WeakRef<CrossPromotionVideoElement> _crossPromotionVideoElement;
    WeakRef<Button> _maskButton;  ///< the tap area over the clip
    WeakRef<UiImage> _panelBackground;
    WeakRef<RectNode> _container;  ///< shown and hidden as a whole
    std::vector<WeakRef<Button>> _playButtons;
    WeakRef<UiText> _gameNameText;
    /// Game seconds a promotion stays on screen before the next may take its place.
    float _showSeconds = 12;
};

class CrossPromotionElement : public Component, public CrossPromotionElementSettings {
    CUBEISLES_COMPONENT(CrossPromotionElement)
public:
    using Settings = CrossPromotionElementSettings;

    /// Drawn over the panels and under the popups.
    static constexpr int kSortingOrder = 150;

    /// The element under `parent` (bottom left, above the banner), wired and hidden.
    static CrossPromotionElement* Build(RectNode* parent);
    /// Its own canvas and the element, and the promotion's visibility installed on the ad controller
    /// (before the controller starts, which reads it once).
    static CrossPromotionElement* Install();

    /// The element on screen (the last one started and not yet destroyed), none before.
    static CrossPromotionElement* Registered();

    /// Whether the container is shown.
    bool PanelActive() const;
    /// Game seconds the promotion on screen has been shown.
    float ShownFor() const { return _shownFor; }
    /// The tap area of the clip.
    Button* MaskButton() const;
    const CrossPromotionData& CurrentPromotion() const { return _currentPromotion; }
    bool VideoReady() const { return _videoReady; }
    /// Shows or hides the container (always hidden while ads are off) and tells the module.
    void ContainerState(bool active);
    /// The tap: the store page of the promotion on screen, unless a redirect is under way.
    void OnTapped();

    void RemapReferences(const ReferenceMap& copies) override;

    QorLog Log{"CrossPromotionElement", DebugLevels::Info};

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Prepare(const CrossPromotionData& data);
    void OnVideoPrepared();
    void OnVideoError(const std::string& error);
    void Display();
    void OnAdsSwitchChanged();
    void OnRedirect(bool done);
    void Unsubscribe();

    CrossPromotionData _currentPromotion;
    std::optional<CrossPromotionData> _pending;  ///< ready while another was on screen
    bool _redirecting = false;
    bool _videoReady = false;
    bool _prepared = false;
    float _shownFor = 0;
    Subscription _readyToken, _redirectToken, _vipToken, _adsToken, _preparedToken, _errorToken;
    std::vector<Subscription> _tapTokens;
};

}  // namespace cubeisles
