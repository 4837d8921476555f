// Layout groups: rows and columns rebuild when a child changes size, appears, hides or moves in, and
// only then.

#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/UiText.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "support/UiTestFixture.h"

namespace cubeisles::test {
namespace {

class LayoutGroupTest : public UiTest {
protected:
    /// A row 600 x 100 at the canvas centre with three children 100, 50 and 80 wide.
    void MakeRow() {
        Canvas* canvas = Ui::CreateCanvas("Ui");
        row = Ui::CreateNode("Row", canvas->Node());
        row->SetSize({600, 100});
        group = row->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
        group->SetPadding({10, 10, 5, 5});
        group->SetSpacing(20);
        for (float w : {100.0f, 50.0f, 80.0f}) {
            RectNode* child = Ui::CreateNode("Child", row);
            child->SetSize({w, 40});
            children.push_back(child);
        }
    }
    /// Left edge of a child, from the row's left edge.
    float Left(int i) const { return children[i]->ScreenRect().XMin - row->ScreenRect().XMin; }
    /// Top edge of a child, down from the row's top edge.
    float Top(int i) const { return row->ScreenRect().YMax - children[i]->ScreenRect().YMax; }

    RectNode* row = nullptr;
    HorizontalLayoutGroup* group = nullptr;
    std::vector<RectNode*> children;
};

TEST_F(LayoutGroupTest, RowRebuildsAfterAChildChangesSizeAndOnlyThen) {
    MakeRow();
    Frames(1);
    EXPECT_FLOAT_EQ(Left(0), 10);
    EXPECT_FLOAT_EQ(Left(1), 130);
    EXPECT_FLOAT_EQ(Left(2), 200);
    EXPECT_FLOAT_EQ(Top(0), 5);
    const int rebuilds = group->RebuildCount();
    Frames(5);
    EXPECT_EQ(group->RebuildCount(), rebuilds);  // nothing changed: no work

    children[1]->SetSize({150, 40});
    EXPECT_TRUE(group->NeedsRebuild());
    Frames(1);
    EXPECT_FLOAT_EQ(Left(2), 300);
    EXPECT_EQ(group->RebuildCount(), rebuilds + 1);

    // Input sees the new layout even before a frame is drawn.
    children[0]->SetSize({200, 40});
    children[1]->GetGameObject()->AddComponent<Button>();
    const Vector2 where = row->ScreenPoint({0, 1}) + Vector2{10 + 200 + 20 + 75, -25};
    EXPECT_EQ(UiInput::Raycast(where), children[1]);
}

TEST_F(LayoutGroupTest, HiddenInactiveAndIgnoredChildrenLeaveNoGap) {
    struct Case {
        const char* name;
        void (*hide)(RectNode&);
    };
    const Case cases[] = {
        {"hidden", [](RectNode& n) { n.SetVisible(false); }},
        {"inactive", [](RectNode& n) { n.GetGameObject()->SetActive(false); }},
        {"ignoring layout", [](RectNode& n) { n.SetIgnoreLayout(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        children.clear();
        MakeRow();
        Frames(1);
        c.hide(*children[1]);
        Frames(1);
        EXPECT_FLOAT_EQ(Left(2), 130);
    }
}

TEST_F(LayoutGroupTest, ChildMovedInOrOutRebuildsBothGroups) {
    MakeRow();
    Canvas* canvas = row->GetCanvas();
    RectNode* other = Ui::CreateNode("Other", canvas->Node());
    other->SetSize({600, 100});
    other->SetPosition({0, 300});
    other->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    Frames(1);

    children[0]->GetGameObject()->SetParent(other->GetGameObject());
    Frames(1);
    EXPECT_FLOAT_EQ(Left(1), 10);  // the row closed the gap
    EXPECT_FLOAT_EQ(children[0]->ScreenRect().XMin, other->ScreenRect().XMin);
}

TEST_F(LayoutGroupTest, AlignmentExpansionAndControlOfChildSizes) {
    MakeRow();
    group->SetChildAlignment(UiAlign::Center);
    Frames(1);
    // 230 wide with spacing, centred in the 580 inside the padding.
    EXPECT_FLOAT_EQ(Left(0), 10 + (580 - 270) / 2.0f);
    EXPECT_FLOAT_EQ(Top(0), 5 + (90 - 40) / 2.0f);

    group->SetChildForceExpand(true, true);
    group->SetControlChildSize(true, true);
    children[0]->SetPreferredSize({100, -1});
    Frames(1);
    // Children without content share the free space equally on top of their preferred width, and
    // fill the height.
    const float share = (580 - 40 - 100) / 3.0f;
    EXPECT_FLOAT_EQ(children[0]->Size().x, 100 + share);
    EXPECT_FLOAT_EQ(children[1]->Size().x, share);
    EXPECT_FLOAT_EQ(children[2]->Size().y, 90);
    EXPECT_FLOAT_EQ(Left(1), 10 + 100 + share + 20);

    // Rebuilding again gives the same layout (sizes the group set are not read back as wishes).
    group->MarkForRebuild();
    Frames(1);
    EXPECT_FLOAT_EQ(children[1]->Size().x, share);
}

TEST_F(LayoutGroupTest, ColumnFitsItsContentAndNestedGroupsGrowWithTheirText) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    RectNode* column = Ui::CreateNode("Column", canvas->Node());
    auto* vertical = column->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    vertical->SetPadding(UiPadding::All(12));
    vertical->SetSpacing(8);
    vertical->SetFitToContent(true, true);

    // A counter pill: icon and number in a row that fits them.
    RectNode* pill = Ui::CreateNode("Pill", column);
    pill->SetSize({10, 80});
    auto* pillRow = pill->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    pillRow->SetSpacing(10);
    pillRow->SetFitToContent(true, false);
    Ui::CreateNode("Icon", pill)->SetSize({60, 60});
    UiText* number = Ui::CreateText("Number", pill, "9", 60, Color{1, 1, 1, 1});
    number->SetFitToText(true, false);
    RectNode* footer = Ui::CreateNode("Footer", column);
    footer->SetSize({100, 30});
    Frames(1);

    const float narrow = pill->Size().x;
    EXPECT_FLOAT_EQ(narrow, 60 + 10 + NodeOf(number)->Size().x);
    EXPECT_FLOAT_EQ(column->Size().x, 12 + narrow + 12);
    EXPECT_FLOAT_EQ(column->Size().y, 12 + 80 + 8 + 30 + 12);

    number->SetText("99999");
    Frames(1);
    EXPECT_GT(pill->Size().x, narrow + 100);
    EXPECT_FLOAT_EQ(column->Size().x, 12 + pill->Size().x + 12);

    footer->SetVisible(false);
    Frames(1);
    EXPECT_FLOAT_EQ(column->Size().y, 12 + 80 + 12);
}

TEST_F(LayoutGroupTest, GroupOnAStretchedNodeRebuildsWhenTheWindowChanges) {
    Canvas* canvas = Ui::CreateCanvas("Ui");
    RectNode* bar = Ui::CreateNode("Bar", canvas->Node());
    bar->Stretch(0, 0, 0, 1800);  // the top 120 units, as wide as the canvas
    auto* row = bar->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    row->SetChildAlignment(UiAlign::Right);
    RectNode* last = Ui::CreateNode("Last", bar);
    last->SetSize({100, 100});
    Frames(1);
    EXPECT_FLOAT_EQ(last->ScreenRect().XMax, 1080);

    Screen::ReportSize(1280, 720, false);  // the canvas becomes 3413 units wide
    Frames(1);
    EXPECT_NEAR(last->ScreenRect().XMax, 1280, 0.01f);
}

}  // namespace
}  // namespace cubeisles::test
