/*
 * Reads and writes a button's label and two-tone colour through weak references: a part that is
 * not wired or already gone is skipped on writing, and reads as an empty text or a default colour.
 */
#include "game/screens/CustomizableButtonElement.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "runtime/CoroutineController.h"

namespace cubeisles {

std::string CustomizableButtonElement::Text() const {
    UiText* text = _buttonText.Get();
    return text ? text->Text() : std::string();
}

void CustomizableButtonElement::SetText(const std::string& text) {
    UiText* label = _buttonText.Get();
    if (!label) return;
    label->SetText(text);
    RectNode* node = label->GetGameObject()->GetComponent<RectNode>();
    // Held weakly, since the label's parent may be destroyed between this call and the callback.
    WeakRef<RectNode> parent(node ? node->ParentNode() : nullptr);
    CoroutineController::DoAfterFixedUpdate([parent] {
        if (RectNode* p = parent.Get()) p->NotifyLayout();
    });
}

Color CustomizableButtonElement::Color() const {
    UiImage* fill = _fillImage.Get();
    return fill ? fill->GetColor() : cubeisles::Color{};
}

void CustomizableButtonElement::SetColor(cubeisles::Color color) {
    // The given alpha is dropped: 0.5, 0.2, 1 with alpha 0.3 gives an opaque fill and an opaque
    // border of 0.35, 0.14, 0.7.
    if (UiImage* fill = _fillImage.Get()) fill->SetColor({color.r, color.g, color.b, 1});
    if (UiImage* border = _borderImage.Get())
        border->SetColor({color.r * kBorderShade, color.g * kBorderShade, color.b * kBorderShade, 1});
}

Button* CustomizableButtonElement::Button() const {
    return GetGameObject()->GetComponent<cubeisles::Button>();
}

}  // namespace cubeisles
