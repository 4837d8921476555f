#pragma once
// The set-up the program's headless start makes before it builds the game scene, offline: remote
// settings start from their defaults at once and no request is made. For tests that build the scene
// themselves on the shipped content.

#include "app/SimulatedCalendar.h"
#include "platform/core/Engine.h"
#include "platform/desktop/PointerInput.h"
#include "platform/io/DateTime.h"
#include "platform/io/NetworkReachability.h"
#include "platform/io/PreferenceStore.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiInput.h"
#include "runtime/InternetConnectionController.h"
#include "support/EngineTest.h"

namespace cubeisles::test {

class HeadlessGameStartTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PreferenceStore::CloseCurrent();
        Reachability::SetOverride([] { return NetworkReachability::NotReachable; });
        InternetConnectionController::SetHasConnection(false);
        Screen::ReportSize(540, 960, false);
        StartSimulatedCalendar();
        PointerInput::Instance().SetRouter(&UiInput::Route);
    }
    void TearDown() override {
        Engine::Reset();
        PointerInput::Instance().SetRouter(nullptr);
        DateTime::SetUtcSource(nullptr);
        Reachability::SetOverride(nullptr);
        InternetConnectionController::SetHasConnection(true);
        PreferenceStore::CloseCurrent();
        EngineTest::TearDown();
    }
};

}  // namespace cubeisles::test
