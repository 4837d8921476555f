/*
 * Builds the records passed to the content managers and turns each into one line for the log. A
 * constructor hands the content type down to ContentParams and fills in its own fields; the two
 * specialised records, for async popups and the loading overlay, start from a wider record and fix
 * some of its values. ToString is virtual, so code holding a plain ContentParams pointer still
 * logs the real kind of record with its own fields.
 */
#include "navigation/ContentParams.h"

#include "navigation/AsyncPopupParams.h"
#include "navigation/OverlayParams.h"
#include "navigation/PanelParams.h"
#include "navigation/PopupParams.h"
#include "runtime/QorLog.h"

namespace cubeisles {

std::string ContentParams::ToString() const {
    return "ContentParams(ContentType: " + ContentType + ")";
}

// The parameter type is written with its namespace because the class has a member called
// NavigationType, which hides the enum of the same name here.
PanelParams::PanelParams(std::string contentType, cubeisles::NavigationType navigationType,
                         PanelTransitionType panelTransitionType)
    : ContentParams(std::move(contentType)),
      TransitionType(panelTransitionType),
      NavigationType(navigationType) {}

// The copy has its own fields, so a new transition type set on it does not reach the original. The
// callbacks are copied too: both records call the same functions, and whatever those captured by
// pointer stays shared.
std::shared_ptr<PanelParams> PanelParams::CreateShallowCopy() const {
    return std::make_shared<PanelParams>(*this);
}

// The free ToString functions need the namespace, since this member hides them. A stacked
// "InGamePanel" that slides in gives "PanelParams(ContentType: InGamePanel, NavigationType: Stack,
// TransitionType: Slide)".
std::string PanelParams::ToString() const {
    return "PanelParams(ContentType: " + ContentType +
           ", NavigationType: " + cubeisles::ToString(NavigationType) +
           ", TransitionType: " + cubeisles::ToString(TransitionType) + ")";
}

PopupParams::PopupParams(std::string contentType, cubeisles::NavigationType navigationType,
                         OpeningAnimation customOpeningAnimation, bool forceShow, bool showBackgroundImage)
    : ContentParams(std::move(contentType)),
      NavigationType(navigationType),
      CustomOpeningAnimation(std::move(customOpeningAnimation)),
      ForceShow(forceShow),
      ShowBackgroundImage(showBackgroundImage) {}

std::string PopupParams::ToString() const {
    return "PopupParams(ContentType: " + ContentType +
           ", NavigationType: " + cubeisles::ToString(NavigationType) +
           ", ForceShow: " + QorLog::Bool(ForceShow) +
           ", ShowBackgroundImage: " + QorLog::Bool(ShowBackgroundImage) + ")";
}

AsyncPopupParams::AsyncPopupParams(const PopupParams& popupParams, int waitTimeInSeconds)
    : PopupParams(popupParams), WaitTimeInSeconds(waitTimeInSeconds) {
    // Replaces whatever popupParams held. This is done in the body because an inherited member
    // cannot appear in the initializer list.
    ShowBackgroundImage = true;
    ShowLoadingOverlay = true;
    LoadingOverlayContentType = LoadingOverlayParams::ContentTypeName;
}

std::string AsyncPopupParams::ToString() const {
    return "AsyncPopupParams(ContentType: " + ContentType +
           ", NavigationType: " + cubeisles::ToString(NavigationType) +
           ", ForceShow: " + QorLog::Bool(ForceShow) +
           ", WaitTimeInSeconds: " + std::to_string(WaitTimeInSeconds) + ")";
}

OverlayParams::OverlayParams(std::string contentType, bool ignoreCloseButton, bool showBackgroundImage,
                             bool animationEnabled)
    : ContentParams(std::move(contentType)),
      IgnoreCloseButton(ignoreCloseButton),
      ShowBackgroundImage(showBackgroundImage),
      AnimationEnabled(animationEnabled) {}

// IgnoreCloseButton is not printed, so the log line cannot tell two records apart that differ only
// in that.
std::string OverlayParams::ToString() const {
    return "OverlayParams(ContentType: " + ContentType +
           ", ShowBackgroundImage: " + QorLog::Bool(ShowBackgroundImage) +
           ", AnimationEnabled: " + QorLog::Bool(AnimationEnabled) + ")";
}

// ContentTypeName is a static constant, so it can be passed on before the base part exists.
LoadingOverlayParams::LoadingOverlayParams(bool animationEnabled)
    : OverlayParams(ContentTypeName, false, true, animationEnabled) {}

}  // namespace cubeisles
