#pragma once
// Lays its node's children out in a column, top to bottom.

#include "platform/ui/LayoutGroup.h"

namespace cubeisles {

class VerticalLayoutGroup : public LayoutGroup {
    CUBEISLES_COMPONENT(VerticalLayoutGroup)
public:
    VerticalLayoutGroup() = default;

protected:
    bool IsVertical() const override { return true; }
};

}  // namespace cubeisles
