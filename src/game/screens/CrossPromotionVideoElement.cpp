/*
 * Plays a video clip into an image's sprite. Prepare opens the clip and hides the image; Update
 * then polls the player until it reports ready or failed, raises the matching event, and after
 * Play moves the picture on by each frame's game time. A failure while playing stops and hides the
 * clip before the error goes out.
 */
#include "game/screens/CrossPromotionVideoElement.h"

#include "platform/core/GameObject.h"
#include "platform/core/ReferenceMap.h"
#include "platform/core/Time.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiImage.h"

namespace cubeisles {

void CrossPromotionVideoElement::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_feed);
}

UiImage* CrossPromotionVideoElement::Feed() {
    if (!_feed.Get()) _feed = WeakRef<UiImage>(GetGameObject()->GetComponent<UiImage>());
    return _feed.Get();
}

void CrossPromotionVideoElement::Prepare(const std::string& path) {
    if (!_video) _video = std::make_unique<VideoPlayer>();
    _video->SetLooping(true);
    _video->Prepare(path, kWidth, kHeight);
    _preparing = true;
    if (UiImage* feed = Feed()) {
        feed->SetSprite(_video->Frame());
        if (RectNode* node = GetGameObject()->GetComponent<RectNode>()) node->SetVisible(false);
    }
}

void CrossPromotionVideoElement::Play() {
    if (!_video) return;
    _video->Play();
    if (RectNode* node = GetGameObject()->GetComponent<RectNode>()) node->SetVisible(true);
    // The first frame now, not a frame late.
    _video->Advance(0);
}

void CrossPromotionVideoElement::Stop() {
    if (_video) _video->Stop();
    if (RectNode* node = GetGameObject()->GetComponent<RectNode>()) node->SetVisible(false);
}

void CrossPromotionVideoElement::Update() {
    if (!_video) return;
    if (_preparing) {
        const VideoState state = _video->State();
        if (state == VideoState::Prepared) {
            // Cleared before the event goes out, so that a listener calling Prepare again from
            // inside it leaves the flag set for the new clip. A listener that calls Play here gets
            // its first timed advance in this same update.
            _preparing = false;
            Prepared.Raise();
        } else if (state == VideoState::Failed) {
            _preparing = false;
            ErrorReceived.Raise(_video->Error());
            return;
        }
    }
    if (!_video->IsPlaying()) return;
    _video->Advance(Time::DeltaTime());
    if (_video->State() == VideoState::Failed) {
        Stop();
        ErrorReceived.Raise(_video->Error());
    }
}

void CrossPromotionVideoElement::OnDestroy() {
    _video.reset();
}

}  // namespace cubeisles
