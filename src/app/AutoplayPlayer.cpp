#include "app/AutoplayPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "ads/CountdownRewardedVideoButtonElement.h"
#include "ads/CustomRewardedVideoButton.h"
#include "ads/QorAd.h"
#include "ads/RewardedVideoButtonBehaviour.h"
#include "app/GameEventLog.h"
#include "data/PlayerData.h"
#include "engagement/IDFAAuthorizationOverlay.h"
#include "game/screens/CrossPromotionElement.h"
#include "game/screens/CustomizationPanel.h"
#include "game/screens/CustomizationScrollElement.h"
#include "game/screens/GameCustomizationItemElement.h"
#include "game/screens/GameOverPopup.h"
#include "game/screens/InGamePanel.h"
#include "game/screens/LootBoxPopup.h"
#include "game/screens/PrizeMachinePopup.h"
#include "game/screens/SkinGridView.h"
#include "game/screens/VictoryPopup.h"
#include "game/session/GameController.h"
#include "game/session/SeededRandom.h"
#include "game/world/AimSurvey.h"
#include "game/world/IslandBehaviour.h"
#include "game/world/PlayerControllerBehaviour.h"
#include "game/world/ProjectileBehaviour.h"
#include "game/world/SceneController.h"
#include "game/world/ShooterBehaviour.h"
#include "navigation/ContentBase.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"
#include "platform/core/Time.h"
#include "platform/desktop/PointerInput.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Screen.h"
#include "platform/sdk/EngagementSdks.h"
#include "platform/sdk/IRatingDialog.h"
#include "platform/sdk/ITrackingConsentSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/RectNode.h"

namespace cubeisles {
namespace {

constexpr int kDragFrames = 14;  // press, the first drag, then a steady sideways pull, release
// Around an aim that failed, this much either side is not tried again on that design.
constexpr float kFailedAimWindow = 0.06f;
constexpr float kPopupRetrySeconds = 8.0f;
// Game seconds a promotion is watched before the choice to tap it.
constexpr float kPromotionLookSeconds = 3.0f;
// One level start in this many opens the skin shop; a visit spins at most this often, and watches at
// most this many gift videos towards a spin it cannot pay for yet.
constexpr int kShopOneIn = 3;
constexpr int kShopSpinsPerVisit = 2;
constexpr int kShopGiftsPerVisit = 6;
// Each of a swipe's six moves, in screen widths.
constexpr float kSwipeStep = 0.06f;

CustomizationPanel* OpenShop() {
    PanelManager* panels = Nav::Panel();
    return panels ? dynamic_cast<CustomizationPanel*>(panels->ActivePanelView()) : nullptr;
}

IslandBehaviour* CurrentIsland() {
    GameController* game = GameController::Find();
    SceneController* scene = game ? game->GetSceneController() : nullptr;
    return scene ? scene->CurrentIsland() : nullptr;
}

}  // namespace

AutoplayPlayer::AutoplayPlayer() = default;
AutoplayPlayer::~AutoplayPlayer() = default;

void AutoplayPlayer::Awake() {
    _random = std::make_unique<SeededRandom>(Seed);
    // The popups' choices draw from a generator of their own, so that the shots' draws stay the same
    // whichever popups a run meets.
    _choices = std::make_unique<SeededRandom>(Seed ^ 0x9E3779B97F4A7C15ULL);
    // Likewise the promotions': whether a run meets any leaves the other draws alone.
    _promotionChoices = std::make_unique<SeededRandom>(Seed ^ 0xC2B2AE3D27D4EB4FULL);
    // And the shop's, so that visiting it leaves the popups' choices as they were. It starts from the same
    // seed as the promotions' generator: the two decide unrelated things, and each keeps its sequence
    // whether or not a run meets the other.
    _shopChoices = std::make_unique<SeededRandom>(Seed ^ 0xC2B2AE3D27D4EB4FULL);
    _launched =
        ProjectileBehaviour::Launched.Subscribe([this](ProjectileBehaviour*) { _phase = Phase::InFlight; });
    _detonated =
        ProjectileBehaviour::Detonated.Subscribe([this](ProjectileBehaviour*) { _phase = Phase::Waiting; });
    _missed = ProjectileBehaviour::Missed.Subscribe([this](ProjectileBehaviour*) {
        if (!_aimedToMiss && !_islandId.empty()) _failedAims[_islandId].push_back(_aim);
        _phase = Phase::Waiting;
    });
    _adStarted = QorAd::AdStarted.Subscribe([this](AdFormat format, const std::string&) {
        if (format != AdFormat::Banner) ++_adsOnScreen;
    });
    _adFinished = QorAd::AdFinished.Subscribe([this](AdFormat format, const std::string&, AdUserResult) {
        if (format != AdFormat::Banner && _adsOnScreen > 0) --_adsOnScreen;
    });
}

void AutoplayPlayer::OnDestroy() {
    Unsubscribe();
}

void AutoplayPlayer::Unsubscribe() {
    _launched.Reset();
    _detonated.Reset();
    _missed.Reset();
    _adStarted.Reset();
    _adFinished.Reset();
}

bool AutoplayPlayer::StageIsPlayable() const {
    GameController* game = GameController::Find();
    if (!game || !GameController::IsInitializationComplete() || game->IsLaunched() || game->IsTransitioning())
        return false;
    if (_adsOnScreen > 0) return false;
    if (PopupManager* popups = Nav::Popup(); popups && popups->ActiveView.Get()) return false;
    if (OpenShop()) return false;
    if (CameraBrain* brain = CameraBrain::Main(); brain && brain->IsBlending()) return false;
    IslandBehaviour* island = CurrentIsland();
    auto* shooter = island ? island->Shooter<ShooterBehaviour>() : nullptr;
    return shooter && shooter->CanShoot();
}

void AutoplayPlayer::Update() {
    // The consent explanation lies over every popup.
    if (HandleConsentOverlay()) return;
    if (HandlePopup()) return;
    // The rating dialog and the tracking-consent prompt cover the game until they are answered, by their
    // own simulated player where nobody presses; aiming through them would press their buttons instead.
    if (_phase != Phase::Dragging &&
        (EngagementSdks::RatingDialog().IsShown() || EngagementSdks::TrackingConsent().IsPromptShown()))
        return;
    if (HandlePromotion()) return;
    if (HandleCustomization()) return;
    switch (_phase) {
        case Phase::Waiting:
            if (StageIsPlayable()) {
                if (MaybeOpenCustomization()) break;
                _phase = Phase::Settling;
                _timer = SettleSeconds;
            }
            break;
        case Phase::Settling:
            if (!StageIsPlayable()) {
                _phase = Phase::Waiting;
                break;
            }
            _timer -= Time::DeltaTime();
            if (_timer <= 0) BeginShot();
            break;
        case Phase::Dragging:
            Drag();
            break;
        case Phase::InFlight:
            break;
    }
}

void AutoplayPlayer::BeginShot() {
    IslandBehaviour* island = CurrentIsland();
    GameController* game = GameController::Find();
    PlayerControllerBehaviour* player = game ? game->_playerController.Get() : nullptr;
    if (!island || !player) {
        _phase = Phase::Waiting;
        return;
    }
    AimSurvey& survey = _survey;
    if (!survey.Survey(*island)) {
        _phase = Phase::Waiting;
        return;
    }
    _islandId = island->Id();
    // One draw per shot, whatever the rate, so that the sequence of draws does not depend on it.
    const bool wantMiss = static_cast<float>(_random->NextUInt() % 10000u) < MissRate * 10000.0f;
    std::optional<float> aim;
    _aimedToMiss = false;
    if (wantMiss) {
        aim = survey.MissAim();
        _aimedToMiss = aim.has_value();
    }
    if (!aim) {
        const std::vector<float>& failed = _failedAims[_islandId];
        aim = survey.BestAim(failed, kFailedAimWindow);
        // Every hitting aim failed once: start over from the best.
        if (!aim) {
            _failedAims[_islandId].clear();
            aim = survey.BestAim();
        }
    }
    _aim = aim.value_or(0.0f);
    JsonValue fields = JsonValue::MakeObject();
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(_aim));
    fields.Set("aim", std::string(text));
    fields.Set("intent", _aimedToMiss ? "miss" : "hit");
    GameEventLog::Record("AutoplayAim", std::move(fields));

    // The drag starts in the lower middle of the screen, clear of the HUD, and pulls sideways: the aim is
    // the pull in viewport widths times the controller's sensitivity, to the left for a positive aim.
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    _from = {width * 0.5f, height * 0.3f};
    const float pull = _aim / std::max(0.01f, player->sensitivity) * width;
    _to = {_from.x + 0.5f - pull, _from.y};
    _dragFrame = 0;
    _phase = Phase::Dragging;
}

void AutoplayPlayer::Press(Vector2 at) {
    if (!HandsOff) PointerInput::Instance().Press(at);
}
void AutoplayPlayer::Move(Vector2 at) {
    if (!HandsOff) PointerInput::Instance().Move(at);
}
void AutoplayPlayer::Release(Vector2 at) {
    if (!HandsOff) PointerInput::Instance().Release(at);
}

void AutoplayPlayer::Drag() {
    const int frame = _dragFrame++;
    if (frame == 0) {
        Press(_from);
        return;
    }
    // The first drag fixes where the pull is measured from.
    const Vector2 start{_from.x + 0.5f, _from.y};
    if (frame < kDragFrames) {
        const float t = static_cast<float>(frame - 1) / static_cast<float>(kDragFrames - 2);
        Move({start.x + (_to.x - start.x) * t, start.y});
        return;
    }
    Release(_to);
    // Launched moves on to the flight; a release that did not fire leaves the stage to be tried again.
    if (_phase == Phase::Dragging) _phase = Phase::Waiting;
}

namespace {

/// The screen point to tap for a control: the middle of its node, when the control is on screen.
std::optional<Vector2> TapPoint(const Component* control) {
    GameObject* object = control ? control->GetGameObject() : nullptr;
    if (!object || !object->ActiveInHierarchy()) return std::nullopt;
    const RectNode* node = object->GetComponent<RectNode>();
    if (!node) return std::nullopt;
    return node->ScreenPoint();
}

Button* FirstButtonUnder(GameObject* container) {
    if (!container || !container->ActiveInHierarchy()) return nullptr;
    if (auto* button = container->GetComponentInChildren<Button>()) return button;
    return nullptr;
}

}  // namespace

void AutoplayPlayer::Tap(Vector2 at, const std::string& screen, const std::string& choice) {
    JsonValue fields = JsonValue::MakeObject();
    fields.Set("popup", screen);
    fields.Set("choice", choice);
    GameEventLog::Record("AutoplayChoice", std::move(fields));
    Press(at);
    _tapRelease = at;
}

bool AutoplayPlayer::MaybeOpenCustomization() {
    const int level = PlayerData::Instance().Level();
    if (level == _shopConsideredLevel) return false;
    // Between levels: the run's first level starts straight away.
    if (_shopConsideredLevel == 0) {
        _shopConsideredLevel = level;
        return false;
    }
    PanelManager* panels = Nav::Panel();
    auto* hud = panels ? dynamic_cast<InGamePanel*>(panels->ActivePanelView()) : nullptr;
    GameObject* container = hud ? hud->_skinButtonContainer.Get() : nullptr;
    // The HUD offers the shop at the start of a level only.
    if (!container || !container->ActiveInHierarchy()) return false;
    _shopConsideredLevel = level;
    if (_shopChoices->Range(0, kShopOneIn) != 0) return false;
    const std::optional<Vector2> point = TapPoint(FirstButtonUnder(container));
    if (!point) return false;
    Tap(*point, "InGamePanel", "customize");
    return true;
}

bool AutoplayPlayer::HandleCustomization() {
    CustomizationPanel* shop = OpenShop();
    if (_tapRelease && !(Nav::Popup() && Nav::Popup()->ActiveView.Get())) {
        Release(*_tapRelease);
        _tapRelease.reset();
        return true;
    }
    if (!shop) {
        _inShop = false;
        return false;
    }
    if (!_inShop) {
        _inShop = true;
        _shopSpins = 0;
        _shopGifts = 0;
        _shopBrowsed = false;
        _shopWore = false;
        _swipeFrame = -1;
        _shopTimer = PopupSeconds;
    }
    if (_swipeFrame >= 0) {
        // A swipe to the left over the grid: press, six moves, release.
        const int frame = _swipeFrame++;
        const float step = static_cast<float>(Screen::Width()) * kSwipeStep;
        if (frame == 0) {
            Press(_swipeFrom);
        } else if (frame <= 6) {
            Move({_swipeFrom.x - step * static_cast<float>(frame), _swipeFrom.y});
        } else {
            Release({_swipeFrom.x - step * 6, _swipeFrom.y});
            _swipeFrame = -1;
            _shopTimer = PopupSeconds;
        }
        return true;
    }
    // A spin is running, a page is snapping, an overlay covers the shop, or the panel is still coming in.
    if (shop->InputBlocked() || !shop->Params()) return true;
    if (OverlayManager* overlays = Nav::Overlay(); overlays && overlays->ActiveView.Get()) return true;
    CustomizationScrollElement* pages = shop->_scrollElement.Get();
    PagedScrollView* pager = pages ? pages->Pager() : nullptr;
    if (pager && (pager->IsSnapping() || pager->IsDragging())) return true;
    _shopTimer -= Time::DeltaTime();
    if (_shopTimer > 0) return true;
    _shopTimer = PopupSeconds;
    // Now and then a look at the prize machine's page, where a skin owned and not worn is put on.
    if (!_shopBrowsed && shop->Params()->ShowPrizeMachineTab && pages && pages->Page() == 0) {
        _shopBrowsed = true;
        if (SkinGridView* grid = shop->RouletteView(); grid && _shopChoices->Range(0, 2) == 0)
            if (const std::optional<Vector2> from = TapPoint(grid)) {
                JsonValue fields = JsonValue::MakeObject();
                fields.Set("popup", "CustomizationPanel");
                fields.Set("choice", "prize-page");
                GameEventLog::Record("AutoplayChoice", std::move(fields));
                _swipeFrom = *from;
                _swipeFrame = 0;
                return true;
            }
    }
    if (!_shopWore && pages && pages->Page() == 1)
        if (SkinGridView* prizes = shop->_prizesView.Get()) {
            _shopWore = true;
            for (int i = 0; i < prizes->TileCount(); ++i) {
                GameCustomizationItemElement* tile = prizes->Tile(i);
                if (!tile || !tile->IsUnlocked() || tile->IsSelected()) continue;
                if (const std::optional<Vector2> point = TapPoint(tile)) {
                    Tap(*point, "CustomizationPanel", "wear");
                    return true;
                }
            }
        }
    Button* spin = shop->UnlockButton();
    if (_shopSpins < kShopSpinsPerVisit && spin && spin->Interactable())
        if (const std::optional<Vector2> point = TapPoint(spin)) {
            ++_shopSpins;
            Tap(*point, "CustomizationPanel", "spin");
            return true;
        }
    // Short of the price with skins left to win: a gift video brings it closer.
    RewardedVideoButtonBehaviour* gift = shop->GiftButton();
    Button* giftButton = gift ? gift->GetGameObject()->GetComponent<Button>() : nullptr;
    // Only a video that can be watched now: a press on one still loading only brings up a notice.
    QorAd* ads = QorAd::Instance();
    const bool watchable = ads && ads->IsRewardedVideoWatchable(QorAd::DefaultKey);
    if (_shopSpins < kShopSpinsPerVisit && _shopGifts < kShopGiftsPerVisit && spin &&
        spin->GetGameObject()->ActiveInHierarchy() && !spin->Interactable() && giftButton &&
        giftButton->Interactable() && watchable)
        if (const std::optional<Vector2> point = TapPoint(giftButton)) {
            ++_shopGifts;
            Tap(*point, "CustomizationPanel", "gift");
            return true;
        }
    if (const std::optional<Vector2> point = TapPoint(shop->_backButton.Get()))
        Tap(*point, "CustomizationPanel", "back");
    return true;
}

bool AutoplayPlayer::HandlePopup() {
    // Nobody presses anything while an ad covers the screen.
    if (_adsOnScreen > 0) return true;
    PopupManager* popups = Nav::Popup();
    ContentBase* view = popups ? popups->ActiveView.Get() : nullptr;
    if (!view) {
        _popup.clear();
        return false;
    }
    if (_tapRelease) {
        Release(*_tapRelease);
        _tapRelease.reset();
        return true;
    }
    std::string type;
    std::string phase;  // a new phase restarts the look before the press
    const Component* control = nullptr;
    std::string choice;
    if (auto* lootBox = dynamic_cast<LootBoxPopup*>(view)) {
        type = "LootBoxPopup";
        if (!lootBox->IsOpened()) {
            phase = "closed";
            control = TapPoint(lootBox->_rewardButton.Get())
                          ? static_cast<const Component*>(lootBox->_rewardButton.Get())
                          : nullptr;
            choice = "reveal";
            if (!control) {
                control = lootBox->_noThanksButton.Get();  // no video to watch
                choice = "decline";
            }
        } else {
            phase = "opened";
            control = lootBox->_okButton.Get();
            choice = "collect";
        }
    } else if (auto* machine = dynamic_cast<PrizeMachinePopup*>(view)) {
        type = "PrizeMachinePopup";
        GameObject* blocker = machine->_inputPreventer.Get();
        if (blocker && blocker->ActiveInHierarchy()) return true;  // the prize is still arriving
        GameObject* offer = machine->_adContainer.Get();
        std::vector<const Component*> boxes;
        for (auto& item : machine->_items)
            if (PrizeMachineItemElement* box = item.Get(); box && !box->Unlocked)
                if (Button* button = box->_button.Get(); button && button->Interactable())
                    boxes.push_back(box);
        if (offer && offer->ActiveInHierarchy()) {
            phase = "offer";
            control = machine->_extraLootBoxButton.Get();
            choice = "extra-keys";
        } else if (TapPoint(machine->_noThanksButton.Get())) {
            phase = "no-thanks";
            control = machine->_noThanksButton.Get();
            choice = "no-thanks";
        } else if (!boxes.empty() && PlayerData::Instance().LootBoxKeys() > 0) {
            phase =
                "box" + std::to_string(machine->ClickedBoxAmount()) + (machine->RewardedWatched() ? "+" : "");
            control = boxes.front();
            choice = "box";
            _pendingBoxes = std::move(boxes);
        } else {
            return true;  // closing by itself
        }
    } else if (auto* victory = dynamic_cast<VictoryPopup*>(view)) {
        type = "VictoryPopup";
        control = victory->_continueButton.Get();
        if (!TapPoint(control)) control = victory->_noAdsContinueButton.Get();
        choice = "continue";
    } else if (auto* gameOver = dynamic_cast<GameOverPopup*>(view)) {
        type = "GameOverPopup";
        if (TapPoint(gameOver->_countdownContinueButton.Get())) {
            control = gameOver->_countdownContinueButton.Get();
            choice = "continue";
        } else if (TapPoint(gameOver->_continueWithoutAdButton.Get())) {
            control = gameOver->_continueWithoutAdButton.Get();
            choice = "free-continue";
        } else {
            control = FirstButtonUnder(gameOver->_retryContainer.Get());
            choice = "retry";
        }
    } else {
        return true;  // some other popup: wait for it to go
    }
    if (type + phase != _popup) {
        _popup = type + phase;
        _popupTimer = PopupSeconds;
        _tapped = false;
    }
    _popupTimer -= Time::DeltaTime();
    if (_popupTimer > 0) return true;
    // A popup still open long after its button was pressed (the press found nothing to do, an ad
    // failed) gets pressed again.
    _tapped = false;
    // Seeded choices: decline a quarter of the loot boxes, take the extra keys half of the time, open a
    // box picked at random.
    if (auto* lootBox = dynamic_cast<LootBoxPopup*>(view); lootBox && choice == "reveal") {
        if (_choices->Range(0, 4) == 0) {
            choice = "decline";
            control = lootBox->_noThanksButton.Get();
        }
    } else if (auto* machine = dynamic_cast<PrizeMachinePopup*>(view)) {
        if (phase == "offer") {
            if (_choices->Range(0, 2) == 0) {
                // Declined: wait for "no thanks" to appear.
                _popupTimer = 0.5f;
                _popup = type + "no-thanks-wait";
                if (!TapPoint(machine->_noThanksButton.Get())) return true;
                choice = "no-thanks";
                control = machine->_noThanksButton.Get();
            }
        } else if (choice == "box" && !_pendingBoxes.empty()) {
            const int pick = _choices->Range(0, static_cast<int>(_pendingBoxes.size()));
            control = _pendingBoxes[static_cast<std::size_t>(pick)];
            if (const auto* box = dynamic_cast<const PrizeMachineItemElement*>(control))
                choice = "box" + std::to_string(box->Index);
        }
        _pendingBoxes.clear();
    }
    const std::optional<Vector2> point = TapPoint(control);
    if (!point) return true;
    JsonValue fields = JsonValue::MakeObject();
    fields.Set("popup", type);
    fields.Set("choice", choice);
    GameEventLog::Record("AutoplayChoice", std::move(fields));
    Press(*point);
    _tapRelease = *point;
    _tapped = true;
    _popupTimer = kPopupRetrySeconds;
    return true;
}

bool AutoplayPlayer::HandleConsentOverlay() {
    OverlayManager* overlays = Nav::Overlay();
    auto* consent = overlays ? dynamic_cast<IDFAAuthorizationOverlay*>(overlays->ActiveView.Get()) : nullptr;
    if (!consent || _phase == Phase::Dragging) {
        _consentOverlayTimer = -1;
        return false;
    }
    if (_adsOnScreen > 0) return true;
    if (_tapRelease) {
        Release(*_tapRelease);
        _tapRelease.reset();
        return true;
    }
    Button* allow = consent->_allowButton.Get();
    // Pressed: the card stays under the system's prompt until that is answered.
    if (!allow || !allow->Interactable()) return true;
    if (_consentOverlayTimer < 0) _consentOverlayTimer = PopupSeconds;
    _consentOverlayTimer -= Time::DeltaTime();
    if (_consentOverlayTimer > 0) return true;
    const std::optional<Vector2> point = TapPoint(allow);
    if (!point) return true;
    JsonValue fields = JsonValue::MakeObject();
    fields.Set("popup", IDFAAuthorizationOverlay::StaticTypeName());
    fields.Set("choice", "allow");
    GameEventLog::Record("AutoplayChoice", std::move(fields));
    Press(*point);
    _tapRelease = *point;
    _consentOverlayTimer = kPopupRetrySeconds;
    return true;
}

bool AutoplayPlayer::HandlePromotion() {
    if (_tapRelease) {
        Release(*_tapRelease);
        _tapRelease.reset();
        return true;
    }
    // Never in the middle of a shot.
    if (_phase == Phase::Dragging || _adsOnScreen > 0) return false;
    CrossPromotionElement* promotion = CrossPromotionElement::Registered();
    if (!promotion || !promotion->PanelActive() || promotion->ShownFor() < kPromotionLookSeconds)
        return false;
    const std::string id = promotion->CurrentPromotion().Id;
    if (id == _promotionSeen) return false;
    _promotionSeen = id;
    const bool tap = _promotionChoices->Range(0, 2) == 0;
    const std::optional<Vector2> point = tap ? TapPoint(promotion->MaskButton()) : std::nullopt;
    JsonValue fields = JsonValue::MakeObject();
    fields.Set("popup", "CrossPromotion");
    fields.Set("choice", point ? "tap" : "ignore");
    fields.Set("promotionId", id);
    GameEventLog::Record("AutoplayChoice", std::move(fields));
    if (!point) return false;
    Press(*point);
    _tapRelease = *point;
    return true;
}

}  // namespace cubeisles
