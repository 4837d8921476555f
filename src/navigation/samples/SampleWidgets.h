#pragma once
// Small pieces the sample screens share: the round close button of a card, and a gem.

#include "platform/core/Math.h"

namespace cubeisles {

class Button;
class RectNode;

struct SampleWidgets {
    /// A round light-grey button with a dark cross, in the top right corner of `card`.
    static Button* CloseButton(RectNode* card);
    /// A cut gem (a turned rounded square with a shine) of `size`.
    static RectNode* Gem(RectNode* parent, float size);
};

}  // namespace cubeisles
