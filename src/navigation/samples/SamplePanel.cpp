/*
 * Builds a panel with a title and three buttons, each bound to a member function that drives a
 * different navigation manager: popups, overlays or panels. The managers are looked up at each
 * press, and a press does nothing when its manager is absent. The panel keeps only the name of the
 * panel to switch to, which lets one class serve for both samples.
 */
#include "navigation/samples/SamplePanel.h"

#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/OverlayParams.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"
#include "navigation/samples/SampleContent.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"
#include "runtime/CoroutineController.h"
#include "runtime/Texts.h"

namespace cubeisles {

SamplePanel* SamplePanel::Build(RectNode* layer, const std::string& title, const std::string& otherPanel) {
    RectNode* root = Ui::CreateNode("SamplePanel", layer);
    root->Stretch();
    auto* panel = root->GetGameObject()->AddComponent<SamplePanel>();
    panel->OtherPanel = otherPanel;
    RectNode* safe = Ui::CreateNode("SafeArea", root);
    const float m = UiStyle::SafeMargin;
    // The same margin on all four sides; the anchors below are fractions of this inset area, not
    // of the whole layer.
    safe->Stretch(m, m, m, m);

    // The title chip sits between the game's title and the island.
    UiImage* chip = Ui::CreateImage("TitleChip", safe, UiStyle::Plate, {600, 112});
    chip->SetPill();
    RectNode* chipNode = chip->GetGameObject()->GetComponent<RectNode>();
    // Halfway across and 69% of the way up: in a safe area 2000 high, 1380 above its bottom.
    chipNode->SetAnchor({0.5f, 0.69f});
    UiText* label = Ui::CreateText("Title", chipNode, title, 60, UiStyle::TextWhite);
    UiStyle::OverWorld(*label);
    label->GetGameObject()->GetComponent<RectNode>()->Stretch();

    // The buttons sit above the game's own row along the bottom edge.
    RectNode* row = Ui::CreateNode("Buttons", safe);
    row->SetAnchor({0.5f, 0.2f});
    auto* layout = row->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->SetSpacing(28);
    layout->SetChildAlignment(UiAlign::Center);
    // The row takes its size from the buttons: three of 300 with two gaps of 28 make 956, so it
    // stays centred on its anchor without a width set by hand.
    layout->SetFitToContent(true, true);
    WeakRef<SamplePanel> self(panel);
    // One row of the button table. The member pointer lets a single loop create and wire buttons
    // that do different things; a further button needs only a further entry.
    struct Choice {
        const char* Name;
        const char* Label;  ///< its term
        Color Face, Edge;
        void (SamplePanel::*Action)();
    };
    const Choice choices[] = {
        {"PopupButton", "SamplePanel/Popup", UiStyle::Green, UiStyle::GreenEdge, &SamplePanel::ShowPopup},
        {"LoadingButton", "SamplePanel/Loading", UiStyle::Sky, UiStyle::SkyEdge, &SamplePanel::ShowLoading},
        {"SwitchButton", "SamplePanel/Switch", UiStyle::Magenta, UiStyle::MagentaEdge, &SamplePanel::Switch},
    };
    for (const Choice& c : choices) {
        Button* button = Ui::CreatePillButton(c.Name, row, Texts::Get(c.Label), c.Face, c.Edge, {300, 136});
        // The action is captured by value because the table is a local array that is gone by the
        // time a button is pressed.
        button->OnClick.SubscribeForever([self, action = c.Action] {
            if (SamplePanel* p = self.Get()) (p->*action)();
        });
    }
    return panel;
}

// Queue puts the popup behind those already waiting rather than ahead of them.
void SamplePanel::ShowPopup() {
    if (PopupManager* popups = Nav::Popup())
        popups->Register(SampleContent::InfoPopup, NavigationType::Queue);
}

void SamplePanel::ShowLoading() {
    OverlayManager* overlays = Nav::Overlay();
    // An overlay that is already up is left alone, so repeated presses neither reopen it nor start
    // a second timer.
    if (!overlays || overlays->ActiveView) return;
    overlays->Open(std::make_shared<LoadingOverlayParams>(true));
    // The timer captures nothing from the panel, so the overlay still comes down if the panel has
    // been changed or destroyed in the meantime.
    CoroutineController::DoAfterGivenTime(LoadingSeconds, [] {
        OverlayManager* o = Nav::Overlay();
        // After the delay another overlay may have taken the place of this one; comparing the
        // content type keeps the timer from closing that one.
        if (o && o->CompareActiveContentType(LoadingOverlayParams::ContentTypeName)) o->Close();
    });
}

void SamplePanel::Switch() {
    if (PanelManager* panels = Nav::Panel())
        panels->ChangePanel(
            std::make_shared<PanelParams>(OtherPanel, NavigationType::Queue, PanelTransitionType::Crossfade));
}

}  // namespace cubeisles
