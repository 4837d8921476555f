#pragma once
// Whether a cross-promotion is on screen, as ad pacing needs it to keep the banner out of its way. The
// cross-promotion module implements it and installs itself on AdController; it raises the event every
// time the promotion shows or hides.

#include "platform/core/Event.h"

namespace cubeisles {

class ICrossPromotionVisibility {
public:
    virtual ~ICrossPromotionVisibility() = default;
    virtual bool IsCrossPromotionVisible() const = 0;
    /// Raised with true when a cross-promotion appears and false when it goes.
    Event<bool> CrossPromotionVisibilityChanged;
};

}  // namespace cubeisles
