/*
 * Checks four helpers around the device: vibration, Unix timestamps, the build's version record
 * and device facts. The vibration tests make a recording vibrator current and compare the calls
 * that reached it, which covers the route from an intensity through switch, threshold and SDK
 * level to a platform call. Threshold, switch, current vibrator and resource directory are static,
 * so they are put back after use.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/io/DeviceInfo.h"
#include "platform/io/Vibrator.h"
#include "runtime/DateTimeExtensions.h"
#include "runtime/DeviceUtility.h"
#include "runtime/VersionProvider.h"
#include "runtime/VibrationController.h"
#include "support/EngineTest.h"
#include "support/TempDirectory.h"

using namespace cubeisles;
using cubeisles::test::EngineTest;

namespace {

class VibrationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Hands over the address of a member, so TearDown has to clear it before Phone dies.
        Vibrator::SetCurrent(&Phone);
    }
    void TearDown() override {
        Vibrator::SetCurrent(nullptr);
        // The shipped value, which the first test relies on without setting it.
        VibrationController::SetHandHeldVibrationThreshold(4);
        VibrationController::SetVibrationSwitch(nullptr);
        EngineTest::TearDown();
    }
    RecordingVibrator Phone{true, 30};
};

TEST_F(VibrationTest, ShippedThresholdLeavesOnlyTheDefaultVibration) {
    for (auto i : {VibrationIntensity::Default, VibrationIntensity::Soft, VibrationIntensity::Normal,
                   VibrationIntensity::Hard, VibrationIntensity::None})
        VibrationController::Vibrate(i);
    EXPECT_EQ(Phone.Calls(), (std::vector<VibrationCall>{{"default", {}}}));
}

// With the threshold at 1 the graded pulses get through. At SDK 30 a pulse carries a duration in
// milliseconds and an amplitude, 250 and 191 for Hard; at 25, where Android has no one-shot
// effects yet, the same intensity sends just the 250.
TEST_F(VibrationTest, GradedPulsesOnAndroid) {
    VibrationController::SetHandHeldVibrationThreshold(1);
    const struct {
        int Sdk;
        VibrationIntensity Intensity;
        std::vector<VibrationCall> Calls;
    } cases[] = {
        {30, VibrationIntensity::Soft, {{"createOneShot", {50, 64}}}},
        {30, VibrationIntensity::Normal, {{"createOneShot", {125, 127}}}},
        {30, VibrationIntensity::Hard, {{"createOneShot", {250, 191}}}},
        {30, VibrationIntensity::None, {}},
        {25, VibrationIntensity::Hard, {{"milliseconds", {250}}}},
        {21, VibrationIntensity::Default, {{"default", {}}}},
    };
    for (const auto& c : cases) {
        RecordingVibrator phone(true, c.Sdk);
        Vibrator::SetCurrent(&phone);
        VibrationController::Vibrate(c.Intensity);
        EXPECT_EQ(phone.Calls(), c.Calls) << c.Sdk << " " << VibrationIntensityName(c.Intensity);
    }
    RecordingVibrator phone(true, 30);
    Vibrator::SetCurrent(&phone);
    // An amplitude of -1 asks for the default, which reaches the phone as 127.
    VibrationController::VibrateOneShot(40, -1);
    EXPECT_EQ(phone.Calls(), (std::vector<VibrationCall>{{"createOneShot", {40, 127}}}));
}

TEST_F(VibrationTest, SwitchOffMeansNoPlatformCallAtAll) {
    // Lowered so that the threshold cannot be what blocks the graded pulses.
    VibrationController::SetHandHeldVibrationThreshold(1);
    VibrationController::SetVibrationSwitch([] { return false; });
    for (auto i : {VibrationIntensity::Default, VibrationIntensity::Soft, VibrationIntensity::Hard})
        VibrationController::Vibrate(i);
    VibrationController::SendVibration("createOneShot", {10, 10});
    VibrationController::SendOldVibration(10);
    EXPECT_TRUE(Phone.Calls().empty());
}

TEST_F(VibrationTest, DesktopHasOnlyTheDefault) {
    Vibrator::SetCurrent(nullptr);
    // The desktop vibrator is shared, so calls from earlier tests may still be on it.
    Vibrator::Desktop().ClearCalls();
    VibrationController::SetHandHeldVibrationThreshold(1);
    VibrationController::Vibrate(VibrationIntensity::Hard);
    VibrationController::Vibrate(VibrationIntensity::Default);
    EXPECT_EQ(Vibrator::Desktop().Calls(), (std::vector<VibrationCall>{{"default", {}}}));
    EXPECT_EQ(VibrationController::SDKVersion(), 0);
    EXPECT_EQ(VibrationController::DefaultAmplitude(), -1);
}

// The argument's type picks the unit: 32-bit values are seconds, 64-bit ones milliseconds. So
// 86400 is one day, and 86400500 is one day and half a second. A 32-bit zero and the negatives
// give MinValue, not 1970, and 1 << 62 is capped at MaxValue.
TEST(DateTimeExtensionsTest, UnixTimestamps) {
    EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(std::int32_t{0}), DateTime::MinValue());
    EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(std::int32_t{-5}), DateTime::MinValue());
    EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(std::int32_t{86400}), *DateTime::FromCivil(1970, 1, 2));
    EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(std::int32_t{86400}).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(std::int64_t{86400500}),
              DateTime::FromCivil(1970, 1, 2)->AddSeconds(0.5));
    EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(std::int64_t{-1}), DateTime::MinValue());
    EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(std::int64_t{1} << 62), DateTime::MaxValue());
    // 2^31 - 1 seconds after 1970, the last moment a signed 32-bit timestamp can hold.
    EXPECT_EQ(DateTimeExtensions::Max().ToInvariantString(), "01/19/2038 03:14:07");
}

TEST(VersionProviderTest, DefaultsWithoutARecordAndTheRecordWhenThere) {
    test::TempDirectory dir;
    test::LogCapture log;
    QorLog::IsDebugModeOn = true;
    VersionProvider::SetResourceDirectory(dir.Path());
    EXPECT_EQ(VersionProvider::Instance().Commit(), "none-auto");
    EXPECT_EQ(VersionProvider::Instance().BuildNumber(), 1);

    std::filesystem::create_directories(dir / "Resources");
    { std::ofstream(dir / "Resources/Version.asset") << R"({"m_Commit":"4f2a9c1","m_BuildNumber":57})"; }
    // The same path, set again so that the record is looked for afresh after the defaults were
    // handed out.
    VersionProvider::SetResourceDirectory(dir.Path());
    EXPECT_EQ(VersionProvider::Instance().Commit(), "4f2a9c1");
    EXPECT_EQ(VersionProvider::Instance().BuildNumber(), 57);

    { std::ofstream(dir / "Resources/Version.asset") << "not json"; }
    VersionProvider::SetResourceDirectory(dir.Path());
    // A record that does not parse gives the default commit, not the one read before, and leaves a
    // warning.
    EXPECT_EQ(VersionProvider::Instance().Commit(), "none-auto");
    EXPECT_TRUE(log.Contains(LogKind::Warning, "is not a version record"));
    VersionProvider::SetResourceDirectory(CUBEISLES_CONTENT_DIR);
    QorLog::IsDebugModeOn = false;
}

TEST(DeviceUtilityTest, ReportsThePlatformsFacts) {
    // Compared with the platform's own answer, as the values differ from machine to machine.
    EXPECT_EQ(DeviceUtility::GetDeviceOs(), DeviceInfo::OperatingSystem());
    EXPECT_EQ(DeviceUtility::GetDeviceModel(), DeviceInfo::DeviceModel());
}

}  // namespace
