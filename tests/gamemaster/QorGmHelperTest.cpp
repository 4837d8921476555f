// The shared answer envelope.

#include <gtest/gtest.h>

#include "gamemaster/QorGmHelper.h"
#include "runtime/QorLog.h"
#include "support/EngineTest.h"

using namespace cubeisles;

namespace {

// Turns debug mode on around each test. The flag is static, so TearDown must switch it off again
// or it would carry over into later tests in the same process.
class QorGmHelperTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QorLog::IsDebugModeOn = true;
    }
    void TearDown() override {
        QorLog::IsDebugModeOn = false;
        EngineTest::TearDown();
    }
};

// A body passes three gates: it parses, it is an object, and its return code reads as exactly
// zero. The parsed object is handed out even when the code is refused, so a filled result does not
// mean acceptance.
TEST_F(QorGmHelperTest, OnlyAnObjectWithReturnCodeZeroIsAccepted) {
    struct Case {
        const char* Body;
        bool Accepted;
        bool HasResult;
        const char* Log;  ///< the error line, none when accepted
    };
    // The number in the log does not explain the refusal: "x", 0.5 and null are all reported as 0
    // and still refused. A missing code is reported as -1, without the part that quotes the raw
    // value.
    const std::vector<Case> cases{
        {R"({"ServerReturnCode":0,"a":1})", true, true, nullptr},
        {R"({"ServerReturnCode":"0"})", true, true, nullptr},
        {R"({"ServerReturnCode":" 0 "})", true, true, nullptr},
        {R"({"ServerReturnCode":1})", false, true,
         "[QorGm] : Server Error! ServerReturnCode: 1 result[\"ServerReturnCode\"] = 1"},
        {R"({"ServerReturnCode":"x"})", false, true,
         "[QorGm] : Server Error! ServerReturnCode: 0 result[\"ServerReturnCode\"] = x"},
        {R"({"ServerReturnCode":0.5})", false, true,
         "[QorGm] : Server Error! ServerReturnCode: 0 result[\"ServerReturnCode\"] = 0.5"},
        {R"({"ServerReturnCode":null})", false, true,
         "[QorGm] : Server Error! ServerReturnCode: 0 result[\"ServerReturnCode\"] = "},
        {R"({"code":0})", false, true, "[QorGm] : Server Error! ServerReturnCode: -1"},
        {R"([0])", false, false, "[QorGm] : Server Error! ServerReturnCode: -1"},
        {R"("text")", false, false, "[QorGm] : Server Error! ServerReturnCode: -1"},
        {"{nope", false, false, "[QorGm] : Response CAN NOT be parsed: {nope"},
        {"", false, false, "[QorGm] : Response CAN NOT be parsed: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        Logged.clear();
        // Prefilled with a string so that leftovers show: a refused non-object must empty it, and
        // an object must replace it.
        std::optional<JsonValue> result = JsonValue("stale");
        EXPECT_EQ(QorGmHelper::GetServerResult(c.Body, result), c.Accepted);
        EXPECT_EQ(result.has_value(), c.HasResult);
        if (c.HasResult) {
            EXPECT_TRUE(result->IsObject());
        }
        if (c.Log) {
            // Stops here on a wrong count, since the next lines index the first entry.
            ASSERT_EQ(Logged.size(), 1u);
            EXPECT_EQ(Logged[0].Kind, LogKind::Error);
            EXPECT_EQ(Logged[0].Text, c.Log);
        } else {
            EXPECT_TRUE(Logged.empty());
        }
    }
}

}  // namespace
