#pragma once
// Fixture for UI tests: a fresh engine, a 1080 x 1920 screen (so canvas units are pixels), the null
// UI backend, and small helpers to build nodes and press at them.

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/desktop/PointerInput.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRenderer.h"
#include "support/EngineTest.h"

namespace cubeisles::test {

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::ReportSize(1080, 1920, false);
        UiRenderer::Instance().SetBackend(std::make_unique<NullUiBackend>());
    }
    void TearDown() override {
        EngineTest::TearDown();
        UiRenderer::Instance().SetBackend(nullptr);
        Screen::ReportSize(540, 960, false);
    }

    static RectNode* NodeOf(Component* c) { return c->GetGameObject()->GetComponent<RectNode>(); }

    /// A plain button (a grey rectangle) of `size` at `position` from its parent's centre.
    static Button* MakeButton(const std::string& name, RectNode* parent, Vector2 position, Vector2 size) {
        UiImage* image = Ui::CreateImage(name, parent, Color{0.5f, 0.5f, 0.5f, 1}, size);
        NodeOf(image)->SetPosition(position);
        return image->GetGameObject()->AddComponent<Button>();
    }

    /// Presses and releases at one point; returns whether the UI took the press.
    static bool Tap(Vector2 at) {
        const bool ui = UiInput::PointerDown(at);
        UiInput::PointerUp(at);
        return ui;
    }
};

/// Counts the clicks of a button.
struct ClickCounter {
    explicit ClickCounter(Button* b) : button(b) {
        token = b->OnClick.Subscribe([this] { ++clicks; });
    }
    ~ClickCounter() { token.Reset(); }
    WeakRef<Button> button;
    Subscription token;
    int clicks = 0;
};

/// Records what reaches the world.
struct WorldRecorder {
    WorldRecorder() {
        token = PointerInput::Instance().WorldPointer.Subscribe(
            [this](const PointerEvent& e) { events.push_back(e); });
    }
    ~WorldRecorder() { token.Reset(); }
    std::vector<PointerEvent> events;
    Subscription token;
};

}  // namespace cubeisles::test
