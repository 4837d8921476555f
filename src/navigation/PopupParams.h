#pragma once
// What registering a popup takes: the content, where it goes in the wait list, an optional opening
// animation of its own, whether it may jump the panel's filter, and whether the world is dimmed behind
// it. Two records are the same popup when their content types are equal, which is what the wait list's
// duplicate check compares.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "navigation/ContentParams.h"
#include "navigation/NavigationType.h"

namespace cubeisles {

class GameObject;

/// An opening animation of a popup's own: it animates `view` and calls `onDone` once at its end.
using OpeningAnimation = std::function<void(GameObject* view, std::function<void()> onDone)>;

class PopupParams : public ContentParams {
public:
    explicit PopupParams(std::string contentType,
                         cubeisles::NavigationType navigationType = cubeisles::NavigationType::Queue,
                         OpeningAnimation customOpeningAnimation = nullptr, bool forceShow = false,
                         bool showBackgroundImage = true);

    cubeisles::NavigationType NavigationType = cubeisles::NavigationType::Queue;
    /// Replaces the pop-in when set.
    OpeningAnimation CustomOpeningAnimation;
    /// At the front of the wait list, opens even where the current panel does not admit it.
    bool ForceShow = false;
    /// Dims the world behind the popup (otherwise the background is transparent but still blocks).
    bool ShowBackgroundImage = true;
    /// Sorting order of the popup's canvas; set by the popup manager when it opens the popup.
    int SortingOrder = 0;

    /// Equal content types make equal records.
    bool operator==(const PopupParams& other) const { return ContentType == other.ContentType; }
    std::string ToString() const override;
};

/// Compares shared records by their content type (the wait list's element equality).
struct PopupParamsEqual {
    bool operator()(const std::shared_ptr<PopupParams>& a, const std::shared_ptr<PopupParams>& b) const {
        if (!a || !b) return a == b;
        return *a == *b;
    }
};

}  // namespace cubeisles

template <>
struct std::hash<cubeisles::PopupParams> {
    std::size_t operator()(const cubeisles::PopupParams& p) const noexcept {
        return std::hash<std::string>{}(p.ContentType);
    }
};
