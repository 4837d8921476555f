#pragma once
// The record every open call of a content manager takes: which content to show, and what to call when
// it has opened and when it has closed. Records are shared (the caller, the manager, the popup wait
// list and the view hold the same one), so a change one of them makes is seen by all: the popup
// manager turning a held-back record into Stack, the panel manager filling in the crossfade cover.

#include <functional>
#include <memory>
#include <string>

namespace cubeisles {

class ContentParams {
public:
    ContentParams() = default;
    explicit ContentParams(std::string contentType) : ContentType(std::move(contentType)) {}
    ContentParams(const ContentParams&) = default;
    ContentParams& operator=(const ContentParams&) = default;
    virtual ~ContentParams() = default;

    /// The key of the content ("InGamePanel"), looked up in the manager's definitions.
    std::string ContentType;
    /// Called once the view has closed, with the view's outcome.
    std::function<void(bool isSuccess)> CloseCallback;
    /// Called once the view's opening has finished.
    std::function<void()> OpenCallback;

    /// One line for logs: the record's kind and its fields.
    virtual std::string ToString() const;
};

}  // namespace cubeisles
