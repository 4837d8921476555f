/*
 * Builds and runs a small panel that plays a promotion clip and sends a tap on it to the promoted
 * game's page. A promotion announced by the module waits in _pending until Update finds the panel
 * hidden; Prepare then loads the clip, the video element answers with Prepared or ErrorReceived,
 * and Display shows the panel until _showSeconds runs out. _videoReady carries a loaded clip over
 * a time when the object is inactive. Showing and hiding go through ContainerState, which also
 * keeps the module's visibility flag in step.
 */
#include "game/screens/CrossPromotionElement.h"

#include "ads/AdController.h"
#include "ads/QorAd.h"
#include "data/PlayerStats.h"
#include "game/screens/CrossPromotionVideoElement.h"
#include "game/screens/CrossPromotionVisibility.h"
#include "gamemaster/QorGm.h"
#include "gamemaster/QorGmCrossPromotion.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"

namespace cubeisles {
namespace {
constexpr float kCardPadding = 18;
constexpr float kNameHeight = 70;

// Start writes this slot, so the element started last is the registered one. The reference is weak
// and does not keep the element alive.
WeakRef<CrossPromotionElement>& RegisteredSlot() {
    static WeakRef<CrossPromotionElement> slot;
    return slot;
}
}  // namespace

CrossPromotionElement* CrossPromotionElement::Registered() {
    return RegisteredSlot().Get();
}

CrossPromotionElement* CrossPromotionElement::Build(RectNode* parent) {
    RectNode* root = Ui::CreateNode("CrossPromotion", parent);
    root->SetAnchor({0, 0});
    root->SetPivot({0, 0});
    const float width = CrossPromotionVideoElement::kWidth + 2 * kCardPadding;
    // The card is the clip plus a margin on each side and a strip for the name: 36 wider and 36 +
    // 70 = 106 taller than the clip.
    const float height = CrossPromotionVideoElement::kHeight + 2 * kCardPadding + kNameHeight;
    root->SetSize({width, height});
    root->SetPosition({40, 240});  // clear of the banner along the bottom edge
    // The root stays inactive until the references are wired below, so the components do not start
    // with empty ones.
    root->GetGameObject()->SetActive(false);

    RectNode* container = Ui::CreateNode("Container", root);
    container->Stretch();
    UiImage* card = Ui::CreateCard("PanelBackground", container, {width, height});
    card->SetCornerRadius(28);
    RectNode* cardNode = card->GetGameObject()->GetComponent<RectNode>();

    UiImage* clip =
        Ui::CreateImage("Video", cardNode, UiStyle::TextWhite,
                        {CrossPromotionVideoElement::kWidth, CrossPromotionVideoElement::kHeight}, 18);
    RectNode* clipNode = clip->GetGameObject()->GetComponent<RectNode>();
    // Raising the clip by half the name strip, 35, leaves the 18 margin above it and puts its
    // lower edge 88 above the card's bottom, where the strip ends (18 + 70).
    clipNode->SetPosition({0, kNameHeight / 2});
    // The button sits on the clip itself, so a tap anywhere on the picture counts.
    auto* mask = clip->GetGameObject()->AddComponent<Button>();

    UiText* name = Ui::CreateText("GameName", cardNode, "", 40, UiStyle::TextDark);
    RectNode* nameNode = name->GetGameObject()->GetComponent<RectNode>();
    nameNode->SetSize({CrossPromotionVideoElement::kWidth, kNameHeight});
    nameNode->SetPosition({0, -height / 2 + kCardPadding + kNameHeight / 2});

    // A small play badge in the clip's corner: the second way to the store.
    Button* play =
        Ui::CreatePillButton("Play", clipNode, "PLAY", UiStyle::Green, UiStyle::GreenEdge, {150, 64});
    RectNode* playNode = play->GetGameObject()->GetComponent<RectNode>();
    playNode->SetAnchor({1, 0});
    playNode->SetPivot({1, 0});
    playNode->SetPosition({-14, 14});

    auto* video = root->GetGameObject()->AddComponent<CrossPromotionVideoElement>();
    video->_feed = WeakRef<UiImage>(clip);
    auto* element = root->GetGameObject()->AddComponent<CrossPromotionElement>();
    element->_crossPromotionVideoElement = WeakRef<CrossPromotionVideoElement>(video);
    element->_maskButton = WeakRef<Button>(mask);
    element->_panelBackground = WeakRef<UiImage>(card);
    element->_container = WeakRef<RectNode>(container);
    element->_playButtons = {WeakRef<Button>(play)};
    element->_gameNameText = WeakRef<UiText>(name);
    root->GetGameObject()->SetActive(true);
    return element;
}

CrossPromotionElement* CrossPromotionElement::Install() {
    // Static, because AdController is handed its address and the object has to outlive this call.
    static CrossPromotionVisibility visibility;
    AdController::SetCrossPromotion(&visibility);
    Canvas* canvas = Ui::CreateCanvas("CrossPromotionCanvas", kSortingOrder);
    return Build(Ui::CreateSafeArea(canvas));
}

void CrossPromotionElement::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_crossPromotionVideoElement);
    copies.Remap(_maskButton);
    copies.Remap(_panelBackground);
    copies.Remap(_container);
    copies.Remap(_playButtons);
    copies.Remap(_gameNameText);
}

Button* CrossPromotionElement::MaskButton() const {
    return _maskButton.Get();
}

bool CrossPromotionElement::PanelActive() const {
    RectNode* container = _container.Get();
    return container && container->GetGameObject()->ActiveInHierarchy();
}

void CrossPromotionElement::Start() {
    ContainerState(false);
    // The callbacks below hold a weak reference instead of this, so one that arrives after the
    // element is gone does nothing. DoAfterInitialized gives back no token to cancel, so there it
    // is the sole guard.
    WeakRef<CrossPromotionElement> self(this);
    RegisteredSlot() = self;
    auto tapped = [self] {
        if (CrossPromotionElement* element = self.Get()) element->OnTapped();
    };
    if (Button* mask = _maskButton.Get()) _tapTokens.push_back(mask->OnClick.Subscribe(tapped));
    for (auto& play : _playButtons)
        if (Button* button = play.Get()) _tapTokens.push_back(button->OnClick.Subscribe(tapped));
    if (CrossPromotionVideoElement* video = _crossPromotionVideoElement.Get()) {
        _preparedToken = video->Prepared.Subscribe([self] {
            if (CrossPromotionElement* element = self.Get()) element->OnVideoPrepared();
        });
        _errorToken = video->ErrorReceived.Subscribe([self](const std::string& error) {
            if (CrossPromotionElement* element = self.Get()) element->OnVideoError(error);
        });
    }
    QorGmCrossPromotion::DoAfterInitialized([self] {
        CrossPromotionElement* element = self.Get();
        QorGmCrossPromotion* module = QorGm::CrossPromotion();
        if (!element) return;
        // A promotion that became ready before the subscription below would not be announced again
        // to this element, so it is picked up here directly.
        if (module && module->CrossPromotionInfoReady()) element->Prepare(module->ReadyPromotion());
        element->_readyToken =
            QorGmCrossPromotion::CrossPromotionIsReady.Subscribe([self](const CrossPromotionData& data) {
                // The event just stores the promotion and leaves the panel on screen alone; a
                // newer one replaces one still waiting.
                if (CrossPromotionElement* e = self.Get()) e->_pending = data;
            });
        element->_redirectToken = QorGmCrossPromotion::AppRedirectEvent.Subscribe([self](bool done) {
            if (CrossPromotionElement* e = self.Get()) e->OnRedirect(done);
        });
    });
    // Both stats feed the same handler, which asks AdsActive for the combined answer instead of
    // reading the changed value.
    if (PlayerStats::IsInitialized() && PlayerStats::Stats()) {
        auto changed = [self] {
            if (CrossPromotionElement* element = self.Get()) element->OnAdsSwitchChanged();
        };
        if (BaseStat* vip = PlayerStats::Stats()->Find("IsVip")) _vipToken = vip->Changed.Subscribe(changed);
        if (BaseStat* ads = PlayerStats::Stats()->Find("Ads")) _adsToken = ads->Changed.Subscribe(changed);
    }
}

void CrossPromotionElement::OnEnable() {
    // A clip prepared while the element was off shows once it is back.
    if (_videoReady && !PanelActive()) Display();
}

void CrossPromotionElement::Update() {
    if (PanelActive()) {
        _shownFor += Time::DeltaTime();
        // A _showSeconds of zero or less means no time limit: the panel then stays until something
        // else hides it.
        if (_showSeconds > 0 && _shownFor >= _showSeconds) {
            ContainerState(false);
            if (CrossPromotionVideoElement* video = _crossPromotionVideoElement.Get()) video->Stop();
        }
        return;
    }
    // A promotion on screen is never replaced: the next one waits until the container is hidden.
    if (_pending) {
        // Taken out of _pending before Prepare runs, so a promotion is tried once; if ads are off,
        // Prepare drops it.
        CrossPromotionData next = std::move(*_pending);
        _pending.reset();
        Log.Info("Cross Promotion data is ready, begin prepare");
        Prepare(next);
    }
}

void CrossPromotionElement::Prepare(const CrossPromotionData& data) {
    if (!QorGmCrossPromotion::AdsActive()) return;
    ContainerState(false);
    _currentPromotion = data;
    if (UiText* name = _gameNameText.Get()) name->SetText(data.GameName);
    // Cleared before the video is asked to load, so the old clip's state cannot show the panel and
    // a Prepared event raised during that call is not overwritten.
    _videoReady = false;
    _prepared = true;
    if (CrossPromotionVideoElement* video = _crossPromotionVideoElement.Get()) {
        Log.Info("Started preparing promotion video: " + data.CachedVideoLocalPath);
        video->Prepare(data.CachedVideoLocalPath);
    }
}

void CrossPromotionElement::OnVideoPrepared() {
    Log.Info("Video prepared, waiting for cross promotion element to be active in the scene...");
    _videoReady = true;
    // The clip is held back here, and Display plays it once the panel is visible. If the object is
    // inactive, _videoReady stays set and OnEnable displays the clip later.
    if (CrossPromotionVideoElement* video = _crossPromotionVideoElement.Get()) video->Stop();
    if (GetGameObject()->ActiveInHierarchy()) Display();
}

void CrossPromotionElement::OnVideoError(const std::string& error) {
    Log.Error("Failed preparing video: " + error, "OnErrorReceived");
    _videoReady = false;
    ContainerState(false);
    // The module is told which promotion failed, so _currentPromotion must still hold the one
    // whose clip was loading.
    if (QorGmCrossPromotion* module = QorGm::CrossPromotion())
        module->NotifyPromotionFailed(_currentPromotion);
}

void CrossPromotionElement::Display() {
    // Returning before _videoReady is cleared keeps the clip available for a later OnEnable.
    if (!QorGmCrossPromotion::AdsActive()) return;
    Log.Info("Display cross promotion");
    ContainerState(true);
    _shownFor = 0;
    _videoReady = false;  // shown: this clip is not put up again
    if (CrossPromotionVideoElement* video = _crossPromotionVideoElement.Get()) video->Play();
    if (QorGmCrossPromotion* module = QorGm::CrossPromotion())
        module->NotifyPromotionShown(_currentPromotion);
}

void CrossPromotionElement::ContainerState(bool active) {
    // A request to show turns into a hide while ads are off, so the mask, the container and the
    // module's flag below all get the same corrected value.
    if (!QorGmCrossPromotion::AdsActive()) active = false;
    Log.Info(std::string("Change container state to active: ") + (active ? "True" : "False"));
    if (Button* mask = _maskButton.Get()) mask->SetInteractable(active && !_redirecting);
    if (RectNode* container = _container.Get()) container->GetGameObject()->SetActive(active);
    QorGmCrossPromotion::SetCrossPromotionVisible(active);
}

void CrossPromotionElement::OnTapped() {
    // The clip and the play buttons share this handler; a tap during a running redirect is
    // ignored, so it cannot start a second one.
    if (_redirecting || !PanelActive()) return;
    if (QorGmCrossPromotion* module = QorGm::CrossPromotion()) module->RedirectToAppPage(_currentPromotion);
}

void CrossPromotionElement::OnRedirect(bool done) {
    // The event reports false when a redirect begins and true when it has ended, hence the
    // inversion.
    _redirecting = !done;
    for (auto& play : _playButtons)
        if (Button* button = play.Get()) button->SetInteractable(done);
    // Unlike the play buttons, the mask also needs a visible panel, the same condition
    // ContainerState applies.
    if (Button* mask = _maskButton.Get()) mask->SetInteractable(done && PanelActive());
}

void CrossPromotionElement::OnAdsSwitchChanged() {
    // Only a switch to ads off is acted on. Dropping the ready subscription and _pending keeps
    // Update from preparing another promotion after the panel is hidden.
    if (QorGmCrossPromotion::AdsActive()) return;
    _readyToken.Reset();
    _redirectToken.Reset();
    _pending.reset();
    ContainerState(false);
    if (CrossPromotionVideoElement* video = _crossPromotionVideoElement.Get()) video->Stop();
}

void CrossPromotionElement::Unsubscribe() {
    _readyToken.Reset();
    _redirectToken.Reset();
    _vipToken.Reset();
    _adsToken.Reset();
    _preparedToken.Reset();
    _errorToken.Reset();
    _tapTokens.clear();
}

void CrossPromotionElement::OnDestroy() {
    Unsubscribe();
    // The visibility flag lives outside the element, so a panel destroyed while showing has to
    // clear it, or it would still be reported as visible.
    if (QorGmCrossPromotion::IsCrossPromotionVisible()) QorGmCrossPromotion::SetCrossPromotionVisible(false);
}

}  // namespace cubeisles
