/*
 * Shows or hides a button by whether ads are on for the player and passes its presses on. Awake
 * hooks the click, then Subscribe, at once or when the player's records are ready, listens to two
 * of them. Each change runs Evaluate, which works the visibility out afresh. OnDestroy drops the
 * subscriptions, whose handlers hold a plain pointer to the component.
 */
#include "ads/NoAdsButtonBehaviour.h"

#include "ads/IAdOverlays.h"
#include "data/PlayerStats.h"
#include "data/QorPlayerData.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectNode.h"
#include "runtime/CoroutineController.h"
#include "runtime/InternetConnectionController.h"

namespace cubeisles {

void NoAdsButtonBehaviour::Awake() {
    _button = GetGameObject()->GetComponent<Button>();
    if (Button* button = _button.Get()) _clickToken = button->OnClick.Subscribe([this] { OnClicked(); });
    if (PlayerStats::IsInitialized()) {
        Subscribe();
    } else {
        // Until the records are there the button stays hidden; it shows once they say ads are on.
        WeakRef<NoAdsButtonBehaviour> self(this);
        CoroutineController::DoAfterCondition([] { return PlayerStats::IsInitialized(); },
                                              [self] {
                                                  // The wait may outlast the component, so the
                                                  // callback holds a weak reference and does nothing
                                                  // once it is gone.
                                                  if (NoAdsButtonBehaviour* b = self.Get()) b->Subscribe();
                                              });
    }
    Evaluate();
}

void NoAdsButtonBehaviour::Subscribe() {
    // One held token is enough to refuse a second call; a record that is not found simply goes
    // unwatched.
    if (_adsToken || _vipToken) return;
    const auto& stats = PlayerStats::Stats();
    if (BaseStat* ads = stats->Find("Ads")) _adsToken = ads->Changed.Subscribe([this] { Evaluate(); });
    if (BaseStat* vip = stats->Find("IsVip")) _vipToken = vip->Changed.Subscribe([this] { Evaluate(); });
    Evaluate();
}

void NoAdsButtonBehaviour::OnDestroy() {
    _clickToken.Reset();
    _adsToken.Reset();
    _vipToken.Reset();
}

void NoAdsButtonBehaviour::Evaluate() {
    _shown = PlayerStats::IsInitialized() && QorPlayerData::IsAdsActive();
    // Hidden rather than deactivated, so that the component keeps listening for the records to change.
    if (RectNode* node = GetGameObject()->GetComponent<RectNode>())
        node->SetVisible(_shown);
    else if (Button* button = _button.Get())
        button->SetInteractable(_shown);
}

void NoAdsButtonBehaviour::OnClicked() {
    // Without a connection the handler is not run, even when there are no overlays to open.
    if (!InternetConnectionController::HasConnection()) {
        if (IAdOverlays* overlays = AdOverlays::Current()) overlays->Open(AdOverlays::NoInternetOverlay);
        return;
    }
    if (OnClickHandler) OnClickHandler();
}

}  // namespace cubeisles
