/*
 * Checks how the desktop answers a request for an advertising id: through the callback, on a later
 * frame, and once. A setting can lend the desktop an id, and an engine reset drops an answer still
 * on its way. Each answer is joined into one string, so a single comparison covers the id, the
 * tracking flag and the error text.
 */
#include "platform/io/AdvertisingId.h"

#include <gtest/gtest.h>

#include "platform/io/JsonValue.h"
#include "platform/io/Settings.h"
#include "support/EngineTest.h"

using namespace cubeisles;
using cubeisles::test::EngineTest;

namespace {

using AdvertisingIdTest = EngineTest;

TEST_F(AdvertisingIdTest, DesktopAnswersTheZeroIdOnALaterFrame) {
    std::vector<std::string> answers;
    EXPECT_TRUE(AdvertisingId::Request([&](const std::string& id, bool tracking, const std::string& error) {
        answers.push_back(id + (tracking ? " on" : " off") + error);
    }));
    EXPECT_TRUE(answers.empty());
    Frames(1);
    EXPECT_EQ(answers, std::vector<std::string>{"00000000-0000-0000-0000-000000000000 off"});
    Frames(3);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(AdvertisingIdTest, ASettingLendsTheDesktopAnIdWithTrackingOn) {
    const struct {
        const char* Lent;
        const char* Answer;
    } cases[] = {{"3f2a9c1e-7b44-4d1a-9e0f-5a6b7c8d9e01", "3f2a9c1e-7b44-4d1a-9e0f-5a6b7c8d9e01 on"},
                 {"", "00000000-0000-0000-0000-000000000000 off"},
                 {"00000000-0000-0000-0000-000000000000", "00000000-0000-0000-0000-000000000000 off"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lent);
        JsonValue values = JsonValue::MakeObject();
        values.Set(AdvertisingId::kDesktopIdSetting, c.Lent);
        // The current settings are shared by the whole process, so the reload after the loop keeps
        // the last case from reaching other tests. The checks in the loop are EXPECTs, which do
        // not leave the test before it.
        Settings::SetCurrent(Settings(values));
        std::vector<std::string> answers;
        AdvertisingId::Request([&](const std::string& id, bool tracking, const std::string& error) {
            answers.push_back(id + (tracking ? " on" : " off") + error);
        });
        Frames(1);
        EXPECT_EQ(answers, std::vector<std::string>{c.Answer});
    }
    Settings::Reload();
}

TEST_F(AdvertisingIdTest, AnAnswerPendingAtAResetIsDropped) {
    bool called = false;
    AdvertisingId::Request([&](const std::string&, bool, const std::string&) { called = true; });
    Engine::Reset();
    // An answer takes one frame, so two are enough to show that none is coming.
    Frames(2);
    EXPECT_FALSE(called);
}

}  // namespace
