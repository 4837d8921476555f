/*
 * Builds the skin shop and keeps it in step with two observable models, the roulette and the prize
 * items. Build lays out two variants side by side, one with two pages and one with the roulette
 * alone; Open shows one of them according to its params, draws the models and subscribes to them.
 * A push on either model redraws its own grid and rebuilds the other model, with that model's
 * subscription lifted so the two do not call each other in circles. Release undoes an opening and
 * runs before the next one, on closing and on destruction. Presses run actions taken from the
 * params and models.
 */
#include "game/screens/CustomizationPanel.h"

#include <algorithm>
#include <string>

#include "ads/RewardedVideoButtonBehaviour.h"
#include "data/PlayerData.h"
#include "game/economy/CustomizableObject.h"
#include "game/economy/Customizations.h"
#include "game/screens/CrystalAmountElement.h"
#include "game/screens/CustomizationScrollElement.h"
#include "game/screens/MovingCrystalAnimator.h"
#include "game/screens/ObjectPreview3DBehaviour.h"
#include "game/screens/RouletteSpin.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/SelectedCustomizationPreviewElement.h"
#include "game/screens/SkinGridView.h"
#include "game/screens/TurntableBehaviour.h"
#include "game/screens/UIController.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/SphereRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/PreviewCamera.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {
namespace {

using W = ScreenWidgets;

// Measured from the middle of a 1920-unit-high layout, where 960 is the top edge, so the title
// stands level with the back button and the balance, which hang from the top at -SafeMargin - 70.
constexpr float kTopRowY = 960 - UiStyle::SafeMargin - 70;
constexpr float kPreviewY = 560;
constexpr float kPreviewSize = 330;
constexpr Vector2 kPagesSize{1000, 900};
constexpr float kPagesY = -70;
// Just under the pages: -70 - 450 - 40 = -560. The buttons are 170 high around -700, so their top
// edge at -615 stays clear of the dots.
constexpr float kPointsY = kPagesY - kPagesSize.y / 2 - 40;
constexpr float kButtonsY = -700;
constexpr Vector2 kSpinSize{470, 170};
constexpr Vector2 kGiftSize{450, 170};
constexpr Color kBackTop = Color::Hex(0x8E7CF0);
constexpr Color kBackBottom = Color::Hex(0xF3C6E8);
constexpr Color kPageFace = Color{1, 1, 1, 0.16f};
// The preview's own small stage, far below the islands where no game camera looks.
constexpr Vector3 kPreviewStage{0, -400, 0};
constexpr int kPreviewPixels = 384;

/// A page's heading: a gold ribbon with white letters.
RectNode* Header(RectNode* parent, const std::string& name, const std::string& text) {
    UiImage* ribbon = Ui::CreateImage(name, parent, UiStyle::Gold, {560, 96});
    ribbon->SetPill();
    ribbon->SetBottomEdge(10, UiStyle::GoldEdge);
    ribbon->SetShadow(UiStyle::Shadow, {0, -8}, 12);
    UiText* label = W::WorldText(W::NodeOf(ribbon), "Label", text, 60);
    label->SetLetterSpacing(3);
    RectNode* node = W::NodeOf(ribbon);
    // Hung from the top middle of the page: with its centre 56 below the edge and half its height
    // 48, the ribbon starts 8 units down.
    node->SetAnchor({0.5f, 1});
    node->SetPosition({0, -56});
    return node;
}

/// The spin pill: "SPIN", then a gem and the price.
Button* SpinButton(RectNode* parent, const std::string& name, UiText** price) {
    Button* spin = W::GreenPill(parent, name, "SPIN", kSpinSize);
    RectNode* node = W::NodeOf(spin);
    // The label keeps to the left part of the pill: the inset of 470 × 0.48 = 225.6 leaves the
    // rest to the gem and the price.
    if (UiText* label = Ui::ButtonLabel(*spin)) W::NodeOf(label)->Stretch(30, 6, kSpinSize.x * 0.48f, 0);
    RectNode* gem = W::Gem(node, 76);
    gem->SetAnchor({0.5f, 0.5f});
    gem->SetPosition({30, 8});
    UiText* text = Ui::CreateText("Price", node, "0", 62, UiStyle::TextWhite, UiAlign::Left);
    UiStyle::OverWorld(*text);
    RectNode* textNode = W::NodeOf(text);
    textNode->SetAnchor({0.5f, 0.5f});
    // Pivoted at its left edge, so the price starts at x = 72 beside the gem however many digits
    // it has.
    textNode->SetPivot({0, 0.5f});
    textNode->SetSize({160, 80});
    textNode->SetPosition({72, 8});
    *price = text;
    return spin;
}

/// The gift pill: a video for the crystal gift.
RewardedVideoButtonBehaviour* GiftPill(RectNode* parent, const std::string& name) {
    Button* gift = W::RewardedPill(parent, name, "+300", kGiftSize);
    RectNode* gem = W::Gem(W::NodeOf(gift), 70);
    gem->SetAnchor({1, 0.5f});
    gem->SetPosition({-70, 8});
    // The left inset is 170 × 0.86 = 146.2; the 110 on the right keeps the text off the gem, which
    // is centred 70 from that edge.
    if (UiText* label = Ui::ButtonLabel(*gift)) W::NodeOf(label)->Stretch(kGiftSize.y * 0.86f, 0, 110, 0);
    auto* video = gift->GetGameObject()->AddComponent<RewardedVideoButtonBehaviour>();
    video->SetRewardedVideoSource("CustomizationCrystals");
    return video;
}

}  // namespace

// Points a copied panel's references at the copy's own parts. A new wired member needs its line
// here too, or the copy would go on working with the part of the panel it was copied from.
void CustomizationPanel::RemapReferences(const ReferenceMap& copies) {
    PanelView::RemapReferences(copies);
    copies.Remap(_randomUnlockPriceText);
    copies.Remap(_randomUnlockPriceTextNoPrizeMachine);
    copies.Remap(_inputBlockers);
    copies.Remap(_crystalRewardButton);
    copies.Remap(_crystalRewardButtonOnlyRoulette);
    copies.Remap(_crystalAmountElement);
    copies.Remap(_crystalParticlePrefab);
    copies.Remap(_targetCoinIcon);
    copies.Remap(_unlockRandomButton);
    copies.Remap(_unlockRandomOnOnlyRouletteButton);
    copies.Remap(_tabsContainer);
    copies.Remap(_rouletteOnlyContainer);
    copies.Remap(_rouletteView);
    copies.Remap(_rouletteOnlyView);
    copies.Remap(_prizesView);
    copies.Remap(_scrollElement);
    copies.Remap(_backButton);
    copies.Remap(_preview);
}

CustomizationPanel* CustomizationPanel::Build(RectNode* layer) {
    RectNode* root = Ui::CreateNode(CustomizationPanelParams::ContentTypeName, layer);
    root->Stretch();
    // Switched off before the component is added, so the whole layout is put together hidden.
    root->GetGameObject()->SetActive(false);
    auto* panel = root->GetGameObject()->AddComponent<CustomizationPanel>();
    // The click handlers below are subscribed for good, so they hold the panel weakly and do
    // nothing once it is gone.
    WeakRef<CustomizationPanel> self(panel);

    // Full screen: nothing of the world takes a press while the shop is open.
    Ui::CreateBlocker("Backdrop", root, Color{0, 0, 0, 0});
    UiImage* back = Ui::CreateImage("Background", root, kBackTop, {1080, 1920});
    back->SetGradient(kBackTop, kBackBottom);
    W::NodeOf(back)->Stretch(-200, -200, -200, -200);

    // --- top row: back, title, balance ---
    UiImage* backDisc = Ui::CreateImage("BackButton", root, UiStyle::CardWhite, {124, 124});
    backDisc->SetPill();
    backDisc->SetBottomEdge(10, Color::Hex(0xC9CFDC));
    RectNode* backNode = W::NodeOf(backDisc);
    backNode->SetAnchor({0, 1});
    // The disc is 124 wide, so a centre 62 past the margin puts its left edge exactly on the
    // margin. The balance does the same on the right with half of its 300.
    backNode->SetPosition({UiStyle::SafeMargin + 62, -UiStyle::SafeMargin - 70});
    // A chevron pointing left: its upper bar leans one way, its lower bar the other.
    for (float angle : {40.0f, -40.0f}) {
        UiImage* bar = Ui::CreateImage("Arrow", backNode, UiStyle::TextDark, {52, 16});
        bar->SetPill();
        RectNode* barNode = W::NodeOf(bar);
        barNode->SetRotation(angle);
        barNode->SetPosition({-4, angle > 0 ? 15.0f : -15.0f});
    }
    auto* backButton = backDisc->GetGameObject()->AddComponent<Button>();
    backButton->OnClick.SubscribeForever([self] {
        if (CustomizationPanel* p = self.Get()) p->OnBackButtonClick();
    });
    panel->_backButton = backButton;

    UiText* title = W::WorldText(root, "Title", "SKINS", 76);
    title->SetLetterSpacing(5);
    RectNode* titleNode = W::NodeOf(title);
    // Left of the middle: the balance on the right is wide.
    titleNode->SetPosition({-90, kTopRowY});

    CrystalAmountElement* balance = W::CrystalCounter(root, "Crystals", {300, 100}, false);
    RectNode* balanceNode = W::NodeOf(balance);
    balanceNode->SetAnchor({1, 1});
    balanceNode->SetPosition({-UiStyle::SafeMargin - 150, -UiStyle::SafeMargin - 70});
    panel->_crystalAmountElement = balance;
    panel->_targetCoinIcon = W::CounterGem(*balance);
    // A template, not an effect on show: SetCoinParticle makes a fresh copy of it for each gift.
    panel->_crystalParticlePrefab = W::CrystalFlightTemplate("CrystalFlight");

    // --- the worn skin, large ---
    UiImage* stage =
        Ui::CreateImage("Preview", root, Color{1, 1, 1, 0.28f}, {kPreviewSize + 60, kPreviewSize + 60});
    stage->SetPill();
    RectNode* stageNode = W::NodeOf(stage);
    stageNode->SetPosition({0, kPreviewY});
    UiImage* shadow =
        Ui::CreateImage("Shadow", stageNode, Color{0.2f, 0.1f, 0.4f, 0.25f}, {kPreviewSize * 0.8f, 40});
    shadow->SetPill();
    W::NodeOf(shadow)->SetPosition({0, -kPreviewSize / 2 - 4});
    UiImage* ball = Ui::CreateImage("SelectedSkin", stageNode, UiStyle::Grey, {kPreviewSize, kPreviewSize});
    ball->SetPill();
    ball->GetGameObject()->AddComponent<SelectedCustomizationPreviewElement>()->_previewImage = ball;
    // The live picture over it: the worn skin on a turning ball (the flat picture shows where nothing
    // draws it, as in a headless run).
    UiImage* live =
        Ui::CreateImage("LivePreview", stageNode, UiStyle::TextWhite, {kPreviewSize + 60, kPreviewSize + 60});
    // Created without a parent, so the stage is outside the panel's tree and the root's active
    // state does not reach it. The preview behaviour is given the panel's content name instead.
    GameObject* previewStage = GameObject::Create("CustomizationPreviewStage");
    previewStage->SetPosition(kPreviewStage);
    GameObject* previewBall = GameObject::Create("PreviewBall", previewStage);
    Material look;
    look.Gloss = 0.7f;
    previewBall->AddComponent<SphereRenderer>(Renderer::Instance().CreateMaterial(look))
        ->SetSize({1.6f, 1.6f, 1.6f});
    previewBall->AddComponent<TurntableBehaviour>();
    previewBall->AddComponent<CustomizableObject>();
    GameObject* eye = GameObject::Create("PreviewCamera", previewStage);
    eye->SetLocalPosition({0, 0, -4.6f});
    auto* camera = eye->AddComponent<PreviewCamera>();
    camera->SetTextureSize(kPreviewPixels, kPreviewPixels);
    // The ball's centre is 4.6 from the camera, well within the 1 to 10 range. Moving the camera
    // or enlarging the ball has to keep it between these planes.
    camera->SetClipPlanes(1, 10);
    camera->SetTargetImage(live);
    auto* preview = previewStage->AddComponent<ObjectPreview3DBehaviour>();
    preview->_activeWithContent = CustomizationPanelParams::ContentTypeName;
    preview->_previewCamera = camera;
    panel->_preview = preview;

    // --- with the prize machine: two pages ---
    RectNode* tabs = Ui::CreateNode("TabsContainer", root);
    tabs->Stretch();
    panel->_tabsContainer = tabs->GetGameObject();
    PagedScrollView* pager = Ui::CreatePager("Pages", tabs, kPagesSize, 2);
    RectNode* pagerNode = W::NodeOf(pager);
    pagerNode->SetPosition({0, kPagesY});
    auto* scroll = pagerNode->GetGameObject()->AddComponent<CustomizationScrollElement>();
    scroll->_scrollRect = pager;
    const char* headings[] = {"LUCKY SPIN", "PRIZE BALLS"};
    // The page order is a rule shared with OpeningPage: page 0 holds the roulette, page 1 the
    // prizes. The headings and the scroll element's header slots use the same index.
    for (int page = 0; page < 2; ++page) {
        RectNode* pageNode = Ui::PagerPage(*pager, page);
        // Smaller than the page by 40 and 10, which leaves 20 units free at each side and 5 above
        // and below, so neighbouring pages show a gap between their faces.
        UiImage* face =
            Ui::CreateImage("Face", pageNode, kPageFace, {kPagesSize.x - 40, kPagesSize.y - 10}, 48);
        (void)face;
        scroll->_headers[static_cast<std::size_t>(page)] = Header(pageNode, "Header", headings[page]);
        SkinGridView* grid = SkinGridView::Build(pageNode, page == 0 ? "RouletteView" : "PrizesView");
        W::NodeOf(grid)->SetPosition({0, -50});
        (page == 0 ? panel->_rouletteView : panel->_prizesView) = grid;
    }
    RectNode* points = Ui::CreateNode("Points", tabs);
    points->SetPosition({0, kPointsY});
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? -30.0f : 30.0f;
        UiImage* dot =
            Ui::CreateImage(i == 0 ? "LeftDot" : "RightDot", points, Color{1, 1, 1, 0.45f}, {28, 28});
        dot->SetPill();
        W::NodeOf(dot)->SetPosition({x, 0});
        // The bright point is made after the pale dot and is larger, 34 against 28, so it hides
        // the dot while active. The scroll element gets the bright ones; the pale ones stay as
        // they are.
        UiImage* lit =
            Ui::CreateImage(i == 0 ? "LeftPoint" : "RightPoint", points, UiStyle::TextWhite, {34, 34});
        lit->SetPill();
        W::NodeOf(lit)->SetPosition({x, 0});
        (i == 0 ? scroll->_leftPoint : scroll->_rightPoint) = lit->GetGameObject();
    }
    InputBlocker* pageCover = Ui::CreateBlocker("PageInputBlocker", pagerNode, Color{0, 0, 0, 0});
    pageCover->GetGameObject()->SetActive(false);
    // This cover is handed to the scroll element and kept out of _inputBlockers, so neither
    // InputBlocked nor the spin's covers involve it.
    scroll->_inputBlocker = pageCover->GetGameObject();
    panel->_scrollElement = scroll;

    UiText* price = nullptr;
    Button* spin = SpinButton(tabs, "UnlockRandomButton", &price);
    W::NodeOf(spin)->SetPosition({-250, kButtonsY});
    panel->_unlockRandomButton = spin;
    panel->_randomUnlockPriceText = price;
    RewardedVideoButtonBehaviour* gift = GiftPill(tabs, "CrystalRewardButton");
    W::NodeOf(gift)->SetPosition({250, kButtonsY});
    panel->_crystalRewardButton = gift;

    // --- roulette only ---
    RectNode* alone = Ui::CreateNode("RouletteOnlyContainer", root);
    // The second variant has its own grid, spin pill, price and gift pill at the same positions as
    // the first. Whatever is changed in one layout usually has to be changed in the other as well.
    alone->Stretch();
    panel->_rouletteOnlyContainer = alone->GetGameObject();
    RectNode* single = Ui::CreateNode("RoulettePage", alone);
    single->SetSize(kPagesSize);
    single->SetPosition({0, kPagesY});
    Ui::CreateImage("Face", single, kPageFace, {kPagesSize.x - 40, kPagesSize.y - 10}, 48);
    RectNode* singleHeader = Header(single, "Header", headings[0]);
    (void)singleHeader;
    SkinGridView* onlyGrid = SkinGridView::Build(single, "RouletteOnlyView");
    W::NodeOf(onlyGrid)->SetPosition({0, -50});
    panel->_rouletteOnlyView = onlyGrid;
    UiText* onlyPrice = nullptr;
    Button* onlySpin = SpinButton(alone, "UnlockRandomOnOnlyRouletteButton", &onlyPrice);
    W::NodeOf(onlySpin)->SetPosition({-250, kButtonsY});
    panel->_unlockRandomOnOnlyRouletteButton = onlySpin;
    panel->_randomUnlockPriceTextNoPrizeMachine = onlyPrice;
    RewardedVideoButtonBehaviour* onlyGift = GiftPill(alone, "CrystalRewardButtonOnlyRoulette");
    W::NodeOf(onlyGift)->SetPosition({250, kButtonsY});
    panel->_crystalRewardButtonOnlyRoulette = onlyGift;

    // Both spin pills lead to the same handler, which needs no word on which was pressed: the
    // action comes from the one roulette model.
    for (Button* button : {spin, onlySpin})
        button->OnClick.SubscribeForever([self] {
            if (CustomizationPanel* p = self.Get()) p->OnUnlockButtonClick();
        });

    // Over everything while a spin runs.
    InputBlocker* busy = Ui::CreateBlocker("SpinInputBlocker", root, Color{0, 0, 0, 0});
    busy->GetGameObject()->SetActive(false);
    panel->_inputBlockers.emplace_back(busy->GetGameObject());
    return panel;
}

// --- views of the layout ---

SkinGridView* CustomizationPanel::RouletteView() const {
    // The four getters here choose between the variants by the same test as Open, so they return
    // the widget in the visible container. Without params they fall back to the roulette-only one.
    const bool tabs = _panelParams && _panelParams->ShowPrizeMachineTab;
    return tabs ? _rouletteView.Get() : _rouletteOnlyView.Get();
}

Button* CustomizationPanel::UnlockButton() const {
    const bool tabs = _panelParams && _panelParams->ShowPrizeMachineTab;
    return tabs ? _unlockRandomButton.Get() : _unlockRandomOnOnlyRouletteButton.Get();
}

RewardedVideoButtonBehaviour* CustomizationPanel::GiftButton() const {
    const bool tabs = _panelParams && _panelParams->ShowPrizeMachineTab;
    return tabs ? _crystalRewardButton.Get() : _crystalRewardButtonOnlyRoulette.Get();
}

UiText* CustomizationPanel::PriceText() const {
    const bool tabs = _panelParams && _panelParams->ShowPrizeMachineTab;
    return tabs ? _randomUnlockPriceText.Get() : _randomUnlockPriceTextNoPrizeMachine.Get();
}

bool CustomizationPanel::InputBlocked() const {
    // One active cover is enough. The cover's own switch is read, so the answer does not depend on
    // whether the panel around it is active.
    for (const auto& blocker : _inputBlockers)
        if (GameObject* b = blocker.Get(); b && b->ActiveSelf()) return true;
    return false;
}

// --- opening and closing ---

int CustomizationPanel::OpeningPage() const {
    // The panel opens on the page that holds the worn skin: 1 when the prize machine has it,
    // otherwise 0. Without the tab, the economy or the machine there is just the roulette to show.
    if (!_panelParams || !_panelParams->ShowPrizeMachineTab) return 0;
    Customizations* economy = Customizations::Current();
    PrizeMachineController* machine = economy ? economy->PrizeMachine() : nullptr;
    if (!machine) return 0;
    // By membership, not by comparing the id with the number of roulette tiles: catalogues need not
    // number the roulette's skins first.
    const int selected = PlayerData::Instance().SelectedItem();
    for (const CustomizationItem* item : machine->Items())
        if (item && item->Id() == selected) return 1;
    return 0;
}

void CustomizationPanel::Open(const std::shared_ptr<PanelParams>& panelParams) {
    // Must come before the new params are stored, because Release clears _panelParams. It also
    // drops the subscriptions of an earlier opening that was never closed.
    Release();
    // Params of another type become null here. The base view still opens, but the panel then logs
    // the error and stays without models, and its handlers return early.
    _panelParams = std::dynamic_pointer_cast<CustomizationPanelParams>(panelParams);
    PanelView::Open(panelParams);
    if (!_panelParams) {
        Log.Error("Customization panel params is NULL!");
        return;
    }
    const bool tabs = _panelParams->ShowPrizeMachineTab;
    if (GameObject* t = _tabsContainer.Get()) t->SetActive(tabs);
    if (GameObject* r = _rouletteOnlyContainer.Get()) r->SetActive(!tabs);
    // The roulette model must be set in the params; the prize model is read only when the tab is
    // shown. The grid is picked through _panelParams, which is why that is stored first.
    ShowRoulette(_panelParams->RouletteViewModel->Data);
    if (tabs) ShowPrizes(_panelParams->PrizeItemsViewModel->Data);
    // Applied to both spin pills, while InitializePanelState sets just the one in the variant on
    // show.
    const bool visible = _panelParams->RouletteViewModel->Data.UnlockButtonVisible;
    for (Button* b : {_unlockRandomButton.Get(), _unlockRandomOnOnlyRouletteButton.Get()})
        if (b) b->GetGameObject()->SetActive(visible);

    WeakRef<CustomizationPanel> self(this);
    RewardedVideoButtonBehaviour* gifts[] = {_crystalRewardButton.Get(),
                                             _crystalRewardButtonOnlyRoulette.Get()};
    // Both gift pills are subscribed whichever variant is shown. Their tokens are kept so that
    // Release can end them and a reopened panel does not pay twice for one video.
    for (int i = 0; i < 2; ++i)
        if (gifts[i])
            _videoTokens[i] = gifts[i]->VideoFinished.Subscribe([self](RewardedVideoResult result) {
                if (CustomizationPanel* p = self.Get()) p->OnRewardedVideoFinished(result);
            });
    // The counter jumps to the amount in the params, and InitializePanelState then sends it to the
    // real balance. With 200 in the params and 500 owned, the player sees it run from 200 to 500.
    if (CrystalAmountElement* counter = _crystalAmountElement.Get()) {
        counter->QorNumber().ClearAllAnimations();
        counter->SetCurrent(_panelParams->PlayerCrystalAmount);
    }
    InitializePanelState();
    SubscribeModels();
    if (Customizations* economy = Customizations::Current(); economy && economy->GetController())
        _selectionToken = economy->GetController()->ItemSelected.Subscribe([self](const CustomizationItem*) {
            CustomizationPanel* p = self.Get();
            // A spin of this panel pushes its own end; one of a panel closed meanwhile does not reach here.
            if (!p || !p->_panelParams || p->_panelParams->RouletteViewModel->Data.Busy) return;
            // The prizes need their own call: this one lifts the roulette subscription while it
            // pushes, so the callback that would have refreshed them does not run.
            p->RefreshRouletteItems();
            if (p->_panelParams->ShowPrizeMachineTab) p->RefreshPrizeItems();
        });
    if (CustomizationScrollElement* scroll = _scrollElement.Get(); scroll && tabs)
        scroll->ShowPage(OpeningPage());
}

void CustomizationPanel::Release() {
    // Makes a gift callback still waiting from this opening recognise that it is out of date.
    ++_serial;
    UnsubscribeModels();
    for (auto& token : _videoTokens) token.Reset();
    _selectionToken.Reset();
    // Clears the grids of both variants, since the next opening may show the other one.
    for (SkinGridView* grid : {_rouletteView.Get(), _rouletteOnlyView.Get(), _prizesView.Get()})
        if (grid) grid->Clear();
    // A panel closed in the middle of a spin must not keep its covers up.
    for (const auto& blocker : _inputBlockers)
        if (GameObject* b = blocker.Get()) b->SetActive(false);
    // Dropped last. A null _panelParams is what the other methods take as a closed panel. Calling
    // Release again is harmless, as each step copes with things already released.
    _panelParams.reset();
}

void CustomizationPanel::Close() {
    Release();
    PanelView::Close();
}

void CustomizationPanel::OnDestroy() {
    Release();
    PanelView::OnDestroy();
}

void CustomizationPanel::SubscribeModels() {
    // Each model's callback draws its own grid and refreshes the other side. A roulette push, for
    // example, draws the roulette, then RefreshPrizeItems lifts the prize subscription, pushes new
    // prizes and subscribes again, so the prize callback does not start another roulette refresh.
    if (!_panelParams) return;
    WeakRef<CustomizationPanel> self(this);
    _rouletteSubscription =
        _panelParams->RouletteViewModel->Subscribe([self](const RouletteViewModel& model) {
            CustomizationPanel* p = self.Get();
            if (!p || !p->_panelParams) return;
            p->ShowRoulette(model);
            p->InitializePanelState();
            if (p->_panelParams->ShowPrizeMachineTab) p->RefreshPrizeItems();
        });
    // Without the tab the prize model is left untouched, so the params may come without one.
    if (_panelParams->ShowPrizeMachineTab)
        _prizeItemsSubscription = _panelParams->PrizeItemsViewModel->Subscribe(
            [self](const CustomizationPanelParams::PrizeItems& items) {
                CustomizationPanel* p = self.Get();
                if (!p || !p->_panelParams) return;
                p->ShowPrizes(items);
                p->RefreshRouletteItems();
            });
}

void CustomizationPanel::UnsubscribeModels() {
    // Dispose ends the subscription and the reset below drops the handle, so a second call finds
    // nothing to do.
    if (_rouletteSubscription) _rouletteSubscription->Dispose();
    if (_prizeItemsSubscription) _prizeItemsSubscription->Dispose();
    _rouletteSubscription.reset();
    _prizeItemsSubscription.reset();
}

// --- the two models ---

void CustomizationPanel::RefreshRouletteItems() {
    if (!_panelParams) return;
    // Lifted while the fresh model goes out, so that pushing it does not come back here; re-subscribing
    // only after the push also keeps a push made inside a notification from reaching the new
    // subscription in the same round.
    if (_rouletteSubscription) _rouletteSubscription->Dispose();
    _rouletteSubscription.reset();
    UIController::InitOrUpdateRoulette(_panelParams->RouletteViewModel);
    // Drawn by hand, because the lifted subscription did not see the push. The same goes for the
    // panel state below.
    ShowRoulette(_panelParams->RouletteViewModel->Data);
    InitializePanelState();
    WeakRef<CustomizationPanel> self(this);
    // The callback has to stay the same as the one in SubscribeModels, since it takes over from it
    // after the first refresh.
    _rouletteSubscription =
        _panelParams->RouletteViewModel->Subscribe([self](const RouletteViewModel& model) {
            CustomizationPanel* p = self.Get();
            if (!p || !p->_panelParams) return;
            p->ShowRoulette(model);
            p->InitializePanelState();
            if (p->_panelParams->ShowPrizeMachineTab) p->RefreshPrizeItems();
        });
}

void CustomizationPanel::RefreshPrizeItems() {
    // The second test matters for a panel without the tab, which may have no prize model to fill.
    if (!_panelParams || !_panelParams->ShowPrizeMachineTab) return;
    if (_prizeItemsSubscription) _prizeItemsSubscription->Dispose();
    _prizeItemsSubscription.reset();
    UIController::InitOrUpdatePrizeItems(_panelParams->PrizeItemsViewModel);
    // Mirrors RefreshRouletteItems, but the panel state is not redone: price, covers and the spin
    // button depend on the roulette model.
    ShowPrizes(_panelParams->PrizeItemsViewModel->Data);
    WeakRef<CustomizationPanel> self(this);
    _prizeItemsSubscription = _panelParams->PrizeItemsViewModel->Subscribe(
        [self](const CustomizationPanelParams::PrizeItems& items) {
            CustomizationPanel* p = self.Get();
            if (!p || !p->_panelParams) return;
            p->ShowPrizes(items);
            p->RefreshRouletteItems();
        });
}

void CustomizationPanel::ShowRoulette(const RouletteViewModel& model) {
    // Draws into the grid of the variant on show. Empty item pointers are skipped, so the grid can
    // hold fewer tiles than the model has slots.
    SkinGridView* grid = RouletteView();
    if (!grid) return;
    std::vector<SkinGridView::Entry> entries;
    for (const auto& item : model.Items)
        if (item)
            entries.push_back(
                {item->Id, item->Selected, item->Unlocked, item->Highlighted, item->SelectAction});
    grid->Show(std::move(entries));
}

void CustomizationPanel::ShowPrizes(const CustomizationPanelParams::PrizeItems& items) {
    SkinGridView* grid = _prizesView.Get();
    if (!grid) return;
    // Same shape as the roulette's entries, but the highlight is fixed to false, as the prize page
    // has no spin running over its tiles.
    std::vector<SkinGridView::Entry> entries;
    for (const auto& item : items)
        if (item) entries.push_back({item->Id, item->Selected, item->Unlocked, false, item->SelectAction});
    grid->Show(std::move(entries));
}

void CustomizationPanel::InitializePanelState() {
    // Runs on opening and after each roulette push, so it sets everything from scratch and can be
    // repeated at will.
    if (!_panelParams) return;
    const RouletteViewModel& model = _panelParams->RouletteViewModel->Data;
    // The covers follow the model's Busy flag, which also takes down those that
    // OnUnlockButtonClick put up early, once a push reports the spin as over.
    for (const auto& blocker : _inputBlockers)
        if (GameObject* b = blocker.Get()) b->SetActive(model.Busy);
    // Both price texts are written, so the hidden variant never holds an old price.
    for (UiText* text : {_randomUnlockPriceText.Get(), _randomUnlockPriceTextNoPrizeMachine.Get()})
        if (text) text->SetText(std::to_string(model.Price));
    // The balance is read from the player's data, not from the model, and the counter counts
    // towards it from the amount it shows.
    if (CrystalAmountElement* counter = _crystalAmountElement.Get())
        counter->QorNumber().ChangeTo(PlayerData::Instance().Crystals());
    if (Button* unlock = UnlockButton()) {
        // Dimmed while the roulette turns, too.
        unlock->SetInteractable(model.HasEnoughCoin && !model.Busy);
        // Visibility and dimming are separate: a player with enough crystals sees the pill during
        // a spin, but dimmed, while UnlockButtonVisible = false removes it altogether.
        unlock->GetGameObject()->SetActive(model.UnlockButtonVisible);
    }
}

// --- presses ---

void CustomizationPanel::OnBackButtonClick() {
    if (!_panelParams || !_panelParams->ClosePanel) return;
    // A copy: closing replaces the record.
    auto close = _panelParams->ClosePanel;
    // Nothing of the panel is used after this call, since closing runs Release and _panelParams
    // may already be gone.
    close();
}

void CustomizationPanel::OnUnlockButtonClick() {
    if (!_panelParams) return;
    const RouletteViewModel& model = _panelParams->RouletteViewModel->Data;
    // Stops a second press during a spin even if it gets past the covers and the dimmed button.
    if (model.Busy || !model.UnlockAction) return;
    // Called through a copy, because the action may push a new model and so replace the function
    // while it is running. For the same reason the model reference is not read again afterwards.
    auto action = model.UnlockAction;
    action();
    // The spin's first hop comes a frame later; the covers go up now, so that nothing slips in between.
    if (RouletteSpin::IsSpinning())
        for (const auto& blocker : _inputBlockers)
            if (GameObject* b = blocker.Get()) b->SetActive(true);
}

void CustomizationPanel::OnRewardedVideoFinished(RewardedVideoResult result) {
    // Any result other than Watched gives nothing, and a closed panel has no gift action to run.
    if (result != RewardedVideoResult::Watched || !_panelParams) return;
    RewardedVideoButtonBehaviour* shown = GiftButton();
    // The flight starts from the gift pill of the variant on show; without one SetCoinParticle
    // simply makes no effect and the gift is still given.
    SetCoinParticle(shown ? W::NodeOf(shown) : nullptr);
    if (_panelParams->GetCrystalsWithAd) {
        // Copied before the call like the other actions, in case running it replaces the params
        // that hold it.
        auto give = _panelParams->GetCrystalsWithAd;
        give();
    }
    WeakRef<CustomizationPanel> self(this);
    // Remembers which opening this gift belongs to. If it is 4 here, closing makes it 5 and
    // reopening 6, so the callback sees a mismatch and leaves the reopened panel alone.
    const unsigned serial = _serial;
    CoroutineController::DoAfterGivenTime(GiftCountDelay, [self, serial] {
        CustomizationPanel* p = self.Get();
        if (!p || p->_serial != serial || !p->_panelParams) return;
        // Read when the delay is over, so crystals gained or spent in the meantime are counted.
        const int crystals = PlayerData::Instance().Crystals();
        if (CrystalAmountElement* counter = p->_crystalAmountElement.Get())
            counter->QorNumber().ChangeTo(crystals);
        // The gift may have made the spin affordable, so the pill is judged again against the
        // price: with a price of 500, a balance of 550 enables it and 450 leaves it dimmed.
        if (Button* unlock = p->UnlockButton())
            unlock->SetInteractable(crystals >= p->_panelParams->RouletteViewModel->Data.Price);
    });
}

void CustomizationPanel::SetCoinParticle(RectNode* from) {
    GameObject* effectTemplate = _crystalParticlePrefab.Get();
    RectNode* root = Node();
    // All three are needed: the template to copy, the root for its coordinates and the node to
    // start from. If one is missing, the gift goes without its flight.
    if (!effectTemplate || !root || !from) return;
    // The copy becomes a child of the panel's own object, so its position is in the root's local
    // units.
    GameObject* effect = GameObject::Instantiate(effectTemplate, GetGameObject());
    // The template must carry a RectNode, which is used unchecked; the animator is optional.
    RectNode* node = effect->GetComponent<RectNode>();
    // Anchored at the root's pivot, the effect can take the result of ScreenToLocal as its
    // position unchanged: a start at (250, -700) in the root's units becomes exactly that
    // position.
    node->SetAnchor(root->Pivot());
    node->SetPosition(root->ScreenToLocal(from->ScreenPoint()));
    if (auto* animator = effect->GetComponent<MovingCrystalAnimator>()) {
        // The target is the gem in the balance counter and has to be set before Move starts the
        // flight.
        animator->SetTargetPosition(_targetCoinIcon.Get());
        animator->Move(nullptr);
    }
}

}  // namespace cubeisles
