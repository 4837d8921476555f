/*
 * Builds the navigation scene, adds the sample definitions and the loading overlay to it, then
 * opens a panel and that overlay at once. Two delayed callbacks carry on from there: the first
 * closes the overlay after 0.8 s, the second registers two popups at 0.9 s, once it has gone.
 */
#include "app/NavigationDemo.h"

#include <memory>

#include "game/screens/LoadingOverlay.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/OverlayParams.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"
#include "navigation/QorNavigation.h"
#include "navigation/samples/SampleContent.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {

void AddSampleLoadingOverlay() {
    if (OverlayManager* overlays = Nav::Overlay())
        overlays->AddDefinition<LoadingOverlay>(SampleContent::LoadingOverlay, &LoadingOverlay::Build);
}

QorNavigation* AddNavigationDemo() {
    QorNavigation* navigation = QorNavigation::Create();
    SampleContent::AddDefinitions();
    AddSampleLoadingOverlay();
    // The callbacks below may run after the navigation object is destroyed, so they hold it weakly
    // and then do nothing.
    WeakRef<QorNavigation> nav(navigation);

    navigation->Panels->Open(SampleContent::Panel, NavigationType::Queue, PanelTransitionType::Slide);
    navigation->Overlays->Open(std::make_shared<LoadingOverlayParams>(true));
    CoroutineController::DoAfterGivenTime(NavigationDemoTimes::LoadingCloses, [nav] {
        OverlayManager* overlays = nav ? nav->Overlays.Get() : nullptr;
        // Another overlay may have become active within the 0.8 s; that one stays open.
        if (overlays && overlays->CompareActiveContentType(SampleContent::LoadingOverlay)) overlays->Close();
    });
    CoroutineController::DoAfterGivenTime(NavigationDemoTimes::PopupsRegister, [nav] {
        PopupManager* popups = nav ? nav->Popups.Get() : nullptr;
        if (!popups) return;
        popups->Register(SampleContent::RewardPopup, NavigationType::Queue);
        popups->Register(SampleContent::InfoPopup, NavigationType::Queue);
    });
    return navigation;
}

}  // namespace cubeisles
