#include "app/UiDemo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/render/SphereRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/PreviewCamera.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "runtime/Texts.h"

namespace cubeisles {
namespace {

constexpr double kAutoStepSeconds = 0.5;  // the counter gains one crystal this often by itself
constexpr double kCountSeconds = 0.35;    // a change is counted out over this long

constexpr double kIntroSeconds = 0.45;  // the title pops in and the buttons rise, never a cut
constexpr double kPageTurnSeconds = 3.0;
constexpr float kPreviewTurnDegrees = 60;  // per second, the ball on the preview's stage
// The preview's stage lies far below the islands, where the game's cameras never look.
const Vector3 kPreviewStage{0, -400, 0};  // the pager turns its page by itself this long after it last moved

double EaseOutBack(double t) {
    const double c1 = 1.70158, c3 = c1 + 1, u = t - 1;
    return 1 + c3 * u * u * u + c1 * u * u;
}
double EaseOutCubic(double t) {
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

/// Drives the demonstration UI: its entrance, and the counter (a target that grows by itself and by
/// the buttons, and a shown value that counts towards it, the number pulsing whenever it changes).
class DemoUiBehaviour : public Component {
    CUBEISLES_COMPONENT(DemoUiBehaviour)
public:
    UiText* Text = nullptr;
    RectNode* Pulsing = nullptr;  ///< the number, which pulses about its centre as it changes
    RectNode* Title = nullptr;
    RectNode* Buttons = nullptr;
    Vector2 ButtonsHome;
    long long Target = 0;
    double Shown = 0;

    void Add(long long amount) { SetTarget(Target + amount); }
    void Double() { SetTarget(Target * 2 > 0 ? Target * 2 : 1); }

protected:
    void Update() override {
        const double dt = Time::DeltaTime();
        if (_intro < kIntroSeconds + 0.15) {
            _intro += dt;
            const double title = std::clamp(_intro / kIntroSeconds, 0.0, 1.0);
            Title->SetScale(static_cast<float>(0.3 + 0.7 * EaseOutBack(title)));
            Title->SetAlpha(static_cast<float>(std::min(1.0, title * 3)));
            // The buttons follow a beat later.
            const double rise = std::clamp((_intro - 0.15) / kIntroSeconds, 0.0, 1.0);
            Buttons->SetPosition(ButtonsHome -
                                 Vector2{0, static_cast<float>(360 * (1 - EaseOutCubic(rise)))});
            Buttons->SetAlpha(static_cast<float>(rise));
        }
        _sinceStep += dt;
        while (_sinceStep >= kAutoStepSeconds) {
            _sinceStep -= kAutoStepSeconds;
            ++Target;
        }
        const double before = std::floor(Shown);
        if (Shown < static_cast<double>(Target)) {
            // Every change is counted out over the same short time, whatever its size.
            const double span = std::max(1.0, static_cast<double>(Target) - _from);
            Shown = std::min(static_cast<double>(Target), Shown + span * dt / kCountSeconds);
        } else {
            _from = Shown;
        }
        if (std::floor(Shown) != before) {
            Text->SetText(std::to_string(static_cast<long long>(std::floor(Shown))));
            _pulse = 1;
        }
        if (_pulse > 0) {
            _pulse = std::max(0.0, _pulse - dt / 0.18);
            Pulsing->SetScale(1.0f + 0.12f * static_cast<float>(std::sin(_pulse * 3.14159265)));
        }
        if (Pager && !Pager->IsDragging() && !Pager->IsSnapping()) {
            _sincePage += dt;
            if (_sincePage >= kPageTurnSeconds) Pager->SnapToPage(1 - Pager->CurrentPage());
        }
    }

public:
    PagedScrollView* Pager = nullptr;
    /// The pager moved (by a drag or by itself): the next turn waits its full time again.
    void PagerMoved() { _sincePage = 0; }

private:
    void SetTarget(long long target) {
        _from = Shown;
        Target = target;
    }
    double _sinceStep = 0;
    double _from = 0;
    double _pulse = 0;
    double _intro = 0;
    double _sincePage = 0;
};

/// Turns the preview's ball about the vertical.
class TurningBall : public Component {
    CUBEISLES_COMPONENT(TurningBall)
protected:
    void Update() override {
        _angle = std::fmod(_angle + kPreviewTurnDegrees * static_cast<float>(Time::DeltaTime()), 360.0f);
        GetGameObject()->SetLocalRotation(Quaternion::Euler(-15, _angle, 0));
    }

private:
    float _angle = 0;
};

RectNode* NodeOf(Component* c) {
    return c->GetGameObject()->GetComponent<RectNode>();
}

/// A circle with a number: the level badges of the HUD row.
RectNode* LevelBadge(const std::string& name, RectNode* parent, const std::string& number, Color face,
                     Color edge, Color textColor, bool outlined) {
    UiImage* circle = Ui::CreateImage(name, parent, face, {132, 132});
    circle->SetPill();
    circle->SetBottomEdge(10, edge);
    circle->SetShadow(Color{0.04f, 0.06f, 0.16f, 0.3f}, {0, -12}, 14);
    UiText* text = Ui::CreateText("Number", NodeOf(circle), number, 72, textColor);
    if (outlined) UiStyle::OverWorld(*text);
    NodeOf(text)->Stretch();
    return NodeOf(circle);
}

/// The pager: two pages of three tiles, each a nine-slice card holding a ball of one skin colour,
/// and two dots under it that say which page shows. A tap on a tile moves the selection ring to it.
void AddPager(UiDemo& demo, RectNode* parent, DemoUiBehaviour* behaviour) {
    demo.Pager = Ui::CreatePager("Pager", parent, {864, 300}, 2);
    RectNode* view = NodeOf(demo.Pager);
    view->SetAnchor({0.5f, 0.6f});
    const auto card = Ui::TileSprite(UiStyle::CardWhite, Color::Hex(0xC9D3E6), 28);
    const UiBorder cut = Ui::TileBorder(28);
    const unsigned skins[6][2] = {{0xFF6B81, 0xD63A5C}, {0xFFB443, 0xE07B12}, {0x5BD98A, 0x23994A},
                                  {0x4FB6F2, 0x2C6FC9}, {0xB57BFF, 0x7A3FD6}, {0xFFE066, 0xE0A412}};
    UiImage* ring = nullptr;
    for (int i = 0; i < 6; ++i) {
        RectNode* page = Ui::PagerPage(*demo.Pager, i / 3);
        UiImage* tile = Ui::CreateSlicedImage("Tile" + std::to_string(i + 1), page, card, cut, {248, 248});
        NodeOf(tile)->SetPosition({-296.0f + 296.0f * static_cast<float>(i % 3), 0});
        tile->SetCornerRadius(28);
        tile->SetShadow(Color{0.04f, 0.06f, 0.16f, 0.25f}, {0, -10}, 14);
        UiImage* ball = Ui::CreateImage("Ball", NodeOf(tile), Color::Hex(skins[i][0]), {132, 132});
        ball->SetPill();
        ball->SetGradient(Color::Hex(skins[i][0]), Color::Hex(skins[i][1]));
        NodeOf(ball)->SetPosition({0, 8});
        UiImage* shine = Ui::CreateImage("Shine", NodeOf(ball), Color{1, 1, 1, 0.75f}, {34, 34});
        shine->SetPill();
        NodeOf(shine)->SetPosition({-28, 30});
        Button* button = tile->GetGameObject()->AddComponent<Button>();
        if (i == 0) {
            demo.FirstTile = button;
            ring = Ui::CreateImage("Selected", NodeOf(tile), UiStyle::Gold, {268, 268}, 38);
            ring->SetBorder(10);
        }
        WeakRef<RectNode> tileNode(NodeOf(tile));
        WeakRef<UiImage> selected(ring);
        button->OnClick.SubscribeForever([tileNode, selected] {
            UiImage* r = selected.Get();
            if (r && tileNode) r->GetGameObject()->SetParent(tileNode->GetGameObject(), false);
        });
    }

    RectNode* dots = Ui::CreateNode("PageDots", parent);
    dots->SetAnchor({0.5f, 0.6f});
    dots->SetPosition({0, -172});
    dots->SetSize({120, 32});
    UiImage* dot[2];
    for (int i = 0; i < 2; ++i) {
        dot[i] = Ui::CreateImage("Dot" + std::to_string(i + 1), dots, UiStyle::CardWhite, {28, 28});
        dot[i]->SetPill();
        NodeOf(dot[i])->SetPosition({-26.0f + 52.0f * static_cast<float>(i), 0});
    }
    dot[0]->SetColor(UiStyle::Gold);
    WeakRef<UiImage> first(dot[0]), second(dot[1]);
    demo.Pager->SnapStarted.SubscribeForever([first, second, behaviour](int page) {
        if (UiImage* d = first.Get()) d->SetColor(page == 0 ? UiStyle::Gold : UiStyle::CardWhite);
        if (UiImage* d = second.Get()) d->SetColor(page == 1 ? UiStyle::Gold : UiStyle::CardWhite);
        behaviour->PagerMoved();
    });
    demo.Pager->DragBegan.SubscribeForever([behaviour](const PointerEventData&) { behaviour->PagerMoved(); });
    behaviour->Pager = demo.Pager;
}

/// A card showing a live picture: a striped ball turning on a small stage of its own, drawn by a
/// preview camera into a render texture that an image on the card shows.
void AddPreview(UiDemo& demo, RectNode* parent) {
    UiImage* card = Ui::CreateSlicedImage("PreviewCard", parent,
                                          Ui::TileSprite(UiStyle::CardWhite, Color::Hex(0xC9D3E6), 28),
                                          Ui::TileBorder(28), {300, 300});
    card->SetCornerRadius(28);
    card->SetShadow(Color{0.04f, 0.06f, 0.16f, 0.25f}, {0, -10}, 14);
    RectNode* cardNode = NodeOf(card);
    cardNode->SetAnchor({0.5f, 0.36f});
    demo.Preview = Ui::CreateImage("Picture", cardNode, Color{1, 1, 1, 1}, {256, 256});

    // Stripes of longitude, so that the turn shows.
    Image stripes(64, 32);
    for (int y = 0; y < stripes.Height(); ++y)
        for (int x = 0; x < stripes.Width(); ++x)
            stripes.Set(x, y, (x / 8) % 2 ? Rgba8{255, 255, 255, 255} : Rgba8{255, 61, 127, 255});
    Renderer& renderer = Renderer::Instance();
    Material look;
    look.Gloss = 0.7f;
    look.Texture = renderer.CreateTexture(stripes);
    GameObject* stage = GameObject::Create("PreviewStage", demo.Root->GetGameObject());
    stage->SetPosition(kPreviewStage);
    GameObject* ball = GameObject::Create("PreviewBall", stage);
    ball->AddComponent<SphereRenderer>(renderer.CreateMaterial(look))->SetSize({1.6f, 1.6f, 1.6f});
    ball->AddComponent<TurningBall>();
    GameObject* eye = GameObject::Create("PreviewCamera", stage);
    eye->SetLocalPosition({0, 0, -5});
    auto* camera = eye->AddComponent<PreviewCamera>();
    camera->SetTextureSize(256, 256);
    camera->SetClipPlanes(1, 10);
    camera->SetTargetImage(demo.Preview);
    demo.PreviewEye = camera;
}

}  // namespace

long long UiDemo::Target() const {
    auto* c = Root ? Root->GetGameObject()->GetComponent<DemoUiBehaviour>() : nullptr;
    return c ? c->Target : 0;
}

long long UiDemo::Shown() const {
    auto* c = Root ? Root->GetGameObject()->GetComponent<DemoUiBehaviour>() : nullptr;
    return c ? static_cast<long long>(std::floor(c->Shown)) : 0;
}

UiDemo AddUiDemo() {
    UiDemo demo;
    demo.Root = Ui::CreateCanvas("DemoUi", 10);
    RectNode* safe = Ui::CreateSafeArea(demo.Root);

    // --- HUD row: current level, stage pips, next level ---
    RectNode* hud = Ui::CreateNode("Hud", safe);
    hud->SetAnchors({0, 1}, {1, 1});
    hud->SetPivot({0.5f, 1});
    hud->SetSizeDelta({0, 150});
    hud->SetPosition({0, 0});
    RectNode* current =
        LevelBadge("CurrentLevel", hud, "3", UiStyle::Gold, UiStyle::GoldEdge, UiStyle::TextWhite, true);
    current->SetAnchor({0, 0.5f});
    current->SetPivot({0, 0.5f});
    RectNode* next = LevelBadge("NextLevel", hud, "4", UiStyle::CardWhite, Color::Hex(0xC9D3E6),
                                Color::Hex(0xF0A417), false);
    next->SetAnchor({1, 0.5f});
    next->SetPivot({1, 0.5f});

    UiImage* track = Ui::CreateImage("StageTrack", hud, UiStyle::Plate, {500, 64});
    track->SetPill();
    RectNode* pips = NodeOf(track);
    auto* row = pips->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(34);
    row->SetChildAlignment(UiAlign::Center);
    for (int i = 0; i < 4; ++i) {
        const bool cleared = i < 2, currentStage = i == 2;
        const float d = currentStage ? 52.0f : 40.0f;
        UiImage* pip = Ui::CreateImage("Stage" + std::to_string(i + 1), pips,
                                       currentStage ? UiStyle::Gold : UiStyle::CardWhite, {d, d});
        pip->SetPill();
        if (!cleared && !currentStage) pip->SetBorder(7);  // next stages: hollow rings
        if (currentStage) pip->SetBottomEdge(5, UiStyle::GoldEdge);
    }

    // --- crystal counter: a gem and a number in a pill that grows with its digits ---
    UiImage* pill = Ui::CreateImage("CrystalPill", safe, UiStyle::Plate, {260, 96});
    pill->SetPill();
    demo.CounterPill = NodeOf(pill);
    demo.CounterPill->SetAnchor({1, 1});
    demo.CounterPill->SetPivot({1, 1});
    demo.CounterPill->SetPosition({0, -186});
    auto* pillRow = demo.CounterPill->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    pillRow->SetPadding({18, 40, 0, 0});
    pillRow->SetSpacing(20);
    pillRow->SetChildAlignment(UiAlign::Left);
    pillRow->SetFitToContent(true, false);
    RectNode* gemSlot = Ui::CreateNode("GemSlot", demo.CounterPill);
    gemSlot->SetSize({72, 72});
    UiImage* gem = Ui::CreateImage("Gem", gemSlot, Color::Hex(0x7CF3FF), {50, 50}, 10);
    gem->SetGradient(Color::Hex(0x9AF7FF), Color::Hex(0x2A9DF4));
    gem->SetBottomEdge(5, Color::Hex(0x1B6FC0));
    NodeOf(gem)->SetRotation(45);
    UiImage* shine = Ui::CreateImage("Shine", NodeOf(gem), Color{1, 1, 1, 0.7f}, {16, 16}, 5);
    NodeOf(shine)->SetPosition({-9, 9});
    demo.Counter = Ui::CreateText("Count", demo.CounterPill, "0", 64, UiStyle::TextWhite);
    UiStyle::OverWorld(*demo.Counter);
    demo.Counter->SetFitToText(true, true);

    // --- title ---
    demo.Title =
        Ui::CreateText("Title", safe, Texts::Get("UiDemo/Title"), UiStyle::TitleSize, UiStyle::TextWhite);
    UiStyle::OverWorld(*demo.Title);
    demo.Title->SetLetterSpacing(4);
    demo.Title->SetFitToText(true, true);
    RectNode* titleNode = NodeOf(demo.Title);
    titleNode->SetAnchor({0.5f, 0.8f});
    UiText* subtitle = Ui::CreateText("Subtitle", safe, Texts::Get("UiDemo/Subtitle"), UiStyle::BodySize,
                                      UiStyle::TextWhite);
    UiStyle::OverWorld(*subtitle);
    subtitle->SetFitToText(true, true);
    NodeOf(subtitle)->SetAnchor({0.5f, 0.8f});
    NodeOf(subtitle)->SetPosition({0, -116});

    // --- buttons, side by side along the bottom edge, under the launcher ---
    RectNode* buttons = Ui::CreateNode("Buttons", safe);
    buttons->SetAnchor({0.5f, 0});
    buttons->SetPivot({0.5f, 0});
    buttons->SetPosition({0, 24});
    auto* buttonRow = buttons->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    buttonRow->SetSpacing(32);
    buttonRow->SetChildAlignment(UiAlign::Center);
    buttonRow->SetFitToContent(true, true);
    demo.AddButton =
        Ui::CreatePillButton("AddButton", buttons, "+10", UiStyle::Green, UiStyle::GreenEdge, {440, 156});
    demo.DoubleButton = Ui::CreatePillButton("DoubleButton", buttons, Texts::Get("UiDemo/Double"),
                                             UiStyle::Magenta, UiStyle::MagentaEdge, {440, 156});
    // The rewarded-video look: a play triangle in a darker disc, the label moved over to make room.
    RectNode* doubleNode = NodeOf(demo.DoubleButton);
    UiImage* disc = Ui::CreateImage("PlayDisc", doubleNode, UiStyle::MagentaEdge, {92, 92});
    disc->SetPill();
    NodeOf(disc)->SetAnchor({0, 0.5f});
    NodeOf(disc)->SetPosition({76, 0});
    UiImage* play = Ui::CreateImage("Play", NodeOf(disc), UiStyle::TextWhite, {40, 44}, 6);
    play->SetShape(ImageShape::Triangle);
    NodeOf(play)->SetPosition({4, 0});
    if (UiText* label = Ui::ButtonLabel(*demo.DoubleButton)) {
        NodeOf(label)->Stretch(128, 0, 40, 0);
        label->SetFontSize(58);
    }

    auto* counter = demo.Root->GetGameObject()->AddComponent<DemoUiBehaviour>();
    AddPager(demo, safe, counter);
    AddPreview(demo, safe);
    counter->Text = demo.Counter;
    counter->Pulsing = NodeOf(demo.Counter);
    counter->Title = titleNode;
    counter->Buttons = buttons;
    counter->ButtonsHome = buttons->Position();
    titleNode->SetScale(0.3f);
    titleNode->SetAlpha(0);
    buttons->SetAlpha(0);
    demo.AddButton->OnClick.SubscribeForever([counter] { counter->Add(10); });
    demo.DoubleButton->OnClick.SubscribeForever([counter] { counter->Double(); });
    return demo;
}

}  // namespace cubeisles
