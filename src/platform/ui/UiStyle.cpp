/*
 * Sets a text's colour and effects for its background; outline and shadow scale from the font size
 * at the call.
 */
#include "platform/ui/UiStyle.h"

#include "platform/ui/UiText.h"

namespace cubeisles {

void UiStyle::OverWorld(UiText& text) {
    text.SetColor(TextWhite);
    const float size = text.FontSize();
    text.SetOutline(Outline, size * 0.07f);
    text.SetShadow(Shadow, {0, -size * 0.08f}, size * 0.08f);
}

void UiStyle::OnCard(UiText& text) {
    text.SetColor(TextDark);
    text.ClearOutline();
    text.ClearShadow();
}

}  // namespace cubeisles
