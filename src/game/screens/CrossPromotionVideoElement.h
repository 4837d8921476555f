#pragma once
// The promotion's video inside its element: a player decoding the cached clip into a 360 × 480 picture
// that the element's image shows. Its clock is game time, so the clip stands while the game is paused;
// the player is made when first needed and is never copied.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/VideoPlayer.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class UiImage;

struct CrossPromotionVideoElementSettings {
    WeakRef<UiImage> _feed;  ///< shows the frames; the image of the same object when not wired
};

class CrossPromotionVideoElement : public Component, public CrossPromotionVideoElementSettings {
    CUBEISLES_COMPONENT(CrossPromotionVideoElement)
public:
    using Settings = CrossPromotionVideoElementSettings;
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 480;

    /// The clip is ready to play.
    Event<> Prepared;
    /// The clip could not be opened or decoded.
    Event<const std::string&> ErrorReceived;

    /// Opens the clip (stretched, looping) and decodes its first frames; hides the image until Play.
    void Prepare(const std::string& path);
    void Play();
    /// Stops, rewinds and hides the image.
    void Stop();
    bool IsPlaying() const { return _video && _video->IsPlaying(); }
    VideoPlayer* Player() const { return _video.get(); }

    void RemapReferences(const ReferenceMap& copies) override;

    QorLog Log{"CrossPromotionVideoElement", DebugLevels::Info};

protected:
    void Update() override;
    void OnDestroy() override;

private:
    UiImage* Feed();
    std::unique_ptr<VideoPlayer> _video;
    bool _preparing = false;
};

}  // namespace cubeisles
