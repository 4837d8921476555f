/*
 * Hands the navigation managers a builder function for each sample screen, so that a manager
 * creates the view under a layer of its own choosing. A manager that the scene lacks is skipped.
 */
#include "navigation/samples/SampleContent.h"

#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"
#include "navigation/samples/SampleInfoPopup.h"
#include "navigation/samples/SamplePanel.h"
#include "navigation/samples/SamplePopup.h"
#include "platform/ui/UiStyle.h"
#include "runtime/Texts.h"

namespace cubeisles {

void SampleContent::AddDefinitions() {
    if (PanelManager* panels = Nav::Panel()) {
        // Both definitions build the same class and differ in title and target: each names the
        // other, so switching goes back and forth. The title is looked up when the builder runs,
        // not here.
        panels->AddDefinition<SamplePanel>(Panel, [](RectNode* layer) {
            return SamplePanel::Build(layer, Texts::Get("SamplePanel/Title"), OtherPanel);
        });
        panels->AddDefinition<SamplePanel>(OtherPanel, [](RectNode* layer) {
            return SamplePanel::Build(layer, Texts::Get("SamplePanel/OtherTitle"), Panel);
        });
    }
    if (PopupManager* popups = Nav::Popup()) {
        popups->AddDefinition<SamplePopup>(RewardPopup, &SamplePopup::Build);
        popups->AddDefinition<SampleInfoPopup>(InfoPopup, &SampleInfoPopup::Build);
    }
}

}  // namespace cubeisles
