#pragma once
// What opening a panel takes: the content, its transition, and the crossfade cover that the panel
// manager fills in before the panel opens.

#include <memory>
#include <string>

#include "navigation/ContentParams.h"
#include "navigation/NavigationType.h"
#include "platform/core/Object.h"

namespace cubeisles {

class UiImage;

class PanelParams : public ContentParams {
public:
    explicit PanelParams(std::string contentType,
                         cubeisles::NavigationType navigationType = cubeisles::NavigationType::Queue,
                         PanelTransitionType panelTransitionType = PanelTransitionType::None);

    /// How this panel comes in, and (with the next panel's type) how it leaves.
    PanelTransitionType TransitionType = PanelTransitionType::None;
    cubeisles::NavigationType NavigationType = cubeisles::NavigationType::Queue;
    /// The full-screen cover of the crossfade; set by the panel manager.
    WeakRef<UiImage> TransitionImage;

    /// A new record with every field of this one (callbacks and cover included).
    std::shared_ptr<PanelParams> CreateShallowCopy() const;
    std::string ToString() const override;
};

}  // namespace cubeisles
