#pragma once
// A sample information popup: a white card with an info badge, a heading, a few words and a blue pill
// that closes it, plus a close button.

#include "navigation/PopupView.h"

namespace cubeisles {

class RectNode;

class SampleInfoPopup : public PopupView {
    CUBEISLES_COMPONENT(SampleInfoPopup)
public:
    SampleInfoPopup() = default;

    /// Builds the popup's layout under `layer`.
    static SampleInfoPopup* Build(RectNode* layer);
};

}  // namespace cubeisles
