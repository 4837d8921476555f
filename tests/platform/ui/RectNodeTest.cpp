// Placement of nodes: canvas scaling from the reference resolution to the window, anchors relative to
// the canvas, and alpha and scale passing down the tree.

#include <cmath>

#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "support/UiTestFixture.h"

namespace cubeisles::test {
namespace {

class RectNodeTest : public UiTest {};

void ExpectRect(const UiRect& r, float xMin, float yMin, float xMax, float yMax) {
    EXPECT_NEAR(r.XMin, xMin, 0.01f);
    EXPECT_NEAR(r.YMin, yMin, 0.01f);
    EXPECT_NEAR(r.XMax, xMax, 0.01f);
    EXPECT_NEAR(r.YMax, yMax, 0.01f);
}

TEST_F(RectNodeTest, CanvasScalesTheReferenceToTheWindowAndAnchorsFollowItsEdges) {
    struct Case {
        int width, height;
        float scale;  // pixels per canvas unit
        float canvasW, canvasH;
    };
    const Case cases[] = {
        {1080, 1920, 1.0f, 1080, 1920},        // the reference itself
        {540, 960, 0.5f, 1080, 1920},          // the default window: same shape, half the pixels
        {720, 1560, 2.0f / 3.0f, 1080, 2340},  // a taller phone: the canvas grows in height
        {1280, 720, 0.375f, 3413.33f, 1920},   // landscape: the whole reference height still fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Engine::Reset();
        Screen::ReportSize(c.width, c.height, false);
        Canvas* canvas = Ui::CreateCanvas("Ui");
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas->Size().x, c.canvasW, 0.01f);
        EXPECT_NEAR(canvas->Size().y, c.canvasH, 0.01f);

        // Top right corner, inside the safe margin.
        RectNode* badge = Ui::CreateNode("Badge", canvas->Node());
        badge->SetAnchor({1, 1});
        badge->SetPivot({1, 1});
        badge->SetPosition({-48, -48});
        badge->SetSize({200, 100});
        const float s = c.scale, w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        ExpectRect(badge->ScreenRect(), w - 248 * s, h - 148 * s, w - 48 * s, h - 48 * s);

        // Centred at the bottom.
        RectNode* button = Ui::CreateNode("Button", canvas->Node());
        button->SetAnchor({0.5f, 0});
        button->SetPivot({0.5f, 0});
        button->SetPosition({0, 100});
        button->SetSize({600, 160});
        ExpectRect(button->ScreenRect(), w / 2 - 300 * s, 100 * s, w / 2 + 300 * s, 260 * s);

        // The safe area: the whole window less the margin on every side.
        ExpectRect(Ui::CreateSafeArea(canvas)->ScreenRect(), 48 * s, 48 * s, w - 48 * s, h - 48 * s);
    }
}

TEST_F(RectNodeTest, MatchWidthScalesByTheWidthAlone) {
    Screen::ReportSize(720, 1560, false);
    Canvas* canvas = Ui::CreateCanvas("Ui");
    canvas->SetScaleMode(CanvasScaleMode::MatchWidthOrHeight);
    canvas->SetMatchWidthOrHeight(0);
    EXPECT_NEAR(canvas->ScaleFactor(), 720.0f / 1080.0f, 1e-5f);
    canvas->SetMatchWidthOrHeight(1);
    EXPECT_NEAR(canvas->ScaleFactor(), 1560.0f / 1920.0f, 1e-5f);
}

TEST_F(RectNodeTest, AlphaAndScaleInheritDownTheTree) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    RectNode* panel = Ui::CreateNode("Panel", canvas->Node());
    UiImage* child = Ui::CreateImage("Child", panel, Color{1, 0, 0, 1}, {50, 50});
    RectNode* childNode = NodeOf(child);
    childNode->SetPosition({100, 0});
    RectNode* grandchild = Ui::CreateNode("Grandchild", childNode);
    grandchild->SetSize({10, 10});

    panel->SetAlpha(0.5f);
    childNode->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(childNode->WorldAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(grandchild->WorldAlpha(), 0.25f);
    const UiDrawList& list = UiRenderer::Instance().BuildDrawList();
    ASSERT_EQ(list.QuadCount(), 1u);
    EXPECT_EQ(list.Vertices[0].A, 64);  // 0.25 of full

    panel->SetScale(2);
    // The child's offset and size both double about the panel's pivot (the screen centre).
    ExpectRect(childNode->ScreenRect(), 540 + 200 - 50, 960 - 50, 540 + 200 + 50, 960 + 50);
    ExpectRect(grandchild->ScreenRect(), 740 - 10, 960 - 10, 740 + 10, 960 + 10);

    // Alpha 0 anywhere above hides the subtree from drawing.
    panel->SetAlpha(0);
    EXPECT_EQ(UiRenderer::Instance().BuildDrawList().QuadCount(), 0u);
}

TEST_F(RectNodeTest, PositionScaleAndRotationLiveInTheObjectTransform) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    RectNode* node = Ui::CreateNode("Node", canvas->Node());
    node->SetPosition({30, -40});
    node->SetScale({2, 3});
    node->SetRotation(30);
    EXPECT_EQ(node->GetGameObject()->LocalPosition(), (Vector3{30, -40, 0}));
    EXPECT_EQ(node->GetGameObject()->LocalScale(), (Vector3{2, 3, 1}));
    EXPECT_NEAR(node->Rotation(), 30, 1e-3f);

    node->GetGameObject()->SetLocalPosition({5, 6, 0});
    EXPECT_EQ(node->Position(), (Vector2{5, 6}));
}

TEST_F(RectNodeTest, TweensAnimateScalePositionAndAlphaOfAnyNode) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    RectNode* popup = Ui::CreateNode("Popup", canvas->Node());
    popup->SetSize({400, 400});
    popup->SetScale(0.3f);
    popup->SetAlpha(0);

    TransformTweens::LocalScale(popup->GetGameObject(), 1.0f, 0.3f).SetEase(Ease::OutBack);
    TransformTweens::LocalMoveY(popup->GetGameObject(), 200, 0.3f);
    Tweens::To([popup] { return popup->Alpha(); }, [popup](float a) { popup->SetAlpha(a); }, 1.0f, 0.3f);
    // The tweens are advanced directly, as the frame loop does once per frame.
    auto advance = [](int frames) {
        for (int i = 0; i < frames; ++i) TweenManager::Instance().Update(1 / 60.0f, 1 / 60.0f);
    };
    advance(9);  // halfway: on its way
    EXPECT_GT(popup->Scale().x, 0.3f);
    EXPECT_GT(popup->Alpha(), 0.0f);
    EXPECT_LT(popup->Alpha(), 1.0f);
    advance(15);
    EXPECT_FLOAT_EQ(popup->Scale().x, 1.0f);
    EXPECT_FLOAT_EQ(popup->Alpha(), 1.0f);
    ExpectRect(popup->ScreenRect(), 340, 960 + 200 - 200, 740, 960 + 200 + 200);
}

TEST_F(RectNodeTest, StretchedNodesFollowTheirParentsSize) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    RectNode* card = Ui::CreateNode("Card", canvas->Node());
    card->SetSize({800, 600});
    RectNode* header = Ui::CreateNode("Header", card);
    header->SetAnchors({0, 1}, {1, 1});
    header->SetPivot({0.5f, 1});
    header->SetSizeDelta({-40, 120});
    header->SetPosition({0, -20});
    EXPECT_EQ(header->Size(), (Vector2{760, 120}));
    card->SetSize({1000, 600});
    EXPECT_EQ(header->Size(), (Vector2{960, 120}));
    header->SetSize({500, 100});  // with the anchors as they are
    EXPECT_EQ(header->SizeDelta(), (Vector2{-500, 100}));
}

TEST_F(RectNodeTest, InstantiatedTemplatesDrawAndTakeInputLikeTheOriginal) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    GameObject* shelf = GameObject::CreateTemplate("ButtonTemplate");
    shelf->AddComponent<RectNode>()->SetSizeDelta({300, 120});
    shelf->AddComponent<UiImage>()->SetColor(Color{0, 1, 0, 1});
    shelf->AddComponent<Button>();
    EXPECT_EQ(UiRenderer::Instance().BuildDrawList().QuadCount(), 0u);  // templates never draw

    GameObject* copy = GameObject::Instantiate(shelf, canvas->GetGameObject());
    EXPECT_EQ(UiRenderer::Instance().BuildDrawList().QuadCount(), 1u);
    ClickCounter counter(copy->GetComponent<Button>());
    EXPECT_TRUE(Tap({540, 960}));
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(RectNodeTest, NodeDestroyedOnItsOwnTakesItsImageAndButtonOutSafely) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    Button* button = MakeButton("Button", canvas->Node(), {0, 0}, {400, 200});
    GameObject::Destroy(NodeOf(button));
    Frames(1);
    EXPECT_EQ(UiRenderer::Instance().LastFrame().Quads, 0);
    EXPECT_FALSE(Tap({540, 960}));
    button->GetGameObject()->SetActive(false);  // the image and button switch off without their node
    button->GetGameObject()->SetActive(true);
    EXPECT_FALSE(Tap({540, 960}));
}

}  // namespace
}  // namespace cubeisles::test
