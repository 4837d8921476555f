#pragma once
// What the UI renderer needs of a graphics API: carry out one frame's UI draw list into whatever
// framebuffer is bound, over what the world drew there.

#include "platform/ui/UiDrawList.h"

namespace cubeisles {

class UiBackend {
public:
    virtual ~UiBackend() = default;
    virtual const char* Name() const = 0;
    /// False for the null backend: it draws nothing but the renderer's counts are the same.
    virtual bool DrawsPixels() const = 0;
    virtual void Draw(const UiDrawList& list) = 0;
};

/// The backend of headless runs.
class NullUiBackend : public UiBackend {
public:
    const char* Name() const override { return "null"; }
    bool DrawsPixels() const override { return false; }
    void Draw(const UiDrawList&) override { ++_frames; }
    /// Frames it was given.
    int Frames() const { return _frames; }

private:
    int _frames = 0;
};

}  // namespace cubeisles
