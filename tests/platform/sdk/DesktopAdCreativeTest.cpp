// The stand-in ads' app icon: a banner repaints the icon it shows for the next creative, and the
// repainted icon must be the one that creative's own icon is.

#include <gtest/gtest.h>

#include "platform/sdk/DesktopAdCreative.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "support/EngineTest.h"

using namespace cubeisles;

namespace {

class DesktopAdCreativeTest : public cubeisles::test::EngineTest {};

void ExpectSameColour(Color a, Color b) {
    EXPECT_FLOAT_EQ(a.r, b.r);
    EXPECT_FLOAT_EQ(a.g, b.g);
    EXPECT_FLOAT_EQ(a.b, b.b);
    EXPECT_FLOAT_EQ(a.a, b.a);
}

// Compares two icons image by image, the icon first and then its cubes in order.
void ExpectSameIcon(RectNode* built, RectNode* repainted) {
    std::vector<GameObject*> left{built->GetGameObject()}, right{repainted->GetGameObject()};
    for (GameObject* c = left[0]->FirstChild(); c; c = c->NextSibling()) left.push_back(c);
    for (GameObject* c = right[0]->FirstChild(); c; c = c->NextSibling()) right.push_back(c);
    ASSERT_EQ(left.size(), right.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const UiImage* a = left[i]->GetComponent<UiImage>();
        const UiImage* b = right[i]->GetComponent<UiImage>();
        ASSERT_TRUE(a && b);
        ExpectSameColour(a->GetColor(), b->GetColor());
        ExpectSameColour(a->BottomColor(), b->BottomColor());
        ExpectSameColour(a->BottomEdgeColor(), b->BottomEdgeColor());
        EXPECT_FLOAT_EQ(a->BottomEdgeHeight(), b->BottomEdgeHeight());
        EXPECT_FLOAT_EQ(a->CornerRadius(), b->CornerRadius());
        const RectNode* na = left[i]->GetComponent<RectNode>();
        const RectNode* nb = right[i]->GetComponent<RectNode>();
        EXPECT_EQ(na->Size().x, nb->Size().x);
        EXPECT_EQ(na->Position().x, nb->Position().x);
        EXPECT_EQ(na->Position().y, nb->Position().y);
    }
}

TEST_F(DesktopAdCreativeTest, AnIconRepaintedForAnotherCreativeIsThatCreativesIcon) {
    ASSERT_GE(DesktopAdCreative::Count(), 2);
    RectNode* root = Ui::CreateNode("Root", nullptr);
    for (int from = 0; from < DesktopAdCreative::Count(); ++from) {
        const int to = (from + 1) % DesktopAdCreative::Count();
        SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
        RectNode* built = DesktopAdCreative::BuildIcon(DesktopAdCreative::Get(to), root, 90);
        RectNode* repainted = DesktopAdCreative::BuildIcon(DesktopAdCreative::Get(from), root, 90);
        ASSERT_TRUE(DesktopAdCreative::PaintIcon(DesktopAdCreative::Get(to), repainted));
        ExpectSameIcon(built, repainted);
    }
    // What is not such an icon is left alone.
    EXPECT_FALSE(DesktopAdCreative::PaintIcon(DesktopAdCreative::Get(0), Ui::CreateNode("Plain", root)));
    EXPECT_FALSE(DesktopAdCreative::PaintIcon(DesktopAdCreative::Get(0), nullptr));
}

}  // namespace
