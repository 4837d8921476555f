// What the UI renderer puts in a frame: shapes and text batch into few draw calls, hidden subtrees
// cost nothing, canvases draw in sorting order, and the frame loop draws headless with true counts.

#include "platform/ui/Sprite.h"
#include "platform/ui/UiText.h"
#include "support/UiTestFixture.h"

namespace cubeisles::test {
namespace {

// These tests build small UI trees and look at what the renderer makes of them. BuildDrawList
// walks the canvases and returns the quads, four vertices to a quad in draw order, and LastFrame
// then holds the counts for that build. Changes to a tree show in the next build, so each test
// changes something, builds again and compares. Two tests also run frames, one to check the counts
// of the ordinary loop and one to let a button's press animation play.
class UiRendererTest : public UiTest {};

std::shared_ptr<Sprite> SolidSprite(Rgba8 c) {
    Image img(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) img.Set(x, y, c);
    // Each call makes a sprite of its own, so two calls give two sprites that cannot share a draw
    // call.
    return Sprite::FromImage(std::move(img));
}

TEST_F(UiRendererTest, ShapesTextAndOneSpriteShareADrawCallAndSpriteChangesSplitIt) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    for (int i = 0; i < 10; ++i) {
        UiImage* card = Ui::CreateImage("Card", canvas->Node(), Color{1, 1, 1, 1}, {200, 100}, 30);
        card->SetShadow(Color{0, 0, 0, 0.3f}, {0, -8}, 12);
        Ui::CreateText("Label", NodeOf(card), "CARD " + std::to_string(i), 40, Color{0, 0, 0, 1});
    }
    const auto gem = SolidSprite({0, 200, 255, 255});
    // The first sprite in the batch does not split it: cards, labels and this icon still go out in
    // one call.
    Ui::CreateImage("Icon", canvas->Node(), Color{1, 1, 1, 1}, {64, 64})->SetSprite(gem);
    UiRenderer::Instance().BuildDrawList();
    EXPECT_EQ(UiRenderer::Instance().LastFrame().DrawCalls, 1);
    // GL draws it in runs of one kind of quad: ten times a card's shapes then its label, then the icon.
    EXPECT_EQ(UiRenderer::Instance().LastFrame().Draws, 21);

    const auto coin = SolidSprite({255, 200, 0, 255});
    Ui::CreateImage("Coin", canvas->Node(), Color{1, 1, 1, 1}, {64, 64})->SetSprite(coin);
    // Back to the first sprite, but behind the coin in draw order. Joining the earlier gem would
    // draw it out of turn, so it costs a third call.
    Ui::CreateImage("Gem2", canvas->Node(), Color{1, 1, 1, 1}, {64, 64})->SetSprite(gem);
    UiRenderer::Instance().BuildDrawList();
    EXPECT_EQ(UiRenderer::Instance().LastFrame().DrawCalls, 3);  // gem | coin | gem again
}

// A square-cornered rectangle of one colour whose edges fall between pixels (or off the screen) has
// no partly covered pixel, so it is drawn as a flat fill; anything with a rim to smooth is not.
TEST_F(UiRendererTest, OnlyShapesWithNoPartlyCoveredPixelBecomeFlatFills) {
    struct Case {
        const char* What;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*Make)(UiImage&);
        bool Fill;
    };
    const Case cases[] = {
        {"a full-screen dim", [](UiImage& i) { NodeOf(&i)->Stretch(); }, true},
        {"a bar on whole pixels", [](UiImage&) {}, true},
        {"a bar past the screen's edge",
         [](UiImage& i) {
             // Centred at 540, this runs from -110.25 to 1190.25. Both edges are between pixels
             // but off the 1080 wide screen, so no visible pixel is partly covered.
             NodeOf(&i)->SetSize({1300.5f, 100});
         },
         true},
        {"a bar half a pixel off",
         [](UiImage& i) {
             // Moves the sides from 440 and 640 to 440.5 and 640.5, each cutting a column of
             // pixels in half.
             NodeOf(&i)->SetPosition({0.5f, 0});
         },
         false},
        {"rounded corners", [](UiImage& i) { i.SetCornerRadius(10); }, false},
        {"a gradient",
         [](UiImage& i) {
             // The edges are still on whole pixels here; it is the second colour that rules out a
             // flat fill.
             i.SetGradient(Color{1, 0, 0, 1}, Color{0, 0, 1, 1});
         },
         false},
        {"a ring", [](UiImage& i) { i.SetBorder(6); }, false},
        {"turned", [](UiImage& i) { NodeOf(&i)->SetRotation(10); }, false},
        {"scaled by a pop-in", [](UiImage& i) { NodeOf(&i)->SetScale(0.913f); }, false},
    };
    Canvas* canvas = Ui::CreateCanvas("Ui");
    for (const Case& c : cases) {
        // Left as it is, the bar spans 440 to 640 and 910 to 1010, all whole pixels. The pop-in's
        // scale of 0.913 makes it 182.6 wide, from 448.7 to 631.3, and so no longer flat.
        UiImage* image = Ui::CreateImage("Bar", canvas->Node(), Color{0, 0, 0, 0.5f}, {200, 100});
        c.Make(*image);
        const UiDrawList& list = UiRenderer::Instance().BuildDrawList();
        // Makes sure that the first vertex exists and belongs to this case's bar before its mode
        // is read.
        ASSERT_EQ(list.QuadCount(), 1u) << c.What;
        // The vertex carries its mode as a float, so the enum is cast to compare them.
        EXPECT_EQ(list.Vertices[0].Mode == static_cast<float>(UiQuadMode::Fill), c.Fill) << c.What;
        // Switched off so that the next case's list holds one quad again, not this bar as well.
        image->GetGameObject()->SetActive(false);
    }
}

TEST_F(UiRendererTest, HiddenAndTransparentSubtreesMakeNoQuads) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    RectNode* panel = Ui::CreateNode("Panel", canvas->Node());
    for (int i = 0; i < 5; ++i) Ui::CreateImage("Row", panel, Color{1, 0, 0, 1}, {100, 20});
    EXPECT_EQ(UiRenderer::Instance().BuildDrawList().QuadCount(), 5u);
    // The number of nodes visited while all is shown, to compare with the walk once the panel is
    // hidden.
    const int walked = UiRenderer::Instance().LastFrame().Nodes;

    panel->SetVisible(false);
    EXPECT_EQ(UiRenderer::Instance().BuildDrawList().QuadCount(), 0u);
    EXPECT_LT(UiRenderer::Instance().LastFrame().Nodes, walked);  // not even walked
    // Each way of hiding is undone before the next is tried, so that every zero is the work of one
    // switch alone.
    panel->SetVisible(true);
    panel->SetAlpha(0);
    EXPECT_EQ(UiRenderer::Instance().BuildDrawList().QuadCount(), 0u);
    panel->SetAlpha(1);
    panel->GetGameObject()->SetActive(false);
    EXPECT_EQ(UiRenderer::Instance().BuildDrawList().QuadCount(), 0u);
}

TEST_F(UiRendererTest, CanvasesDrawInSortingOrderWhateverTheOrderTheyWereMadeIn) {
    Canvas* top = Ui::CreateCanvas("Top", 2);
    Ui::CreateImage("Red", top->Node(), Color{1, 0, 0, 1}, {100, 100});
    Canvas* bottom = Ui::CreateCanvas("Bottom", 1);
    Ui::CreateImage("Blue", bottom->Node(), Color{0, 0, 1, 1}, {100, 100});

    const UiDrawList& list = UiRenderer::Instance().BuildDrawList();
    ASSERT_EQ(list.QuadCount(), 2u);
    EXPECT_EQ(list.Vertices[0].B, 255);  // blue first, red over it
    // The second quad starts at vertex 4, after the first quad's four.
    EXPECT_EQ(list.Vertices[4].R, 255);

    // Moves the blue canvas from 1 to 3, past the red one's 2, so red must now come first in the
    // list.
    bottom->SetSortingOrder(3);
    const UiDrawList& again = UiRenderer::Instance().BuildDrawList();
    EXPECT_EQ(again.Vertices[0].R, 255);
}

TEST_F(UiRendererTest, FrameLoopDrawsTheUiHeadlessWithTrueCounts) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    Ui::CreateImage("Panel", canvas->Node(), Color{1, 1, 1, 1}, {300, 300});
    Ui::CreateText("Title", canvas->Node(), "HELLO", 80, Color{1, 1, 1, 1});
    Frames(2);
    // Without a window the null backend is in use, and the counts below must be right all the
    // same.
    EXPECT_STREQ(UiRenderer::Instance().ActiveBackend().Name(), "null");
    EXPECT_EQ(UiRenderer::Instance().LastFrame().DrawCalls, 1);
    // One quad for the panel and one for each letter of HELLO.
    EXPECT_EQ(UiRenderer::Instance().LastFrame().Quads, 1 + 5);
}

TEST_F(UiRendererTest, PressedButtonSquashesAndSpringsBack) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    Button* button = MakeButton("Button", canvas->Node(), {0, 0}, {400, 200});
    // Measured before the press, as the size to shrink from and to return to.
    const UiRect rest = NodeOf(button)->ScreenRect();
    UiInput::PointerDown({540, 960});
    // The squash plays over frames, so some must run while the button is held down.
    Frames(10);
    const UiRect pressed = NodeOf(button)->ScreenRect();
    EXPECT_LT(pressed.Width(), rest.Width());
    EXPECT_LT(pressed.Height(), rest.Height());
    EXPECT_LT(UiRenderer::Instance().BuildDrawList().Vertices[0].R, 128);  // darkened grey

    UiInput::PointerUp({540, 960});
    // Enough frames for the spring to settle completely: the width must match the resting one to
    // within float rounding, and the colour must be exactly 128 again.
    Frames(30);
    EXPECT_FLOAT_EQ(NodeOf(button)->ScreenRect().Width(), rest.Width());
    EXPECT_EQ(UiRenderer::Instance().BuildDrawList().Vertices[0].R, 128);
}

TEST_F(UiRendererTest, UnusableButtonsKeepTheirColourDimmed) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    Button* button = Ui::CreatePillButton("Go", canvas->Node(), "GO", Color::Hex(0x3DD15F),
                                          Color::Hex(0x23994A), {400, 160});
    // Builds the list anew at each call and returns a copy of the colour, so the first reading is
    // still there to compare after the second.
    auto faceColour = [] {
        const UiDrawList& list = UiRenderer::Instance().BuildDrawList();
        // Vertex 8 is the first corner of the third quad.
        const UiVertex& v = list.Vertices[2 * 4 + 0];  // shadow, edge, then the face
        return std::array<int, 3>{v.R, v.G, v.B};
    };
    const auto green = faceColour();
    EXPECT_GT(green[1], green[0] + 80);
    // No frame runs between this and the next reading, so the dimming has to show in the very next
    // build.
    button->SetInteractable(false);
    // Still plainly green (a grey face read as "locked"), only darker.
    const auto dimmed = faceColour();
    EXPECT_GT(dimmed[1], dimmed[0] + 60);
    EXPECT_GT(dimmed[1], dimmed[2] + 40);
    // Bounds the dimming from both sides. For a face of 209, the green in 0x3DD15F, the dimmed
    // value would have to be below 179 and above 104: clearly darker, but not nearly black.
    EXPECT_LT(dimmed[1], green[1] - 30);
    EXPECT_GT(dimmed[1], green[1] / 2);
}

}  // namespace
}  // namespace cubeisles::test
