#pragma once
// A pill button whose label, colour and action come from data (offers, prize rewards): the border is the
// fill darkened, so one colour gives the whole two-tone look.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace cubeisles {

class Button;
class UiImage;
class UiText;

/// What a data-driven button shows and does.
struct CustomizableButtonParams {
    std::string Text;
    cubeisles::Color Color;
    std::function<void()> Action;
};

class CustomizableButtonElement : public Component {
    CUBEISLES_COMPONENT(CustomizableButtonElement)
public:
    static constexpr float kBorderShade = 0.7f;  ///< border colour as a share of the fill

    WeakRef<UiText> _buttonText;
    WeakRef<UiImage> _fillImage;
    WeakRef<UiImage> _borderImage;

    CustomizableButtonElement() = default;
    CustomizableButtonElement(const CustomizableButtonElement& other) = default;

    std::string Text() const;
    /// Writes the label; the layout round it is rebuilt one physics step later, once the text has its size.
    void SetText(const std::string& text);
    /// The fill colour.
    cubeisles::Color Color() const;
    /// Opaque fill of the colour and a border of 70% of it.
    void SetColor(cubeisles::Color color);
    /// The button on the same object.
    cubeisles::Button* Button() const;
};

}  // namespace cubeisles
