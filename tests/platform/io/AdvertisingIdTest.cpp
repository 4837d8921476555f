#include "platform/io/AdvertisingId.h"

#include <gtest/gtest.h>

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

TEST_F(AdvertisingIdTest, AnAnswerPendingAtAResetIsDropped) {
    bool called = false;
    AdvertisingId::Request([&](const std::string&, bool, const std::string&) { called = true; });
    Engine::Reset();
    Frames(2);
    EXPECT_FALSE(called);
}

}  // namespace
