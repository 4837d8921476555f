// The economy's popups drawn by GL ES 3 into an offscreen framebuffer over a stand-in of the world, with
// the shipped skin catalogue: the loot box shut, the loot box revealed on its first-time skin, and the
// prize machine with one box opened. The pictures go to /tmp/economy-*.png for a person to look at; the
// checks read the colours where the parts are, and that the revealed skin's thumbnail is what is drawn.

#include <cstdlib>
#include <string>

#include "game/economy/Customizations.h"
#include "game/economy/LootboxController.h"
#include "game/economy/SkinCatalogue.h"
#include "game/screens/LootBoxPopup.h"
#include "game/screens/PrizeMachinePopup.h"
#include "game/screens/UIController.h"
#include "platform/render/Image.h"
#include "platform/ui/OffscreenGlSurface.h"
#include "platform/ui/UiStyle.h"
#include "support/ChildProcess.h"
#include "support/ScreensFixture.h"
#include "support/UiPicture.h"

namespace cubeisles::test {
namespace {

constexpr int kSkip = 77;

bool Near(Rgba8 a, Rgba8 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
Rgba8 Of(Color c) {
    auto byte = [](float v) { return static_cast<std::uint8_t>(v * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), 255};
}

class EconomyScreenshotTest : public ScreensFixture {
protected:
    std::string RenderAndCheck(int& exitCode) {
        std::string failures;
        auto fail = [&](const std::string& what) { failures += what + "\n"; };
        std::string why;
        auto surface = OffscreenGlSurface::Create(540, 960, &why);
        if (!surface) {
            exitCode = kSkip;
            return "no GL ES 3 surface: " + why;
        }
        UiRenderer::Instance().SetBackend(nullptr);
        const Subscription clear = Engine::Loop().DrawStage.Subscribe([&] {
            surface->Clear(Color{0, 0, 0, 1});
        });
        AddUiBackdrop(120);
        LaunchScreens();
        GameConfig::Instance().CustomizationsEnabled.Value = true;
        GameConfig::Instance().PrizeMachineEnabled.Value = true;
        std::shared_ptr<const SkinCatalogue> catalogue = LoadSkinCatalogue(CUBEISLES_SOURCE_DIR "/content");
        if (!catalogue) return "the shipped skin catalogue does not load";
        Customizations economy(catalogue);
        economy.Create(true, true);
        economy.InitializeLootBoxes();
        PlayerData::Instance().SetCrystals(1250);

        // --- the loot box, shut: white card, magenta gift box, magenta video button ---
        UIController::OpenLootboxPopup(40);
        Seconds(1);
        const Image shut = surface->ReadPixels();
        shut.SavePng("/tmp/economy-lootbox-shut.png");
        auto* box = dynamic_cast<LootBoxPopup*>(Nav::Popup()->ActivePopupView());
        if (!box) return "no loot box popup";
        const UiRect card = box->GetGameObject()->FindChild("Card")->GetComponent<RectNode>()->ScreenRect();
        const Rgba8 margin = PixelAt(shut, {card.XMin + 14, (card.YMin + card.YMax) / 2});
        if (!IsWhite(margin)) fail("the loot box card is not white: " + Describe(margin));
        GameObject* gift = box->_giftBox.Get();
        const Rgba8 body =
            PixelAt(shut, gift->FindChild("Body")->GetComponent<RectNode>()->ScreenPoint({0.2f, 0.5f}));
        if (!IsMagenta(body)) fail("the gift box is not magenta: " + Describe(body));
        const Rgba8 open = PixelAt(shut, box->_adButtonsContainer.Get()
                                             ->GetGameObject()
                                             ->FindChild("OpenButton")
                                             ->GetComponent<RectNode>()
                                             ->ScreenPoint({0.85f, 0.6f}));
        if (!IsMagenta(open)) fail("the open button is not magenta: " + Describe(open));

        // --- revealed: the first-time skin's thumbnail on the stage, the collect button green ---
        const CustomizationItem* skin = box->Reward().Skin;
        if (!skin) return failures + "the first loot box holds no skin";
        box->OpenLootBox();
        Seconds(1.8f);
        const Image revealed = surface->ReadPixels();
        revealed.SavePng("/tmp/economy-lootbox-revealed.png");
        if (box->State() != LootBoxPopup::ContainerState::Revealed) fail("the loot box is not revealed");
        const Image thumbnail = Image::LoadPng((catalogue->Folder / skin->Thumbnail()).string());
        RectNode* picture = ScreenWidgets::NodeOf(box->_skinRewardImage.Get());
        if (thumbnail.Width() == 0) {
            fail("the thumbnail does not load");
        } else {
            // A grid over the ball: all points but one show the thumbnail's colour there, which neither
            // the grey stand-in nor the skin's flat colour does (at four points or more the thumbnail
            // is far from its flat colour).
            int matching = 0, flat = 0, points = 0;
            const Rgba8 plain = Of(skin->Color());
            for (float y = 0.3f; y < 0.75f; y += 0.1f)
                for (float x = 0.3f; x < 0.75f; x += 0.1f) {
                    const Rgba8 shown = PixelAt(revealed, picture->ScreenPoint({x, y}));
                    const Rgba8 wanted =
                        thumbnail.At(static_cast<int>(x * static_cast<float>(thumbnail.Width())),
                                     static_cast<int>((1 - y) * static_cast<float>(thumbnail.Height())));
                    ++points;
                    if (Near(shown, wanted, 40)) ++matching;
                    if (Near(wanted, plain, 40)) ++flat;
                }
            if (matching < points - 1)
                fail("the revealed picture is not the skin's thumbnail (" + std::to_string(matching) +
                     " of " + std::to_string(points) + " points)");
            if (points - flat < 4) fail("the check cannot tell the thumbnail from a flat colour");
        }
        const Rgba8 collect =
            PixelAt(revealed, ScreenWidgets::NodeOf(box->_okButton.Get())->ScreenPoint({0.85f, 0.6f}));
        if (!(collect.g > collect.r + 60 && collect.g > collect.b + 40))
            fail("the collect button is not green: " + Describe(collect));
        box->OnOkClicked();
        Seconds(0.6f);

        // --- the prize machine: lilac boxes on the white card, one opened on a crystal prize ---
        PlayerData::Instance().SetLootBoxKeys(3);
        UIController::OpenPrizeMachinePopup();
        Seconds(1.0f);
        auto* machine = dynamic_cast<PrizeMachinePopup*>(Nav::Popup()->ActivePopupView());
        if (!machine) return failures + "no prize machine popup";
        machine->_items[4].Get()->OnTapped();
        Seconds(0.8f);
        const Image prizes = surface->ReadPixels();
        prizes.SavePng("/tmp/economy-prizemachine.png");
        const Rgba8 lilac = Of(Color::Hex(0xF1ECFF));
        for (int i : {0, 8}) {
            RectNode* face =
                machine->_items[static_cast<std::size_t>(i)].Get()->GetGameObject()->GetComponent<RectNode>();
            const Rgba8 shown = PixelAt(prizes, face->ScreenPoint({0.15f, 0.8f}));
            if (!Near(shown, lilac, 20))
                fail("box " + std::to_string(i) + " is not lilac: " + Describe(shown));
        }
        RectNode* opened = machine->_items[4].Get()->GetGameObject()->GetComponent<RectNode>();
        const Rgba8 gem = PixelAt(prizes, opened->ScreenPoint({0.5f, 0.62f}));
        if (!(gem.b > gem.r + 60 && gem.b > gem.g + 20))
            fail("the opened box shows no blue crystal: " + Describe(gem));

        Engine::Reset();
        exitCode = failures.empty() ? 0 : 1;
        return failures;
    }
};

TEST_F(EconomyScreenshotTest, LootBoxAndPrizeMachineAreOnScreen) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY (the test script runs this under Xvfb)";
    const ChildResult child = RunInChild([this](int& code) { return RenderAndCheck(code); });
    ASSERT_TRUE(child.Exited) << "the rendering child crashed\n" << child.Report;
    if (child.Code == kSkip) GTEST_SKIP() << child.Report;
    EXPECT_EQ(child.Code, 0) << child.Report;
}

}  // namespace
}  // namespace cubeisles::test
