/*
 * Carries a view from open to close: the record's callbacks and key are taken first, and each
 * finished stage raises its event before calling the matching callback.
 */
#include "navigation/ContentBase.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectNode.h"

namespace cubeisles {

void ContentBase::Initialize(const std::shared_ptr<ContentParams>& contentParams) {
    if (!contentParams) return;
    OpenCallback = contentParams->OpenCallback;
    CloseCallback = contentParams->CloseCallback;
    ContentType = contentParams->ContentType;
}

void ContentBase::Open(const std::shared_ptr<ContentParams>& contentParams) {
    Initialize(contentParams);
    GetGameObject()->SetActive(true);
    OnOpening();
}

void ContentBase::Close() {
    GetGameObject()->SetActive(false);
}

void ContentBase::OnOpened() {
    Opened.Raise();
    // A copy: the callback may open this view again and replace it.
    if (auto callback = OpenCallback) callback();
}

void ContentBase::OnClosed() {
    // Read once before raising, so the callback gets the same outcome as the listeners even if one
    // of them changes IsSuccess or reopens the view.
    const bool success = IsSuccess;
    Closed.Raise(success);
    if (auto callback = CloseCallback) callback(success);
}

void ContentBase::OnOpening() {
    Opening.Raise();
}

RectNode* ContentBase::Node() const {
    return GetGameObject()->GetComponent<RectNode>();
}

bool ContentBase::IsShown() const {
    return GetGameObject()->ActiveSelf();
}

}  // namespace cubeisles
