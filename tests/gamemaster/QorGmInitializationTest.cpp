// The initialization exchange over real HTTP on 127.0.0.1: the form, the success path, every failure
// path with its retries on the simulated clock, and the loading overlay.

#include <gtest/gtest.h>

#include "game/config/GameConfig.h"
#include "gamemaster/QorGameConfig.h"
#include "gamemaster/QorGm.h"
#include "platform/io/Json.h"
#include "runtime/DateTimeExtensions.h"
#include "support/GameMasterTest.h"

using namespace cubeisles;
using namespace cubeisles::test;

namespace {

constexpr const char* kInitialize = "/tracker/initialize";

// Adds a ready-made good answer to the shared fixture. The tests queue replies on the local
// server, start the client and then advance frames and simulated time by hand, so retries and
// overlay delays are checked without waiting in real time.
class QorGmInitializationTest : public GameMasterTest {
protected:
    // The extra JSON adds top-level fields such as abTestId or serverTime to the answer, next to
    // the player id, the settings and a fixed remote table.
    std::string Success(std::int64_t playerId = 42, const std::string& extra = "{}") {
        return GameMasterServer::InitializeEnvelope(playerId, GameMasterServer::FullGameSettings(),
                                                    R"({"cffEnabled":true})", extra);
    }
};

// Pins field order as well as escaping, because the whole body is compared as one string.
TEST_F(QorGmInitializationTest, TheFormIsByteExactForAKnownPlayer) {
    GameConfig::Instance();  // the game's id
    // The build kind picks the environment field: 1 for a development build here, 3 for the other
    // kind in the next test.
    DeviceInfo::SetDevelopmentBuild(true);
    QorGm::SetDeviceFacts(
        QorGmDeviceFacts{"English", "Model X (QEMU)", "Linux 6.1 Debian GNU/Linux 12 (bookworm) 64bit"});
    // These values mix characters that would break a form if sent raw: separators, plus, percent,
    // slash and multi-byte text. A space becomes "+", so a literal plus has to become %2B, and
    // "ad+id/ü" ends up as ad%2Bid%2F%C3%BC.
    Player.Device = "dev ice&id=1";
    Player.Age = 7;
    Player.Advertising = "ad+id/ü";
    Player.PromotionId = "promo id";  // its source is sent too, although empty
    Player.Adjust = "adj&1";
    Player.Campaign = "Sommer=Soleil 日本";
    Player.AdGroup = "g%1";
    Player.Creative = "😀 creative";
    Server.SetDefault(kInitialize, GmReply::Json(Success()));

    QorGm::Initialize();
    StepSettled(2);

    // urllib.parse.urlencode of the same fields, with Python 3.11.
    const std::string python =
        "gameId=22&platform=0&environment=1&deviceId=dev+ice%26id%3D1&userAge=7&lang=English&"
        "deviceModel=Model+X+%28QEMU%29&deviceOs=Linux+6.1+Debian+GNU%2FLinux+12+%28bookworm%29+64bit&"
        "clientVersion=1.3&cltApiVersion=1.2&advertiserId=ad%2Bid%2F%C3%BC&crossPromotionId=promo+id&"
        "crossPromotionSource=&refSource=Organic&adjustId=adj%261&refCampaign=Sommer%3DSoleil+%E6%97%A5%E6%"
        "9C%AC&"
        "refAdGroup=g%251&refCreative=%F0%9F%98%80+creative";
    auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].Path, kInitialize);
    EXPECT_EQ(requests[0].Body, python);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    // Sending an advertising id marks it as updated, once for the one request.
    EXPECT_EQ(Player.AdvertisingIdUpdatedCalls, 1);
    DeviceInfo::SetDevelopmentBuild(true);
}

// Advertising, promotion, adjust and campaign fields vanish when empty, but userAge=0 is still
// sent. refSource carries the player's source if there is one and "Organic" if not, as the test
// above shows.
TEST_F(QorGmInitializationTest, OptionalFieldsStayOutWhenEmptyAndARefSourceIsAlwaysSent) {
    GameConfig::Instance();
    DeviceInfo::SetDevelopmentBuild(false);
    QorGm::SetDeviceFacts(QorGmDeviceFacts{"Unknown", "m", "o"});
    Player.Device = "d";
    Player.Source = "Paid Social";
    Server.SetDefault(kInitialize, GmReply::Json(Success()));

    QorGm::Initialize();
    StepSettled(2);
    // Put back before the checks, because a failing ASSERT leaves the function at once and the
    // static flag would stay false for later tests.
    DeviceInfo::SetDevelopmentBuild(true);

    auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Body,
              "gameId=22&platform=0&environment=3&deviceId=d&userAge=0&lang=Unknown&deviceModel=m&deviceOs=o&"
              "clientVersion=1.3&cltApiVersion=1.2&refSource=Paid+Social");
    // Without an advertising id the flag is left alone; without "abTestId" so are the A/B values.
    EXPECT_EQ(Player.AdvertisingIdUpdatedCalls, 0);
    EXPECT_EQ(Player.AbTest, std::nullopt);
}

TEST_F(QorGmInitializationTest, ASuccessInitializesOnceAndRunsWaitingActionsOnce) {
    // The same moment as the serverTime literal in the JSON below; the two must change together.
    const std::int64_t serverMs = 1'700'000'000'000;
    Server.SetDefault(
        kInitialize,
        GmReply::Json(Success(42, R"({"abTestId":3,"abTestGroup":"2","serverTime":1700000000000})")));
    // One action is registered before the answer and one after it. The first waits for the
    // exchange, the second runs inside the call itself, as its count is checked without advancing
    // a frame.
    int early = 0, late = 0;
    QorGm::DoAfterInitialized([&] { ++early; });
    QorGm::Initialize();
    // Initialize only starts the exchange; the state changes when later frames process the answer.
    EXPECT_FALSE(QorGm::IsInitialized());
    StepSettled(2);

    ASSERT_TRUE(QorGm::IsInitialized());
    EXPECT_EQ(QorGm::PlayerId(), 42);
    ASSERT_EQ(InitializedWith.size(), 1u);
    EXPECT_EQ(InitializedWith[0].Find("playerId")->AsInteger(), 42);
    EXPECT_EQ(Failures, 0);
    EXPECT_EQ(early, 1);
    QorGm::DoAfterInitialized([&](const JsonValue& parameters, const QorGmGameSettings& settings) {
        ++late;
        EXPECT_EQ(parameters.Find("abTestId")->AsInteger(), 3);
        EXPECT_EQ(settings.AppStoreId(), "com.server.store");
    });
    EXPECT_EQ(late, 1);

    EXPECT_EQ(QorGm::GameSettings().facebookId, "2000000000000001");
    EXPECT_FLOAT_EQ(QorGm::GameSettings().MinClientVersion(), 1.1f);
    EXPECT_TRUE(QorGm::GameSettings().PushEnabled());
    // The group was sent as the text "2" and still reads as an integer.
    EXPECT_EQ(Player.AbTest, (std::pair<std::int32_t, std::int32_t>{3, 2}));
    EXPECT_EQ(QorGm::ServerTime(), DateTimeExtensions::FromUnixTimestamp(std::int64_t{serverMs}));
    EXPECT_TRUE(LogContains(LogKind::Info, "[QorGm] : Server Time is set to "));
    EXPECT_TRUE(LogContains(LogKind::Info, "Initialization to the GM completed! PlayerId: 42"));
    EXPECT_TRUE(LogContains(LogKind::Warning, "[DEBUG] [QorGm] : Sending INITIALIZATION request"));

    // The server clock: now, shifted by the difference taken when the time arrived.
    const double lag = (DateTime::UtcNow() - QorGm::ServerTimeNow()).TotalSeconds();
    const double expected = (DateTime::UtcNow() - QorGm::ServerTime()).TotalSeconds();
    // The first figure is a fixed offset, while the second grows with the time since the answer
    // arrived. They agree only shortly after arrival, and the 120 seconds leave room for a slow
    // run.
    EXPECT_NEAR(lag, expected, 120.0);

    // A call after success is refused with an error and sends nothing. The 1800 steps give an
    // unwanted second request or a repeated callback time to show up.
    QorGm::Initialize();
    StepSettled(30 * 60);
    EXPECT_TRUE(LogContains(LogKind::Error, "[QorGm] [InitializeRoutine]: Already initialized!"));
    EXPECT_EQ(Server.Count(kInitialize), 1u);
    EXPECT_EQ(InitializedWith.size(), 1u);
    EXPECT_EQ(early, 1);
}

// One refused answer. The reply's own status and body also go into the failure report the test
// expects, so they need not be repeated here.
struct FailureCase {
    const char* Name;
    GmReply Reply;
    std::string ExtraLine;  ///< logged at error level before the failure report, when not empty
};

// All kinds of refusal share one path: a failure event, a report with status and body, a
// ten-second wait, then a new request.
TEST_F(QorGmInitializationTest, EveryRejectedAnswerFailsRetriesAfterTenSecondsAndThenSucceeds) {
    // The settings arrive as JSON text inside the JSON answer, so they can fail separately:
    // missing, not parseable, or parseable with a field of the wrong kind. A player id in a
    // refused answer, such as the 5 in several cases, must not initialize the client.
    const std::vector<FailureCase> cases{
        {"http error", GmReply::Text("oops", 500), ""},
        {"return code 1", GmReply::Json(R"({"ServerReturnCode":1,"playerId":5})"),
         "[QorGm] : Server Error! ServerReturnCode: 1 result[\"ServerReturnCode\"] = 1"},
        {"return code text", GmReply::Json(R"({"ServerReturnCode":"abc"})"),
         "[QorGm] : Server Error! ServerReturnCode: 0 result[\"ServerReturnCode\"] = abc"},
        {"no return code", GmReply::Json(R"({"playerId":5})"),
         "[QorGm] : Server Error! ServerReturnCode: -1"},
        {"not an object", GmReply::Json("[0]"), "[QorGm] : Server Error! ServerReturnCode: -1"},
        {"not json", GmReply::Text("<html>busy</html>"),
         "[QorGm] : Response CAN NOT be parsed: <html>busy</html>"},
        {"no game settings", GmReply::Json(GameMasterServer::InitializeEnvelope(5, std::nullopt, "{}")),
         "[QorGm] : Initialization response is MALFORMED: \"gameSettings\" is missing"},
        {"game settings not json", GmReply::Json(GameMasterServer::InitializeEnvelope(5, "{oops", "{}")),
         "[QorGm] : Initialization response is MALFORMED: \"gameSettings\" is not JSON text"},
        {"game settings of the wrong kind",
         GmReply::Json(GameMasterServer::InitializeEnvelope(5, R"({"pushEnabled":"yes"})", "{}")),
         "[QorGm] : Initialization response is MALFORMED: \"gameSettings\" cannot be read: \"pushEnabled\" "
         "is not a boolean"},
        {"no player id", GmReply::Json(R"({"ServerReturnCode":0,"gameSettings":"{}"})"),
         "[QorGm] : Initialization response is MALFORMED: \"playerId\" is missing or not an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Restarts the fixture by hand so that each case has a fresh client, server and counters.
        // The first TearDown pairs with the framework's SetUp, and the framework's TearDown closes
        // the last round.
        TearDown();
        SetUp();
        // The queued reply is used up by the first request; the retry then meets the default,
        // which is recognizable by player id 77.
        Server.Reply(kInitialize, c.Reply);
        Server.SetDefault(kInitialize, GmReply::Json(Success(77)));
        int waited = 0;
        QorGm::DoAfterInitialized([&] { ++waited; });

        QorGm::Initialize();
        StepSettled(2);
        EXPECT_EQ(Failures, 1);
        EXPECT_FALSE(QorGm::IsInitialized());
        EXPECT_TRUE(InitializedWith.empty());
        if (!c.ExtraLine.empty()) {
            EXPECT_TRUE(LogContains(LogKind::Error, c.ExtraLine));
        }
        // The error part stays empty because an HTTP answer did arrive, even with status 500. For
        // the first case the report reads responseCode 500, an empty error and the text "oops".
        const std::string report =
            "[QorGm] : Initialization FAILED!\nresponseCode: " + std::to_string(c.Reply.Status) +
            "\nerror: \ntext: " + c.Reply.Body;
        EXPECT_TRUE(LogContains(LogKind::Error, report)) << report;

        // The retry waits ten seconds of (simulated) real time, then takes the server's good answer.
        SecondsSettled(9.9f);
        EXPECT_EQ(Server.Count(kInitialize), 1u);
        // 9.9 and 0.2 seconds bracket the ten-second wait: no second request before it, one after
        // 10.1 seconds.
        SecondsSettled(0.2f);
        StepSettled(2);
        EXPECT_EQ(Server.Count(kInitialize), 2u);
        EXPECT_EQ(QorGm::PlayerId(), 77);
        EXPECT_EQ(InitializedWith.size(), 1u);
        // The action registered before the failure survived it and ran once, on the later success.
        EXPECT_EQ(waited, 1);
        EXPECT_EQ(Failures, 1);
    }
}

// Without a listener there is no HTTP status, so the report shows code 0. The retries keep the
// same ten-second spacing instead of growing longer.
TEST_F(QorGmInitializationTest, ATransportErrorRetriesEveryTenSecondsForever) {
    UseBaseUrl("http://127.0.0.1:" + std::to_string(GameMasterServer::UnusedPort()));
    QorGm::Initialize();
    StepSettled(2);
    EXPECT_EQ(Failures, 1);
    EXPECT_TRUE(LogContains(LogKind::Error, "[QorGm] : Initialization FAILED!\nresponseCode: 0\nerror: "));
    // The first attempt has already failed, so the count of failures equals the attempt number: 2,
    // 3 and 4 after ten more seconds each.
    for (int attempt = 2; attempt <= 4; ++attempt) {
        SecondsSettled(10.0f);
        StepSettled(2);
        EXPECT_EQ(Failures, attempt);
    }
    EXPECT_FALSE(QorGm::IsInitialized());
}

TEST_F(QorGmInitializationTest, ATimedOutAttemptFailsAndTheNextOneGetsTheLongerLimit) {
    // The limits are listed by attempt: 0.3 seconds for the first, 30 for the next. With the short
    // limit again, a slow run could time out the good answer too.
    QorGm::SetTimeouts({0.3f, 30.0f});
    Server.Reply(kInitialize, GmReply::Held());  // never answered in time
    Server.SetDefault(kInitialize, GmReply::Json(Success(9)));
    QorGm::Initialize();
    StepSettled(2);  // the settle waits out the 0.3 s limit in wall time
    EXPECT_EQ(Failures, 1);
    EXPECT_TRUE(LogContains(LogKind::Error, "[QorGm] : Initialization FAILED!\nresponseCode: 0\nerror: "));
    EXPECT_TRUE(Logs("timed out"));
    SecondsSettled(10.1f);
    StepSettled(2);
    EXPECT_EQ(QorGm::PlayerId(), 9);
}

// Zero is accepted as an integer, so the answer counts as a success: the event fires, the waiting
// action runs and no retry is planned. IsInitialized still stays false, and an action added
// afterwards keeps waiting.
TEST_F(QorGmInitializationTest, APlayerIdOfZeroRaisesInitializedButLeavesTheClientWaiting) {
    Server.SetDefault(kInitialize, GmReply::Json(Success(0)));
    int before = 0, after = 0;
    QorGm::DoAfterInitialized([&] { ++before; });
    QorGm::Initialize();
    StepSettled(2);
    EXPECT_EQ(InitializedWith.size(), 1u);
    EXPECT_EQ(before, 1);
    EXPECT_FALSE(QorGm::IsInitialized());
    EXPECT_EQ(Failures, 0);
    QorGm::DoAfterInitialized([&] { ++after; });
    SecondsSettled(30);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(Server.Count(kInitialize), 1u);  // no failure, so no retry
    EXPECT_EQ(Overlay.Opens, 0);               // and no overlay left open behind the answer
}

// The A/B values are taken as a pair or not at all. A missing group is logged as an error but does
// not fail the initialization.
TEST_F(QorGmInitializationTest, AnAbTestIdWithoutAReadableGroupLeavesTheAbValuesAlone) {
    Server.SetDefault(kInitialize, GmReply::Json(Success(42, R"({"abTestId":3})")));
    QorGm::Initialize();
    StepSettled(2);
    EXPECT_TRUE(QorGm::IsInitialized());
    EXPECT_EQ(Player.AbTest, std::nullopt);
    EXPECT_TRUE(LogContains(LogKind::Error, "\"abTestId\" and \"abTestGroup\" must both be 32-bit integers"));
}

TEST_F(QorGmInitializationTest, ASlowFirstAttemptShowsTheLoadingOverlayAfterTwoSecondsUntilItsAnswer) {
    // Limits far beyond the test's length, so the held answer is not cut off by a timeout.
    QorGm::SetTimeouts({60, 60});
    Server.Reply(kInitialize, GmReply::Json(Success()).Holding());
    QorGm::Initialize();
    // Plain frames are used because settling would wait for the held request. At 60 frames a
    // second this is 114 frames, or 1.9 seconds; the 12 that follow make 126, or 2.1 seconds, just
    // past the two-second delay.
    Frames(static_cast<int>(1.9f * 60));
    EXPECT_EQ(Overlay.Opens, 0);
    Frames(12);
    EXPECT_EQ(Overlay.Opens, 1);
    EXPECT_TRUE(Overlay.Active);
    // Makes sure the request has reached the server and is being held, so that the release below
    // has something to let go.
    ASSERT_TRUE(AwaitHeld(1));
    Server.ReleaseHeld();
    ASSERT_TRUE(StepUntil([] { return QorGm::IsInitialized(); }));
    EXPECT_EQ(Overlay.Closes, 1);
    EXPECT_FALSE(Overlay.Active);
}

// The overlay belongs to the first attempt. Once that has failed, even a retry that hangs for
// longer than two seconds leaves it closed.
TEST_F(QorGmInitializationTest, AFastFailureNeverShowsTheOverlayAndNoLaterAttemptDoes) {
    QorGm::SetTimeouts({60, 60});
    Server.Reply(kInitialize, GmReply::Text("down", 503));
    Server.SetDefault(kInitialize, GmReply::Held());
    QorGm::Initialize();
    StepSettled(2);
    EXPECT_EQ(Failures, 1);
    // 610 frames are a little over ten seconds, enough to pass the retry wait. The 300 after it
    // keep the retry hanging for five seconds, well beyond the overlay's delay.
    Frames(10 * 60 + 10);  // the retry is sent and held
    ASSERT_TRUE(AwaitRequests(kInitialize, 2));
    Frames(5 * 60);
    EXPECT_EQ(Overlay.Opens, 0);
    Server.ReleaseHeld();
}

// While an attempt is running, a second call gets a warning, unlike the error it gets after
// success, and the first attempt goes on undisturbed.
TEST_F(QorGmInitializationTest, ASecondInitializeWhileAnAttemptIsOnItsWayIsIgnored) {
    QorGm::SetTimeouts({60, 60});
    Server.Reply(kInitialize, GmReply::Json(Success()).Holding());
    QorGm::Initialize();
    QorGm::Initialize();
    EXPECT_TRUE(
        LogContains(LogKind::Warning, "[QorGm] [Initialize]: Initialization is ALREADY in progress!"));
    Frames(3);
    ASSERT_TRUE(AwaitHeld(1));
    Server.ReleaseHeld();
    ASSERT_TRUE(StepUntil([] { return QorGm::IsInitialized(); }));
    // Further steps after the answer would bring out a second request if the ignored call had been
    // queued rather than dropped.
    StepSettled(60);
    EXPECT_EQ(Server.Count(kInitialize), 1u);
    EXPECT_EQ(InitializedWith.size(), 1u);
}

// A certificate that cannot be verified ends the attempt like any transport error, with code 0 and
// the usual retry. The server counts no request, so the form was not delivered.
TEST_F(QorGmInitializationTest, OverHttpsTheServerMustProveItselfWithATrustedCertificate) {
    GameMasterServer secure(GameMasterServer::Transport::Https);
    secure.SetDefault(kInitialize, GmReply::Json(Success(5)));
    UseBaseUrl(secure.BaseUrl());
    QorGameConfig::InstallCertificateCheck();
    QorGm::Initialize();
    StepSettled(2);
    EXPECT_EQ(Failures, 1);
    EXPECT_TRUE(LogContains(LogKind::Error, "[QorGm] : Initialization FAILED!\nresponseCode: 0\nerror: "));
    EXPECT_TRUE(Logs("certificate"));
    EXPECT_EQ(secure.Count(kInitialize), 0u);

    // The build names the certificate as trusted; the retry goes through.
    UseBaseUrl(secure.BaseUrl(), secure.CertificateFile());
    // Installed again because the base settings have changed: this call passes the certificate
    // file on to the HTTP client, as the next check confirms. It must happen before the retry is
    // sent.
    QorGameConfig::InstallCertificateCheck();
    EXPECT_EQ(HttpClient::Instance().TrustedCertificateFile(), secure.CertificateFile());
    SecondsSettled(10.2f);
    EXPECT_EQ(QorGm::PlayerId(), 5);
    EXPECT_EQ(secure.Count(kInitialize), 1u);
}

}  // namespace

namespace {

// The form is kept and refilled between attempts: what the player record says at each attempt is sent,
// fields that emptied since the last one leave, and fields that appeared join in their place.
TEST_F(QorGmInitializationTest, EachRetrySendsThePlayerAsItIsThen) {
    GameConfig::Instance();
    DeviceInfo::SetDevelopmentBuild(false);
    QorGm::SetDeviceFacts(QorGmDeviceFacts{"Unknown", "m", "o"});
    // The first attempt uses long values and the second short ones, so remains of an older value
    // in the reused form would show up in the exact comparison.
    Player.Device = "a-device-id-longer-than-a-short-string";
    Player.Age = 12;
    Player.Advertising = "an-advertising-id-of-some-length";
    Player.PromotionId = "promo";
    Player.PromotionSource = "a cross-promotion source";
    Player.Campaign = "campaign";
    Server.SetDefault(kInitialize, GmReply::Text("down", 500));

    QorGm::Initialize();
    StepSettled(2);
    Player.Device = "d";
    Player.Age = 3;
    Player.Advertising.clear();
    // Only the id is cleared. The promotion source keeps its text, yet it leaves the second body
    // as well, because it is sent along with an id and not by itself.
    Player.PromotionId.clear();
    Player.Campaign.clear();
    Player.Creative = "creative";
    SecondsSettled(10.1f);
    StepSettled(2);
    // Comes back for the third attempt and has to appear before refSource, its regular place,
    // instead of at the end of the form.
    Player.Advertising = "ad";
    SecondsSettled(10.1f);
    StepSettled(2);
    DeviceInfo::SetDevelopmentBuild(true);

    // The parts that stay the same over the three attempts; the id and age between them, and the
    // optional fields after them, are what changes.
    const std::string start = "gameId=22&platform=0&environment=3&";
    const std::string device = "&lang=Unknown&deviceModel=m&deviceOs=o&clientVersion=1.3&cltApiVersion=1.2";
    auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Body, start + "deviceId=a-device-id-longer-than-a-short-string&userAge=12" +
                                    device +
                                    "&advertiserId=an-advertising-id-of-some-length&crossPromotionId=promo&"
                                    "crossPromotionSource=a+cross-promotion+source&refSource=Organic&"
                                    "refCampaign=campaign");
    EXPECT_EQ(requests[1].Body,
              start + "deviceId=d&userAge=3" + device + "&refSource=Organic&refCreative=creative");
    EXPECT_EQ(requests[2].Body, start + "deviceId=d&userAge=3" + device +
                                    "&advertiserId=ad&refSource=Organic&refCreative=creative");
}

}  // namespace
