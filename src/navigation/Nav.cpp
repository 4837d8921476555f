/*
 * Looks the managers up by type in the active scene, through one template that keeps a separate
 * static cache for each type.
 */
#include "navigation/Nav.h"

#include "navigation/OverlayManager.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"
#include "platform/core/Engine.h"

namespace cubeisles {
namespace {
template <class T>
T* Find() {
    static WeakRef<T> cached;
    // An object already marked for destruction may still be reachable, so it counts as gone. A
    // failed search caches none, and the next call searches again.
    if (T* known = cached.Get(); known && !known->IsDestroyRequested()) return known;
    T* found = Engine::ActiveScene().FindObjectOfType<T>();
    cached = WeakRef<T>(found);
    return found;
}
}  // namespace

PanelManager* Nav::Panel() {
    return Find<PanelManager>();
}

PopupManager* Nav::Popup() {
    return Find<PopupManager>();
}

OverlayManager* Nav::Overlay() {
    return Find<OverlayManager>();
}

}  // namespace cubeisles
