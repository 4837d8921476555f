#pragma once
// What opening the game's tracking-consent explanation takes besides the common overlay record: whether
// the consent step was started at start-up and whether it is the installation's first try, both handed
// on to the system's request and to the overlay's reports.

#include "navigation/OverlayParams.h"

namespace cubeisles {

class IDFAAuthorizationOverlayParams : public OverlayParams {
public:
    static constexpr const char* ContentTypeName = "IDFAAuthorizationOverlay";

    IDFAAuthorizationOverlayParams(bool openedAtStart, bool isInitial)
        : OverlayParams(ContentTypeName, false, true, true),
          OpenedAtStart(openedAtStart),
          IsInitial(isInitial) {}

    bool OpenedAtStart = false;
    bool IsInitial = false;
};

}  // namespace cubeisles
