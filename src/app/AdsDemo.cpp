#include "app/AdsDemo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/AdController.h"
#include "ads/AdsNotReadyOverlay.h"
#include "ads/IAdOverlays.h"
#include "ads/QorAd.h"
#include "ads/RewardedVideoButtonBehaviour.h"
#include "app/AdNetworkOptions.h"
#include "app/CommandLine.h"
#include "data/PlayerData.h"
#include "data/PlayerStats.h"
#include "data/TempStats.h"
#include "game/config/GameConfig.h"
#include "game/screens/LoadingOverlay.h"
#include "gamemaster/QorGm.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/QorNavigation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "runtime/InternetConnectionController.h"
#include "runtime/Texts.h"

namespace cubeisles {
namespace {

constexpr const char* kRewardSource = "demo";

constexpr double kIntroDelay = 0.3;  // the pill pops in just after the demonstration's title
constexpr double kIntroSeconds = 0.45;
constexpr double kPulseSeconds = 0.25;  // the badge swells as its number changes
constexpr double kFloatSeconds = 1.3;   // "+1 REWARD" rises and fades over this long
constexpr float kFloatRise = 150;

double EaseOutBack(double t) {
    const double c1 = 1.70158, c3 = c1 + 1, u = t - 1;
    return 1 + c3 * u * u * u + c1 * u * u;
}
double EaseOutCubic(double t) {
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

RectNode* NodeOf(Component* c) {
    return c->GetGameObject()->GetComponent<RectNode>();
}

/// Drives the ad corner: the pill's entrance, the reward badge and its rising notice, and the built-in
/// player's one press.
class AdsDemoBehaviour : public Component {
    CUBEISLES_COMPONENT(AdsDemoBehaviour)
public:
    WeakRef<RewardedVideoButtonBehaviour> Rewarded;
    WeakRef<Button> Watch;
    WeakRef<RectNode> Pill;
    WeakRef<UiText> Count;
    WeakRef<RectNode> Badge;
    WeakRef<RectNode> Notice;
    Vector2 NoticeHome;
    bool Autoplay = false;
    int Rewards = 0;

    void OnVideoFinished(RewardedVideoResult result) {
        if (result != RewardedVideoResult::Watched) return;
        ++Rewards;
        if (UiText* count = Count.Get()) count->SetText(std::to_string(Rewards));
        _pulse = 0;
        _float = 0;
    }

protected:
    void Update() override {
        const double dt = Time::UnscaledDeltaTime();
        if (RectNode* pill = Pill.Get(); pill && _intro < kIntroDelay + kIntroSeconds + 0.1) {
            _intro += dt;
            const double t = std::clamp((_intro - kIntroDelay) / kIntroSeconds, 0.0, 1.0);
            pill->SetScale(static_cast<float>(0.3 + 0.7 * EaseOutBack(t)));
            pill->SetAlpha(static_cast<float>(std::min(1.0, t * 3)));
        }
        if (_pulse >= 0) {
            _pulse += dt;
            const double t = std::min(1.0, _pulse / kPulseSeconds);
            if (RectNode* badge = Badge.Get())
                badge->SetScale(1.0f + 0.35f * static_cast<float>(std::sin(t * 3.14159265)));
            if (t >= 1) _pulse = -1;
        }
        if (_float >= 0) {
            _float += dt;
            const double t = std::min(1.0, _float / kFloatSeconds);
            if (RectNode* notice = Notice.Get()) {
                notice->SetVisible(t < 1);
                notice->SetPosition(NoticeHome +
                                    Vector2{0, kFloatRise * static_cast<float>(EaseOutCubic(t))});
                // Pops in, holds, then fades for the last third.
                notice->SetScale(static_cast<float>(0.5 + 0.5 * EaseOutBack(std::min(1.0, t * 4))));
                notice->SetAlpha(static_cast<float>(std::clamp((1 - t) * 3, 0.0, 1.0)));
            }
            if (t >= 1) _float = -1;
        }
        // The built-in player presses once, as soon as a video has loaded: pressing while one is still
        // loading could end on "no video" when that load finds no ad, and the run would show no video.
        if (Autoplay && !_pressed && Time::RealTime() >= AdsDemoTimes::AutoplayPress) {
            RewardedVideoButtonBehaviour* rewarded = Rewarded.Get();
            Button* watch = Watch.Get();
            QorAd* ad = QorAd::Instance();
            if (rewarded && watch && ad && ad->IsRewardedVideoReady(QorAd::DefaultKey) &&
                rewarded->IsClickable()) {
                _pressed = true;
                watch->Click();
            }
        }
    }

private:
    double _intro = 0;
    double _pulse = -1;
    double _float = -1;
    bool _pressed = false;
};

/// The player record and the remote settings, as the start-up order brings them up before ads.
void StartPlayerRecordAndRemoteSettings() {
    if (!TempStats::IsInitialized()) TempStats::Initialize(PlayerData::TmpStats());
    if (!PlayerStats::IsInitialized()) {
        PlayerStats::Initialize(PlayerData::Stats());
        PlayerData::Instance().Load();
    }
    // Ads need the game's configuration (ads on) and a connection. The desktop ad network sends nothing
    // over the wire, so the demonstration declares one; the remote settings are made first, while there
    // is none, so that they take the stored table at once instead of waiting for a server.
    GameConfig::Instance();
    QorGm::RemoteSettings();
    InternetConnectionController::SetHasConnection(true);
}

/// The overlays a rewarded video may open: the loading overlay while one is on its way, and the one that
/// says none is available. The navigation demonstration may have brought the loading overlay already.
void RegisterAdOverlays() {
    OverlayManager* overlays = Nav::Overlay();
    if (!overlays) {
        QorNavigation::Create();
        overlays = Nav::Overlay();
    }
    if (!overlays) return;
    if (!overlays->Definitions().count(AdOverlays::LoadingOverlay))
        overlays->AddDefinition<LoadingOverlay>(AdOverlays::LoadingOverlay, &LoadingOverlay::Build);
    if (!overlays->Definitions().count(AdOverlays::AdsNotReadyOverlay))
        AdsNotReadyOverlay::Register(*overlays);
}

}  // namespace

int AdsDemo::Rewards() const {
    auto* c = Root ? Root->GetGameObject()->GetComponent<AdsDemoBehaviour>() : nullptr;
    return c ? c->Rewards : 0;
}

AdsDemo AddAdsDemo(const CommandLine& cl) {
    // Before anything asks for the network, so that it is made with these settings.
    AdMediation::SetDesktopSettings(AdNetworkSettingsFor(cl));
    StartPlayerRecordAndRemoteSettings();
    RegisterAdOverlays();

    GameObject* ads = GameObject::Create("Ads");
    ads->AddComponent<QorAd>();
    ads->AddComponent<AdController>();

    AdsDemo demo;
    demo.Root = Ui::CreateCanvas("AdsDemo", 11);
    RectNode* safe = Ui::CreateSafeArea(demo.Root);

    // Top left, level with the crystal counter on the right and clear of the title below it.
    demo.WatchButton = Ui::CreatePillButton("WatchAdButton", safe, Texts::Get("AdsDemo/WatchAd"),
                                            UiStyle::Magenta, UiStyle::MagentaEdge, {400, 104});
    RectNode* pill = NodeOf(demo.WatchButton);
    pill->SetAnchor({0, 1});
    pill->SetPivot({0, 1});
    pill->SetPosition({0, -180});
    // The rewarded-video look: a play triangle in a darker disc, the label moved over to make room.
    UiImage* disc = Ui::CreateImage("PlayDisc", pill, UiStyle::MagentaEdge, {68, 68});
    disc->SetPill();
    NodeOf(disc)->SetAnchor({0, 0.5f});
    NodeOf(disc)->SetPosition({54, 2});
    UiImage* play = Ui::CreateImage("Play", NodeOf(disc), UiStyle::TextWhite, {30, 34}, 5);
    play->SetShape(ImageShape::Triangle);
    NodeOf(play)->SetPosition({3, 0});
    if (UiText* label = Ui::ButtonLabel(*demo.WatchButton)) {
        NodeOf(label)->Stretch(100, 0, 34, 0);
        label->SetFontSize(46);
    }
    // Grey over the whole pill while no video can be asked for.
    UiImage* locked = Ui::CreateImage("Locked", pill, Color{0.55f, 0.57f, 0.62f, 0.72f}, {400, 104});
    locked->SetPill();
    NodeOf(locked)->Stretch();
    locked->GetGameObject()->SetActive(false);

    // The reward badge on the pill's top right corner.
    UiImage* badge = Ui::CreateImage("RewardBadge", pill, UiStyle::Gold, {64, 64});
    badge->SetPill();
    badge->SetBottomEdge(6, UiStyle::GoldEdge);
    badge->SetShadow(Color{0.04f, 0.06f, 0.16f, 0.3f}, {0, -6}, 8);
    NodeOf(badge)->SetAnchor({1, 1});
    NodeOf(badge)->SetPosition({-10, -6});
    demo.RewardCount = Ui::CreateText("Count", NodeOf(badge), "0", 40, UiStyle::TextWhite);
    UiStyle::OverWorld(*demo.RewardCount);
    NodeOf(demo.RewardCount)->Stretch();

    // What a watched video pays, rising from the pill.
    UiText* notice = Ui::CreateText("RewardNotice", safe, Texts::Get("AdsDemo/RewardNotice"),
                                    UiStyle::BodySize, UiStyle::Gold);
    UiStyle::OverWorld(*notice);
    notice->SetFitToText(true, true);
    RectNode* noticeNode = NodeOf(notice);
    noticeNode->SetAnchor({0, 1});
    noticeNode->SetPivot({0.5f, 0.5f});
    noticeNode->SetPosition({200, -232});
    noticeNode->SetVisible(false);

    // The behaviour goes on an inactive pill so that it enables with its settings in place.
    GameObject* pillObject = demo.WatchButton->GetGameObject();
    pillObject->SetActive(false);
    demo.Rewarded = pillObject->AddComponent<RewardedVideoButtonBehaviour>();
    demo.Rewarded->SetRewardedVideoSource(kRewardSource);
    demo.Rewarded->SetReusable(true);
    demo.Rewarded->SetBlackenImages({locked->GetGameObject()});
    pillObject->SetActive(true);

    auto* behaviour = demo.Root->GetGameObject()->AddComponent<AdsDemoBehaviour>();
    behaviour->Rewarded = demo.Rewarded;
    behaviour->Watch = demo.WatchButton;
    behaviour->Pill = pill;
    behaviour->Count = demo.RewardCount;
    behaviour->Badge = NodeOf(badge);
    behaviour->Notice = noticeNode;
    behaviour->NoticeHome = noticeNode->Position();
    behaviour->Autoplay = cl.Autoplay;
    pill->SetScale(0.3f);
    pill->SetAlpha(0);
    demo.Rewarded->VideoFinished.SubscribeForever(
        [self = WeakRef<AdsDemoBehaviour>(behaviour)](RewardedVideoResult r) {
            if (AdsDemoBehaviour* b = self.Get()) b->OnVideoFinished(r);
        });
    return demo;
}

}  // namespace cubeisles
