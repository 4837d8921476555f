#pragma once
// What opening an overlay takes: the content, whether its close button is ignored, whether the world is
// dimmed behind it, and whether it pops in and out or appears and goes at once.

#include <string>

#include "navigation/ContentParams.h"

namespace cubeisles {

class OverlayParams : public ContentParams {
public:
    explicit OverlayParams(std::string contentType, bool ignoreCloseButton = false,
                           bool showBackgroundImage = true, bool animationEnabled = true);

    /// Left to the concrete overlay; the base view does not read it.
    bool IgnoreCloseButton = false;
    /// Dims the world; otherwise the background is transparent and still swallows every touch.
    bool ShowBackgroundImage = true;
    /// Pop in and shrink out; otherwise open and close in the same call.
    bool AnimationEnabled = true;

    std::string ToString() const override;
};

/// The record of the loading overlay ("LoadingOverlay", close button honoured, world dimmed).
class LoadingOverlayParams : public OverlayParams {
public:
    static constexpr const char* ContentTypeName = "LoadingOverlay";
    explicit LoadingOverlayParams(bool animationEnabled);
};

}  // namespace cubeisles
