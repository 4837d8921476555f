// The pager and its mask on the null backend: what lies outside the viewport is left out of the draw
// list and takes no press, a crossing quad is cut to the viewport, drags move the pages under the
// pointer and snap to a whole page over the snap time, and a press on a tile clicks it only when no
// drag came between.

#include <string>
#include <vector>

#include "platform/ui/PagedScrollView.h"
#include "platform/ui/RectMask.h"
#include "support/UiTestFixture.h"

namespace cubeisles::test {
namespace {

// A 600 x 300 viewport in the middle of the 1080 x 1920 screen: x 240..840, y 810..1110.
constexpr Vector2 kCentre{540, 960};
constexpr float kViewLeft = 240, kViewRight = 840;

class PagedScrollViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas* canvas = Ui::CreateCanvas("Ui");
        pager = Ui::CreatePager("Pager", canvas->Node(), {600, 300}, 3);
        // Page 1: a tile in the middle and one across the right edge of the viewport (x 770..870).
        middle = MakeButton("Middle", Ui::PagerPage(*pager, 0), {0, 0}, {200, 200});
        straddler = MakeButton("Straddler", Ui::PagerPage(*pager, 0), {280, 0}, {100, 100});
        // Page 2: a tile just right of the viewport while page 1 shows (x 850..950).
        nextTile = MakeButton("Next", Ui::PagerPage(*pager, 1), {-200, 0}, {100, 100});
        content = pager->Content();
    }

    /// The quads of the last draw list and the clip of the command that holds each.
    struct DrawnQuad {
        UiRect Bounds;
        UiClip Clip;
    };
    static std::vector<DrawnQuad> Drawn() {
        const UiDrawList& list = UiRenderer::Instance().BuildDrawList();
        std::vector<DrawnQuad> quads;
        for (const UiDrawCommand& cmd : list.Commands)
            for (std::uint32_t q = cmd.FirstQuad; q < cmd.FirstQuad + cmd.QuadCount; ++q) {
                UiRect b{1e9f, 1e9f, -1e9f, -1e9f};
                for (int i = 0; i < 4; ++i) {
                    const UiVertex& v = list.Vertices[q * 4 + i];
                    b = {std::min(b.XMin, v.X), std::min(b.YMin, v.Y), std::max(b.XMax, v.X),
                         std::max(b.YMax, v.Y)};
                }
                quads.push_back({b, cmd.Clip});
            }
        return quads;
    }
    /// Whether a drawn quad (unclipped) covers the screen point.
    static bool DrawnAt(const std::vector<DrawnQuad>& quads, Vector2 p) {
        for (const DrawnQuad& q : quads)
            if (q.Bounds.Contains(p) && (!q.Clip.Active || q.Clip.Rect.Contains(p))) return true;
        return false;
    }

    /// Presses at `from`, moves in `steps` equal steps by `by`, and releases there.
    static void Swipe(Vector2 from, Vector2 by, int steps = 4) {
        UiInput::PointerDown(from);
        for (int i = 1; i <= steps; ++i) UiInput::PointerDrag(from + by * (static_cast<float>(i) / steps));
        UiInput::PointerUp(from + by);
    }

    PagedScrollView* pager = nullptr;
    RectNode* content = nullptr;
    Button *middle = nullptr, *straddler = nullptr, *nextTile = nullptr;
};

TEST_F(PagedScrollViewTest, OnlyWhatTheViewportShowsIsDrawnAndPressable) {
    std::vector<DrawnQuad> quads = Drawn();
    for (const DrawnQuad& q : quads) {
        // Every quad under the mask carries its clip, and none lies wholly outside it.
        ASSERT_TRUE(q.Clip.Active);
        EXPECT_EQ(q.Clip.Rect, (UiRect{kViewLeft, 810, kViewRight, 1110}));
        EXPECT_TRUE(q.Bounds.Overlaps(q.Clip.Rect));
    }
    EXPECT_EQ(UiRenderer::Instance().LastFrame().ClippedQuads, 1);  // the tile of page 2
    EXPECT_TRUE(DrawnAt(quads, kCentre));
    EXPECT_TRUE(DrawnAt(quads, {800, 960}));   // the straddler, inside
    EXPECT_FALSE(DrawnAt(quads, {860, 960}));  // the straddler, cut off
    EXPECT_FALSE(DrawnAt(quads, {900, 960}));  // page 2's tile

    // Presses follow the same edge; beside the viewport they reach the world.
    ClickCounter mid(middle), edge(straddler), next(nextTile);
    WorldRecorder world;
    const struct {
        Vector2 At;
        bool Ui;
    } presses[] = {{kCentre, true}, {{800, 960}, true}, {{860, 960}, false}, {{900, 960}, false}};
    for (const auto& p : presses) EXPECT_EQ(Tap(p.At), p.Ui) << p.At.x;
    EXPECT_EQ(mid.clicks, 1);
    EXPECT_EQ(edge.clicks, 1);
    EXPECT_EQ(next.clicks, 0);
    EXPECT_EQ(world.events.size(), 4u);  // two taps beside the viewport: down and up each

    // With page 2 shown, its tile is drawn and pressed, and page 1's are gone.
    pager->SnapToPage(1, false);
    quads = Drawn();
    EXPECT_TRUE(DrawnAt(quads, {290, 960}));  // page 2's tile, now at x 250..350
    EXPECT_FALSE(DrawnAt(quads, kCentre));
    Tap({290, 960});
    Tap(kCentre);
    EXPECT_EQ(next.clicks, 1);
    EXPECT_EQ(mid.clicks, 1);
}

TEST_F(PagedScrollViewTest, MasksInsideMasksClipToWhatBothLetThrough) {
    // A second mask on page 1, 200 wide, sticking out of the viewport's right edge: x 740..940.
    RectNode* inner = Ui::CreateNode("Inner", Ui::PagerPage(*pager, 0));
    inner->SetSize({200, 100});
    inner->SetPosition({300, 0});
    inner->GetGameObject()->AddComponent<RectMask>();
    Button* deep = MakeButton("Deep", inner, {0, 0}, {300, 80});  // x 690..990
    ClickCounter clicks(deep);
    bool sawInnerClip = false;
    for (const DrawnQuad& q : Drawn())
        if (q.Clip.Rect == UiRect{740, 910, kViewRight, 1010}) sawInnerClip = true;
    EXPECT_TRUE(sawInnerClip);
    Tap({720, 960});  // inside the viewport, outside the inner mask
    Tap({760, 960});
    Tap({860, 960});  // inside the inner mask, outside the viewport
    EXPECT_EQ(clicks.clicks, 1);
}

TEST_F(PagedScrollViewTest, DragsMoveThePagesUnderThePointerAndSnapToAPage) {
    std::vector<int> changed, snapped;
    Subscription a = pager->PageChanged.Subscribe([&](int p) { changed.push_back(p); });
    Subscription b = pager->Snapped.Subscribe([&](int p) { snapped.push_back(p); });

    // Mid-drag the content follows the pointer exactly.
    UiInput::PointerDown(kCentre);
    UiInput::PointerDrag(kCentre + Vector2{-60, 0});
    UiInput::PointerDrag(kCentre + Vector2{-150, 0});
    EXPECT_TRUE(pager->IsDragging());
    EXPECT_FLOAT_EQ(content->PositionX(), -150);
    UiInput::PointerUp(kCentre + Vector2{-150, 0});
    EXPECT_EQ(pager->CurrentPage(), 1);
    EXPECT_EQ(changed, std::vector<int>{1});

    // The snap takes 0.3 s (18 frames of 1/60 s): on its way at 17, at the page exactly at 18.
    Frames(17);
    EXPECT_TRUE(pager->IsSnapping());
    EXPECT_LT(content->PositionX(), -150);
    EXPECT_GT(content->PositionX(), -600);
    EXPECT_TRUE(snapped.empty());
    Frames(1);
    EXPECT_FALSE(pager->IsSnapping());
    EXPECT_FLOAT_EQ(content->PositionX(), -600);
    EXPECT_EQ(snapped, std::vector<int>{1});

    // Where drags end, from page 2 of 3: a short one still turns the page, a long one stops at the
    // nearest page, none goes past the first or the last.
    const struct {
        int From;
        float By;
        int To;
    } drags[] = {
        {1, -40, 2}, {1, 40, 0}, {1, -700, 2}, {1, 400, 0}, {0, 200, 0}, {2, -200, 2}, {0, -1100, 2},
    };
    for (const auto& d : drags) {
        pager->SnapToPage(d.From, false);
        Swipe(kCentre, {d.By, 0});
        EXPECT_EQ(pager->CurrentPage(), d.To) << d.From << " by " << d.By;
        Seconds(0.5f);
        EXPECT_FLOAT_EQ(content->PositionX(), pager->PageOffset(d.To)) << d.From << " by " << d.By;
    }
    // Past the first page the content follows only part of the way.
    pager->SnapToPage(0, false);
    UiInput::PointerDown(kCentre);
    UiInput::PointerDrag(kCentre + Vector2{200, 0});
    EXPECT_GT(content->PositionX(), 0);
    EXPECT_LT(content->PositionX(), 200);
    UiInput::PointerUp(kCentre + Vector2{200, 0});
}

TEST_F(PagedScrollViewTest, ATapPressesATileButASwipeOverItOnlyScrolls) {
    ClickCounter clicks(middle);
    EXPECT_TRUE(Tap(kCentre));
    EXPECT_EQ(clicks.clicks, 1);

    // Jitter under the drag threshold is still a tap, and the pages stay.
    UiInput::PointerDown(kCentre);
    UiInput::PointerDrag(kCentre + Vector2{-5, 3});
    UiInput::PointerUp(kCentre + Vector2{-5, 3});
    EXPECT_EQ(clicks.clicks, 2);
    EXPECT_EQ(pager->CurrentPage(), 0);
    EXPECT_FLOAT_EQ(content->PositionX(), 0);

    // A drag that begins on the tile releases it (no longer pressed) and ends without a click, even
    // when the pointer comes back over the tile.
    UiInput::PointerDown(kCentre);
    EXPECT_TRUE(middle->IsPressed());
    UiInput::PointerDrag(kCentre + Vector2{-40, 0});
    EXPECT_FALSE(middle->IsPressed());
    EXPECT_TRUE(pager->IsDragging());
    UiInput::PointerDrag(kCentre + Vector2{-20, 0});
    UiInput::PointerUp(kCentre + Vector2{-20, 0});
    EXPECT_EQ(clicks.clicks, 2);
    EXPECT_EQ(pager->CurrentPage(), 1);
}

TEST_F(PagedScrollViewTest, AViewSwitchedOffMidSnapComesBackOnItsPage) {
    pager->SnapToPage(2);
    Frames(5);
    pager->SetEnabled(false);
    EXPECT_FLOAT_EQ(content->PositionX(), -1200);
    pager->SetEnabled(true);
    Frames(30);
    EXPECT_FLOAT_EQ(content->PositionX(), -1200);
    EXPECT_EQ(pager->CurrentPage(), 2);
}

TEST_F(PagedScrollViewTest, ACopiedPagerMovesAndClipsItsOwnPages) {
    // The copy sits in the lower half of the screen: its viewport is x 240..840, y 310..610.
    GameObject* copy =
        GameObject::Instantiate(NodeOf(pager)->GetGameObject(), NodeOf(pager)->GetGameObject()->Parent());
    copy->GetComponent<RectNode>()->SetPosition({0, -500});
    auto* copied = copy->GetComponent<PagedScrollView>();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->Content(), nullptr);
    EXPECT_EQ(copied->Content()->GetGameObject()->Parent(), copy);
    EXPECT_EQ(copied->SnapSeconds(), pager->SnapSeconds());
    EXPECT_EQ(copied->PageCount(), 3);

    Swipe({540, 460}, {-150, 0});
    Frames(30);
    EXPECT_EQ(copied->CurrentPage(), 1);
    EXPECT_FLOAT_EQ(copied->Content()->PositionX(), -600);
    EXPECT_FLOAT_EQ(content->PositionX(), 0);  // the original stays
    // Its mask clips its own pages: the copied page 2 tile takes presses inside the copy's viewport only.
    GameObject* tile = Ui::PagerPage(*copied, 1)->GetGameObject()->FindChild("Next");
    ASSERT_NE(tile, nullptr);
    ClickCounter clicks(tile->GetComponent<Button>());
    Tap({290, 460});
    EXPECT_EQ(clicks.clicks, 1);
    copied->SnapToPage(0, false);
    Tap({890, 460});  // the copied page 2 tile, now beside the copy's viewport
    EXPECT_EQ(clicks.clicks, 1);
}

}  // namespace
}  // namespace cubeisles::test
