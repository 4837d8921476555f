#pragma once
// Lays its node's children out in a row, left to right.

#include "platform/ui/LayoutGroup.h"

namespace cubeisles {

class HorizontalLayoutGroup : public LayoutGroup {
    CUBEISLES_COMPONENT(HorizontalLayoutGroup)
public:
    HorizontalLayoutGroup() = default;

protected:
    bool IsVertical() const override { return false; }
};

}  // namespace cubeisles
