/*
 * Remembers the last reported state and whether there was one, so a first report of invisible
 * still raises its event.
 */
#include "game/world/CullEventTrigger.h"

namespace cubeisles {

void CullEventTrigger::OnBecameVisible() {
    if (_known && _visible) return;
    _known = _visible = true;
    onBecameVisible.Raise();
}

void CullEventTrigger::OnBecameInvisible() {
    if (_known && !_visible) return;
    _known = true;
    _visible = false;
    onBecameInvisible.Raise();
}

}  // namespace cubeisles
