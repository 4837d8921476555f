#pragma once
// Fixture of the navigation tests: a fresh navigation scene (the three managers on their canvases) on the
// null UI backend, the framework's logging on, small views to define under any content type, and a
// history of the managers' notifications with the real time each happened at.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation/AsyncPopupView.h"
#include "navigation/IPanelAnimationsHandler.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"
#include "navigation/QorNavigation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "runtime/QorLog.h"
#include "support/UiTestFixture.h"

namespace cubeisles::test {

class TestPanel : public PanelView {
    CUBEISLES_COMPONENT(TestPanel)
};

/// A panel with animations of its own that finish when the test says so.
class AnimatedPanel : public PanelView, public IPanelAnimationsHandler {
    CUBEISLES_COMPONENT(AnimatedPanel)
public:
    Event<bool>& AllAnimationsFinished() override { return _finished; }
    bool IsAnimationsFinished() const override { return _done; }
    void Finish(bool skipped) {
        _done = true;
        _finished.Raise(skipped);
    }

private:
    Event<bool> _finished;
    bool _done = false;
};

class TestPopup : public PopupView {
    CUBEISLES_COMPONENT(TestPopup)
};

/// A second popup class, to tell views apart by class.
class OtherPopup : public PopupView {
    CUBEISLES_COMPONENT(OtherPopup)
};

class TestOverlay : public OverlayView {
    CUBEISLES_COMPONENT(TestOverlay)
};

/// An async popup whose content takes `ContentSeconds` of real time (0: one frame) and whose required
/// conditions hold while `Conditions` is true.
class SlowAsyncPopup : public AsyncPopupView {
    CUBEISLES_COMPONENT(SlowAsyncPopup)
public:
    static inline float ContentSeconds = 0;
    static inline bool Conditions = true;
    static inline bool SawWrappedRecord = false;

protected:
    bool CheckRequiredConditions(const std::shared_ptr<AsyncPopupParams>& record) override {
        SawWrappedRecord = record == nullptr;
        return Conditions;
    }
    Routine InitializeContent() override { return Prepare(ContentSeconds); }

private:
    static Routine Prepare(float seconds) {
        Wait wait = seconds > 0 ? Wait::RealSeconds(seconds) : Wait::NextFrame();
        co_yield wait;
    }
};

class NavigationTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        QorLog::IsDebugModeOn = true;
        SlowAsyncPopup::ContentSeconds = 0;
        SlowAsyncPopup::Conditions = true;
        Navigation = QorNavigation::Create();
        Panels = Navigation->Panels.Get();
        Popups = Navigation->Popups.Get();
        Overlays = Navigation->Overlays.Get();
        Watch(Panels, "panel");
        Watch(Popups, "popup");
        Watch(Overlays, "overlay");
    }
    void TearDown() override {
        ContentManagerBase::SetUiVariationSource(nullptr);
        Time::SetTimeScale(1);
        Time::SetFixedDeltaTime(0.02f);
        QorLog::IsDebugModeOn = false;
        UiTest::TearDown();
    }

    /// A view of class T filling `layer`.
    template <class T>
    static T* Build(RectNode* layer) {
        RectNode* node = Ui::CreateNode(T::StaticTypeName(), layer);
        node->Stretch();
        return node->GetGameObject()->AddComponent<T>();
    }
    /// A popup with a close button.
    static TestPopup* BuildWithCloseButton(RectNode* layer) {
        TestPopup* popup = Build<TestPopup>(layer);
        UiImage* image = Ui::CreateImage("Close", popup->Node(), Color{0.5f, 0.5f, 0.5f, 1}, {100, 100});
        popup->CloseButton = image->GetGameObject()->AddComponent<Button>();
        return popup;
    }
    template <class T = TestPanel>
    void DefinePanels(std::initializer_list<const char*> types) {
        for (const char* t : types) Panels->AddDefinition<T>(t, &Build<T>);
    }
    template <class T = TestPopup>
    void DefinePopups(std::initializer_list<const char*> types) {
        for (const char* t : types) Popups->AddDefinition<T>(t, &Build<T>);
    }
    template <class T = TestOverlay>
    void DefineOverlays(std::initializer_list<const char*> types) {
        for (const char* t : types) Overlays->AddDefinition<T>(t, &Build<T>);
    }

    /// The active popup's content type, or "" when none is active.
    std::string ActivePopup() const {
        ContentBase* view = Popups->ActiveView.Get();
        return view ? view->ContentType : "";
    }
    /// Content types waiting, front to back.
    std::vector<std::string> Waiting() const {
        std::vector<std::string> types;
        for (const auto& p : Popups->WaitingPopups()) types.push_back(p->ContentType);
        return types;
    }

    struct Happening {
        std::string What;
        double At;  ///< real time
    };
    /// Records "<kind> opening|opened|closed <type>".
    void Watch(ContentManagerBase* manager, const std::string& kind) {
        manager->Opening.SubscribeForever(
            [this, kind](const std::string& t) { Note(kind + " opening " + t); });
        manager->Opened.SubscribeForever([this, kind](const std::string& t) { Note(kind + " opened " + t); });
        manager->Closed.SubscribeForever([this, kind](const std::string& t) { Note(kind + " closed " + t); });
    }
    void Note(const std::string& what) { History.push_back({what, Time::RealTime()}); }
    bool Happened(const std::string& what) const { return TimeOf(what) >= 0; }
    /// Real time of the first such happening; -1 when it has not happened.
    double TimeOf(const std::string& what) const {
        for (const auto& h : History)
            if (h.What == what) return h.At;
        return -1;
    }
    /// Runs frames until `what` happens (at most `limit` seconds); returns the frames run.
    int FramesUntil(const std::string& what, float limit = 5) {
        int n = 0;
        while (!Happened(what) && n < static_cast<int>(limit * 60)) {
            Frames(1);
            ++n;
        }
        return n;
    }
    /// Log lines containing `text`, in order.
    std::vector<std::string> Lines(const std::string& text) const {
        std::vector<std::string> found;
        for (const auto& e : Logged)
            if (e.Text.find(text) != std::string::npos) found.push_back(e.Text);
        return found;
    }
    /// Whether a line was written exactly so, with that kind.
    bool Logs(LogKind kind, const std::string& line) const {
        for (const auto& e : Logged)
            if (e.Kind == kind && e.Text == line) return true;
        return false;
    }

    QorNavigation* Navigation = nullptr;
    PanelManager* Panels = nullptr;
    PopupManager* Popups = nullptr;
    OverlayManager* Overlays = nullptr;
    std::vector<Happening> History;
};

}  // namespace cubeisles::test
