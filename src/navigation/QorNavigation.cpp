#include "navigation/QorNavigation.h"

#include "navigation/OverlayManager.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"

namespace cubeisles {
namespace {
/// A canvas under the navigation root, inactive until its manager is wired (the manager reads its
/// references when it wakes).
Canvas* Layer(GameObject* root, const char* name, int order) {
    GameObject* o = GameObject::Create(name, root);
    o->SetActive(false);
    o->AddComponent<RectNode>();
    Canvas* canvas = o->AddComponent<Canvas>();
    canvas->SetSortingOrder(order);
    return canvas;
}
/// A node filling its parent, where a manager builds its views.
RectNode* ContentNode(RectNode* parent, const char* name) {
    RectNode* node = Ui::CreateNode(name, parent);
    node->Stretch();
    return node;
}
/// A full-screen image that stops every press, hidden until its manager shows it.
UiImage* Backdrop(RectNode* parent, const char* name, Color color) {
    InputBlocker* blocker = Ui::CreateBlocker(name, parent, Color{0, 0, 0, 0});
    UiImage* image = blocker->GetGameObject()->AddComponent<UiImage>();
    image->SetColor(color);
    image->SetRaycastTarget(true);
    blocker->GetGameObject()->SetActive(false);
    return image;
}
}  // namespace

QorNavigation* QorNavigation::Create(const NavigationLayout& layout) {
    GameObject* root = GameObject::Create("Navigation");
    auto* navigation = root->AddComponent<QorNavigation>();

    // Panels, and over them the cover a crossfade fades through.
    Canvas* panelCanvas = Layer(root, "PanelManager", layout.PanelOrder);
    RectNode* panels = ContentNode(panelCanvas->Node(), "Panels");
    UiImage* cover = Backdrop(panelCanvas->Node(), "FadeInOutBackground", layout.CoverColor);
    auto* panelManager = panelCanvas->GetGameObject()->AddComponent<PanelManager>();
    panelManager->ContentLayer = panels;
    panelManager->FadeInOutBackgroundImage = cover;

    // Popups: the dim and the blocker under them; each popup sorts above on a canvas of its own.
    Canvas* popupCanvas = Layer(root, "PopupManager", layout.PanelOrder + 100);
    UiImage* dim = Backdrop(popupCanvas->Node(), "Background", layout.DimColor);
    InputBlocker* blocker = Ui::CreateBlocker("PopupRaycastBlocker", popupCanvas->Node(), Color{0, 0, 0, 0});
    blocker->GetGameObject()->SetActive(false);
    RectNode* popups = ContentNode(popupCanvas->Node(), "Popups");
    auto* popupManager = popupCanvas->GetGameObject()->AddComponent<PopupManager>();
    popupManager->ContentLayer = popups;
    popupManager->BackgroundImage = dim;
    popupManager->PopupRaycastBlocker = blocker->GetGameObject();

    // The overlay on top of everything.
    Canvas* overlayCanvas = Layer(root, "OverlayManager", layout.PanelOrder + 200);
    UiImage* overlayDim = Backdrop(overlayCanvas->Node(), "Background", layout.DimColor);
    RectNode* overlays = ContentNode(overlayCanvas->Node(), "Overlays");
    auto* overlayManager = overlayCanvas->GetGameObject()->AddComponent<OverlayManager>();
    overlayManager->ContentLayer = overlays;
    overlayManager->BackgroundImage = overlayDim;

    panelCanvas->GetGameObject()->SetActive(true);
    popupCanvas->GetGameObject()->SetActive(true);
    overlayCanvas->GetGameObject()->SetActive(true);
    navigation->Panels = panelManager;
    navigation->Popups = popupManager;
    navigation->Overlays = overlayManager;
    return navigation;
}

}  // namespace cubeisles
