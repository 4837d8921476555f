/*
 * Links a graphic to the RectNode on its own object while enabled, and tints its colours. Enabling
 * looks the node up, registers the graphic there, then notifies layout and the node's pointer
 * targets; disabling drops the link. SetStateTint only stores its values, which Shade applies to
 * each colour passed to it.
 */
#include "platform/ui/UiGraphic.h"

#include "platform/core/GameObject.h"
#include "platform/core/PlatformLog.h"
#include "platform/ui/PointerTarget.h"

namespace cubeisles {

Vector2 UiGraphic::PreferredSize() const {
    return _node ? _node->Size() : Vector2{};
}

void UiGraphic::OnEnable() {
    _node = GetGameObject()->GetComponent<RectNode>();
    if (!_node) {
        PlatformLog::Write(LogKind::Error, std::string(TypeName()) + " on " + GetGameObject()->Name() +
                                               " has no RectNode on its object; it will not be drawn");
        return;
    }
    if (_node->_graphic && _node->_graphic != this)
        PlatformLog::Write(LogKind::Warning, "RectNode " + GetGameObject()->Name() +
                                                 " already has a graphic; the newer one is drawn");
    _node->_graphic = this;
    _node->NotifyLayout();
    for (PointerTarget* t : _node->Targets()) t->OnGraphicChanged();
}

void UiGraphic::OnDisable() {
    // When a newer graphic has taken the node over, disabling the older one must not clear the
    // newer one's link.
    if (_node && _node->_graphic == this) {
        _node->_graphic = nullptr;
        _node->NotifyLayout();
    }
    _node = nullptr;
}

void UiGraphic::SetStateTint(Color multiply, float grey) {
    _stateTint = multiply;
    _grey = Clamp01(grey);
}

Color UiGraphic::Shade(Color c, float alpha) const {
    Color out{c.r * _stateTint.r, c.g * _stateTint.g, c.b * _stateTint.b, c.a * _stateTint.a * alpha};
    if (_grey > 0) {
        // Towards a light grey of the same brightness: locked buttons read as grey, not as dark.
        const float lum = 0.3f * out.r + 0.59f * out.g + 0.11f * out.b;
        // Black has lum 0 and goes to 0.55, white has lum 1 and goes to 0.9.
        const float g = 0.55f + 0.35f * lum;
        out.r = Lerp(out.r, g, _grey);
        out.g = Lerp(out.g, g, _grey);
        out.b = Lerp(out.b, g, _grey);
    }
    return out;
}

}  // namespace cubeisles
