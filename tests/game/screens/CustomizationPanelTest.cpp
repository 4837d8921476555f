// The skin shop in the game scene as the program builds it, driven by pointer presses: the HUD's button
// opens it in the layout the switches ask for; a spin started by a press hops its highlight for 1.65 s
// with every tap blocked, then charges, unlocks and selects; a swipe turns to the prize page in 0.3 s;
// the gift video pays 300 crystals; a selection on one page shows on the other; the page it opens on
// follows catalogue membership; and a spin that ends after the shop closed leaves the closed views alone.
//
// The catalogue numbers its skins from 21 (roulette 21-28, prize machine 31-37), so that a page rule
// comparing ids with the number of roulette tiles would open the wrong page.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ads/QorAd.h"
#include "ads/RewardedVideoButtonBehaviour.h"
#include "game/economy/CustomizableObject.h"
#include "game/economy/Customizations.h"
#include "game/screens/CrystalAmountElement.h"
#include "game/screens/CustomizationPanel.h"
#include "game/screens/CustomizationScrollElement.h"
#include "game/screens/GameCustomizationItemElement.h"
#include "game/screens/ObjectPreview3DBehaviour.h"
#include "game/screens/RouletteSpin.h"
#include "game/screens/SkinGridView.h"
#include "platform/desktop/PointerInput.h"
#include "platform/render/SphereRenderer.h"
#include "platform/sdk/DesktopFullScreenAd.h"
#include "platform/ui/Button.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/PreviewCamera.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiText.h"
#include "support/GameFixture.h"

namespace cubeisles::test {
namespace {

// Builds a catalogue of 15 skins as JSON text, each entry with its own id, pictures and a colour.
// The eight roulette ids and seven prize ids listed here must match the role lists at the end, and
// 21 is the default skin that the tests expect to be owned and worn at the start.
std::string Catalogue() {
    const char* colours[] = {"#FF3D7F", "#E8323C", "#2F6BE0", "#3DBE6A",
                             "#FF7A3D", "#2B2F45", "#FFC93C", "#FF66C4"};
    std::string skins;
    int n = 0;
    for (int id : {21, 22, 23, 24, 25, 26, 27, 28, 31, 32, 33, 34, 35, 36, 37}) {
        const std::string i = std::to_string(id);
        // The comma goes before each entry but the first, since JSON allows none after the last.
        // Colours repeat after eight: the ninth skin, 31, has n = 8 and takes colour 0 again.
        skins += std::string(n ? ",\n" : "") + R"({"id": )" + i + R"(, "weight": 1, "thumbnail": "thumbs/)" +
                 i + R"(.png", "texture": "textures/)" + i + R"(.png", "color": ")" + colours[n % 8] + "\"}";
        ++n;
    }
    return "{\"skins\": [" + skins +
           R"(], "defaultSkin": 21, "rouletteSkins": [21, 22, 23, 24, 25, 26, 27, 28],
           "prizeMachineSkins": [31, 32, 33, 34, 35, 36, 37], "prizeMachineInitialBall": 31,
           "lootableCoins": [{"coin": 40, "weight": 1}], "lootableBalls": [{"skin": 22}],
           "firstTimeLoot": {"skin": 22}})";
}

// Drives the shop through the same pointer route as a player. The usual order is Launch, then
// OpenFromHud, whose result is checked for null before use.
class CustomizationPanelTest : public GameFixture {
protected:
    void Launch(bool prizeMachine) {
        SkinCatalogueJson = Catalogue();
        StoredRemoteSettings = prizeMachine ? R"({"customizationEnabled": true, "pmEnabled": true})"
                                            : R"({"customizationEnabled": true})";
        // As the program's start-up does: presses reach the UI first.
        PointerInput::Instance().SetRouter(&UiInput::Route);
        // The catalogue, the stored switches and the pointer route have to be set by now, because
        // the game starts here.
        LaunchGame();
    }
    void TearDown() override {
        // The pointer input is a single shared instance, so the route is taken out before the game
        // it leads into is torn down.
        PointerInput::Instance().SetRouter(nullptr);
        GameFixture::TearDown();
    }

    // Null when some other panel is showing, which lets the tests use it both to wait for the shop
    // and to check that it is still open.
    static CustomizationPanel* Shop() {
        return dynamic_cast<CustomizationPanel*>(Nav::Panel()->ActivePanelView());
    }
    static Vector2 At(const Component* c) {
        return c->GetGameObject()->GetComponent<RectNode>()->ScreenPoint();
    }
    /// A press and a release one frame apart, as a finger does.
    void Tap(Vector2 at) {
        PointerInput::Instance().Press(at);
        Frames(1);
        PointerInput::Instance().Release(at);
        Frames(1);
    }
    /// Opens the shop with the HUD's button.
    CustomizationPanel* OpenFromHud() {
        EXPECT_TRUE(
            RunUntil([] { return Hud() && Hud()->_skinButtonContainer.Get()->ActiveInHierarchy(); }, 3))
            << "the HUD offers the shop at the start of a level";
        Tap(At(Hud()->_skinButtonContainer.Get()->GetComponentInChildren<Button>()));
        // A shop that does not open within 2 s puts the game's log into the failure message. The
        // function still returns null then, so callers assert on the result.
        if (!RunUntil([] { return Shop() != nullptr; }, 2)) {
            std::string log;
            for (const auto& e : Logged) log += e.Text + "\n";
            ADD_FAILURE() << "the shop did not open\n" << log;
        }
        Frames(2);
        return Shop();
    }
    // Null when no tile shows that id. Callers dereference the result, so they ask only for ids
    // that belong to the grid they pass.
    static GameCustomizationItemElement* TileOf(SkinGridView* grid, int id) {
        for (int i = 0; i < grid->TileCount(); ++i)
            if (GameCustomizationItemElement* tile = grid->Tile(i); tile && tile->ItemId() == id) return tile;
        return nullptr;
    }
    // Returns a list and not one id, so a test can tell no selection, one selection and two tiles
    // selected at once apart.
    static std::vector<int> SelectedIds(SkinGridView* grid) {
        std::vector<int> ids;
        for (int i = 0; i < grid->TileCount(); ++i)
            if (GameCustomizationItemElement* tile = grid->Tile(i); tile && tile->IsSelected())
                ids.push_back(tile->ItemId());
        return ids;
    }
    static PlayerData& Record() { return PlayerData::Instance(); }
};

class CustomizationPanelLayoutTest : public CustomizationPanelTest,
                                     public ::testing::WithParamInterface<bool> {};

TEST_P(CustomizationPanelLayoutTest, TheHudButtonOpensTheLayoutOfTheSwitchesAndBackReturns) {
    const bool prizeMachine = GetParam();
    Launch(prizeMachine);
    CustomizationPanel* shop = OpenFromHud();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->_tabsContainer.Get()->ActiveSelf(), prizeMachine);
    EXPECT_EQ(shop->_rouletteOnlyContainer.Get()->ActiveSelf(), !prizeMachine);
    SkinGridView* roulette = shop->RouletteView();
    ASSERT_EQ(roulette->Entries().size(), 8u);
    EXPECT_FALSE(roulette->Tile(8)->GetGameObject()->ActiveSelf()) << "the ninth slot has no skin";
    EXPECT_EQ(SelectedIds(roulette), std::vector<int>{21});
    EXPECT_TRUE(TileOf(roulette, 21)->IsUnlocked());
    EXPECT_EQ(shop->PriceText()->Text(), "250") << "one roulette skin owned";
    EXPECT_TRUE(shop->UnlockButton()->GetGameObject()->ActiveInHierarchy());
    EXPECT_FALSE(shop->UnlockButton()->Interactable()) << "no crystals yet";
    if (prizeMachine) {
        EXPECT_EQ(shop->_prizesView.Get()->Entries().size(), 7u);
        EXPECT_EQ(shop->_scrollElement.Get()->Page(), 0) << "skin 21 is a roulette skin, though above 9";
    }
    // The live preview: its stage is up only while the shop is open, its ball wears the selection.
    GameObject* stage = shop->_preview.Get()->GetGameObject();
    EXPECT_TRUE(stage->ActiveSelf());
    auto* ball = stage->FindChild("PreviewBall")->GetComponent<CustomizableObject>();
    EXPECT_EQ(ball->WornId(), 21);
    // The camera is looked up with true so that it is still found after the stage has been
    // switched off.
    const int renders = stage->GetComponentInChildren<PreviewCamera>(true)->RenderCount();
    Tap(At(shop->_backButton.Get()));
    EXPECT_TRUE(RunUntil([] { return Hud() != nullptr; }, 2));
    EXPECT_FALSE(stage->ActiveSelf());
    const int closed = stage->GetComponentInChildren<PreviewCamera>(true)->RenderCount();
    // At least, not equal: the shop may still draw a few pictures between the first count and its
    // closing. The second count is the one that must stand still for the next half second.
    EXPECT_GE(closed, renders);
    Seconds(0.5f);
    EXPECT_EQ(stage->GetComponentInChildren<PreviewCamera>(true)->RenderCount(), closed)
        << "no picture is made while the shop is closed";
}

INSTANTIATE_TEST_SUITE_P(Layouts, CustomizationPanelLayoutTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "WithPrizeMachine" : "RouletteOnly";
                         });

TEST_F(CustomizationPanelTest, ASpinByAPressUnlocksAndSelectsInItsTimeWhileTapsAreBlocked) {
    Launch(false);
    // Exactly the price of the first spin, so the spin leaves 0 and the next one, at 500, cannot
    // be paid.
    Record().SetCrystals(250);
    CustomizationPanel* shop = OpenFromHud();
    ASSERT_NE(shop, nullptr);
    SkinGridView* grid = shop->RouletteView();
    ASSERT_TRUE(shop->UnlockButton()->Interactable());
    const Vector2 back = At(shop->_backButton.Get());
    const Vector2 owned = At(TileOf(grid, 21));

    Tap(At(shop->UnlockButton()));
    ASSERT_TRUE(RouletteSpin::IsSpinning());
    EXPECT_TRUE(shop->InputBlocked()) << "covered from the press on";
    Frames(1);
    const double firstHop = Time::GameTime();
    EXPECT_TRUE(SelectedIds(grid).empty()) << "nothing is selected while the roulette turns";
    // Through the spin: every highlighted tile is a locked one drawn at 1.1, never twice running; taps on
    // the back button and on the owned tile do nothing.
    std::vector<int> hops;
    int taps = 0;
    // The limit of 3 s ends the loop if the spin never does, so the test fails on its time instead
    // of hanging.
    while (RouletteSpin::IsSpinning() && Time::GameTime() - firstHop < 3) {
        for (int i = 0; i < grid->TileCount(); ++i) {
            GameCustomizationItemElement* tile = grid->Tile(i);
            if (!tile->GetGameObject()->ActiveSelf()) continue;
            if (!tile->IsHighlighted()) {
                EXPECT_FLOAT_EQ(tile->Node()->Scale().x, 1.0f);
                continue;
            }
            EXPECT_FALSE(tile->IsUnlocked());
            EXPECT_FLOAT_EQ(tile->Node()->Scale().x, GameCustomizationItemElement::HighlightScale);
            // A hop lasts many frames, so a tile is noted only when it differs from the last one.
            // Two hops running on one tile would merge into one entry, and the count of six below
            // would come out short.
            if (hops.empty() || hops.back() != tile->ItemId()) hops.push_back(tile->ItemId());
        }
        // Each tenth pass taps instead of just waiting: pass 10 gives 1, which is odd, and taps
        // the back button; pass 20 gives 2 and taps the owned tile. Tap itself runs two frames, so
        // time moves on either way.
        if (++taps % 10 == 0)
            Tap((taps / 10) % 2 ? back : owned);
        else
            Frames(1);
    }
    // 3 x 0.2 + 3 x 0.35 = 1.65. The margin of 0.05 s allows for an end that is noticed only on a
    // whole frame or after a two-frame tap.
    EXPECT_NEAR(Time::GameTime() - firstHop, 1.65, 0.05) << "six hops: three of 0.2 s, three of 0.35 s";
    EXPECT_EQ(hops.size(), 6u);
    EXPECT_EQ(Shop(), shop) << "the back button was covered";
    Frames(1);
    EXPECT_FALSE(shop->InputBlocked());
    EXPECT_EQ(Record().Crystals(), 0);
    ASSERT_EQ(Record().UnlockedSkins().Count(), 2);
    // The winner is not fixed, so it is read from the record: the list holds 21 and then the new
    // skin, which was added last.
    const int won = Record().UnlockedSkins().Items().back();
    EXPECT_EQ(Record().SelectedItem(), won);
    EXPECT_EQ(SelectedIds(grid), std::vector<int>{won});
    EXPECT_TRUE(TileOf(grid, won)->IsUnlocked());
    EXPECT_EQ(shop->PriceText()->Text(), "500");
    EXPECT_FALSE(shop->UnlockButton()->Interactable());
}

TEST_F(CustomizationPanelTest, ASwipeLeftSnapsToThePrizePageInAThirdOfASecond) {
    Launch(true);
    CustomizationPanel* shop = OpenFromHud();
    ASSERT_NE(shop, nullptr);
    CustomizationScrollElement* scroll = shop->_scrollElement.Get();
    PagedScrollView* pager = scroll->Pager();
    const float width = pager->PageWidth();
    ASSERT_GT(width, 0);
    const Vector2 from = At(TileOf(shop->RouletteView(), 23));  // the middle tile
    PointerInput::Instance().Press(from);
    Frames(1);
    // Six steps of 20 carry the finger 120 to the left, one step a frame, so the pager sees a drag
    // and not a jump.
    for (int i = 1; i <= 6; ++i) {
        PointerInput::Instance().Move({from.x - 20.0f * static_cast<float>(i), from.y});
        Frames(1);
    }
    EXPECT_TRUE(scroll->_rightPoint.Get()->ActiveSelf()) << "heading for the second page";
    PointerInput::Instance().Release({from.x - 120, from.y});
    Frames(1);
    EXPECT_TRUE(scroll->_inputBlocker.Get()->ActiveSelf()) << "no presses while the page snaps";
    // 0.15 s is about half of the 0.3 s snap, so the content must lie strictly between the two
    // pages. Another 0.2 s makes 0.35 s and puts it past the end.
    Seconds(0.15f);
    const float halfway = pager->Content()->PositionX();
    EXPECT_LT(halfway, 0);
    EXPECT_GT(halfway, -width);
    Seconds(0.2f);
    // The content moves left as the page number rises: page 0 sits at 0 and page 1 at minus one
    // page width.
    EXPECT_FLOAT_EQ(pager->Content()->PositionX(), -width);
    EXPECT_EQ(scroll->Page(), 1);
    EXPECT_FALSE(scroll->_inputBlocker.Get()->ActiveSelf());
    EXPECT_FLOAT_EQ(scroll->_headers[1].Get()->Scale().x, 1.0f)
        << "the prize page's header popped and settled";
    EXPECT_FLOAT_EQ(scroll->_headers[0].Get()->Scale().x, 0.0f);
    EXPECT_EQ(Record().SelectedItem(), 21) << "the swipe pressed no tile";
    Tap(At(shop->_backButton.Get()));
    EXPECT_TRUE(RunUntil([] { return Hud() != nullptr; }, 2)) << "presses work again after the swipe";
}

TEST_F(CustomizationPanelTest, ASelectionOnThePrizePageShowsOnTheRoulettePageAndPicksTheOpeningPage) {
    Launch(true);
    // Unlocks 33 through the controller, so no spin or crystals are needed. It happens before the
    // shop opens, while 32 stays locked for comparison.
    Customizations::Current()->GetController()->UnlockItem(
        *Customizations::Current()->GetController()->GetItem(33));
    CustomizationPanel* shop = OpenFromHud();
    ASSERT_NE(shop, nullptr);
    SkinGridView* roulette = shop->RouletteView();
    SkinGridView* prizes = shop->_prizesView.Get();
    // Goes to the prize page without a swipe; the taps below need its tiles on screen, hence the
    // page change and a frame before them.
    shop->_scrollElement.Get()->ShowPage(1);
    Frames(1);
    Tap(At(TileOf(prizes, 32)));
    EXPECT_EQ(Record().SelectedItem(), 21) << "a locked skin is not worn";
    Tap(At(TileOf(prizes, 33)));
    EXPECT_EQ(Record().SelectedItem(), 33);
    EXPECT_EQ(SelectedIds(prizes), std::vector<int>{33});
    EXPECT_EQ(shop->_preview.Get()
                  ->GetGameObject()
                  ->FindChild("PreviewBall")
                  ->GetComponent<CustomizableObject>()
                  ->WornId(),
              33)
        << "the preview ball wears it at once";
    EXPECT_TRUE(SelectedIds(roulette).empty()) << "the roulette page shows the new selection too";

    // Back and in again: the shop opens on the page of the skin worn.
    Tap(At(shop->_backButton.Get()));
    ASSERT_TRUE(RunUntil([] { return Hud() != nullptr; }, 2));
    shop = OpenFromHud();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->_scrollElement.Get()->Page(), 1);
    shop->_scrollElement.Get()->ShowPage(0);
    Frames(1);
    Tap(At(TileOf(shop->RouletteView(), 21)));
    EXPECT_EQ(Record().SelectedItem(), 21);
    EXPECT_TRUE(SelectedIds(shop->_prizesView.Get()).empty());
}

TEST_F(CustomizationPanelTest, TheGiftVideoPaysThreeHundredCrystals) {
    Launch(false);
    Record().SetCrystals(100);
    // The game started offline; the network comes back, and with it the videos.
    Reachability::SetOverride([] { return NetworkReachability::ReachableViaLocalAreaNetwork; });
    InternetConnectionController::SetHasConnection(true);
    CustomizationPanel* shop = OpenFromHud();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(RunUntil(
        [] { return QorAd::Instance() && QorAd::Instance()->IsRewardedVideoReady(QorAd::DefaultKey); }, 15));
    EXPECT_FALSE(shop->UnlockButton()->Interactable());
    Tap(At(shop->GiftButton()));
    ASSERT_TRUE(RunUntil([&] { return Net().ShownAd() != nullptr; }, 2)) << "the press shows the video";
    // The video runs for 10.5 s before it is closed, because the reward is expected for a watched
    // video.
    Seconds(10.5f);
    Net().ShownAd()->CloseButton()->Click();
    ASSERT_TRUE(RunUntil([] { return PlayerData::Instance().Crystals() == 400; }, 2));
    // 100 + 300 = 400. The extra 3 s give a second payment time to show up, and the on-screen
    // counter time to reach its final number.
    Seconds(3);
    EXPECT_EQ(Record().Crystals(), 400) << "paid once";
    EXPECT_EQ(shop->_crystalAmountElement.Get()->QorNumber().Current(), 400) << "the counter counted up";
    EXPECT_TRUE(shop->UnlockButton()->Interactable()) << "400 pays a spin of 250";
}

TEST_F(CustomizationPanelTest, ASpinThatEndsAfterTheShopClosedLeavesTheClosedViewsAlone) {
    Launch(false);
    Record().SetCrystals(250);
    CustomizationPanel* shop = OpenFromHud();
    ASSERT_NE(shop, nullptr);
    SkinGridView* grid = shop->RouletteView();
    Tap(At(shop->UnlockButton()));
    ASSERT_TRUE(RouletteSpin::IsSpinning());
    // 0.3 s is well inside the 1.65 s of a spin, so the shop closes with hops still to come.
    Seconds(0.3f);
    // Something else takes the screen mid-spin (a covered back button cannot).
    shop->Params()->ClosePanel();
    ASSERT_TRUE(RunUntil([] { return Hud() != nullptr; }, 2));
    // Counted only after the shop has gone, so showings caused by closing do not matter; the spin
    // then runs on without its panel.
    const int shows = grid->ShowCount();
    ASSERT_TRUE(RunUntil([] { return !RouletteSpin::IsSpinning(); }, 3));
    Frames(2);
    EXPECT_EQ(grid->ShowCount(), shows) << "the closed shop's grid was not touched";
    // The outcome does not depend on the open shop: the price is charged, and the skin unlocked
    // and selected, in the record.
    EXPECT_EQ(Record().Crystals(), 0);
    ASSERT_EQ(Record().UnlockedSkins().Count(), 2);
    const int won = Record().UnlockedSkins().Items().back();
    EXPECT_EQ(Record().SelectedItem(), won);
    // Opened anew, the shop must show its marks and price from the record and must not keep the
    // input cover of the interrupted spin.
    shop = OpenFromHud();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(SelectedIds(shop->RouletteView()), std::vector<int>{won});
    EXPECT_EQ(shop->PriceText()->Text(), "500");
    EXPECT_FALSE(shop->InputBlocked());
}

TEST_F(CustomizationPanelTest, AnObjectMadeBeforeTheEconomyWearsTheSelectionOnceItIsReady) {
    SkinCatalogueJson = Catalogue();
    StoredRemoteSettings = R"({"customizationEnabled": true})";
    // Launch is not used here because the object must exist between building the scene and the
    // economy being ready.
    BuildScene();
    GameObject* object = GameObject::Create("EarlyBall");
    object->AddComponent<SphereRenderer>();
    auto* early = object->AddComponent<CustomizableObject>();
    Frames(1);
    EXPECT_EQ(early->WornId(), -1) << "nothing to wear before the economy exists";
    RunUntilReady();
    Frames(3);
    EXPECT_TRUE(early->Following());
    EXPECT_EQ(early->WornId(), 21);
    Customizations::Controller* skins = Customizations::Current()->GetController();
    // Unlocking comes before selecting, since a locked skin is not worn. No frame passes before
    // the check, so the change must arrive within SelectItem itself.
    skins->UnlockItem(*skins->GetItem(25));
    skins->SelectItem(*skins->GetItem(25));
    EXPECT_EQ(early->WornId(), 25) << "a new selection re-skins it at once";
}

}  // namespace
}  // namespace cubeisles::test
