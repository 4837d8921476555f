// The cross-promotion module against a loopback server: the promotion of the initialization answer is
// cached once (a second run fetches no video), a display sends one impression and one next-promotion
// request with its fields, a tap sends the click and attribution reports and opens the store link; a
// damaged video is fetched afresh three times and then left alone; ids that could leave the cache are
// refused; promotions the server stopped sending leave the cache; store links are parsed as URLs.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gamemaster/CrossPromoCacheManager.h"
#include "gamemaster/CrossPromotionWebHandler.h"
#include "gamemaster/QorCache.h"
#include "gamemaster/QorGameConfig.h"
#include "gamemaster/QorGmCrossPromotion.h"
#include "platform/io/CacheDirectory.h"
#include "platform/io/Json.h"
#include "platform/io/UrlOpener.h"
#include "support/GameMasterTest.h"

using namespace cubeisles;
using namespace cubeisles::test;

namespace {

// Plays the game's side of cross promotion against a loopback server. The fixture scripts the
// initialization answer and the next-promotion answers, and Start brings up QorGm and returns its
// module. A test then reports a promotion as shown, failed or tapped, steps until the module's
// ready promotion or the server's counts change, and checks the requests, the cached files and the
// stored index. Restart resets the engine but keeps the data folder and the server with its
// counts, so a count can cover two runs. Replies must be scripted before the call that leads to
// their request.
constexpr const char* kInitialize = "/tracker/initialize";
constexpr const char* kGetPromotion = "/crossPromotion/getPromotion";
/// Low 32 bits 42; the whole id only fits 64 bits.
constexpr std::int64_t kPlayerId = (std::int64_t{3} << 32) + 42;

// Gives an empty string when the file cannot be opened, so a missing file shows up as a text
// mismatch.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class QorGmCrossPromotionTest : public GameMasterTest {
protected:
    void SetUp() override {
        GameMasterTest::SetUp();
        auto opener = std::make_unique<RecordingUrlOpener>();
        // The plain pointer is taken before ownership moves to Install, as the unique_ptr is empty
        // afterwards. It lets the tests read which links were opened.
        Opener = opener.get();
        IUrlOpener::Install(std::move(opener));
        // Only 12 and 13 are served from the start. A test that uses another id has to set up that
        // id's video itself.
        for (const char* id : {"12", "13"}) {
            Server.SetDefault(std::string("/videos/") + id + ".mp4", {200, std::string("VIDEO") + id, "video/mp4"});
            Server.SetDefault(std::string("/impression/") + id, GmReply::Text("ok"));
            Server.SetDefault(std::string("/adjust/") + id, GmReply::Text("ok"));
        }
        Server.SetDefault("/crossPromotion/click", GmReply::Text("ok"));
    }
    void TearDown() override {
        IUrlOpener::Install(nullptr);
        GameMasterTest::TearDown();
    }

    // The video argument is a path on the test server. When empty, it follows from the id: "12"
    // gives /videos/12.mp4. The store link's number is made from the id too, id1012 for "12".
    std::string Promotion(const std::string& id, const std::string& video = "") const {
        JsonValue p = JsonValue::MakeObject();
        p.Set("id", id);
        p.Set("gameId", "7");
        p.Set("gameName", "Game " + id);
        p.Set("impressionUrl", Server.BaseUrl() + "/impression/" + id);
        p.Set("storeUrl", "https://apps.example.com/app/game-" + id + "/id10" + id + "?l=en&hl=en");
        p.Set("adjustUrl", Server.BaseUrl() + "/adjust/" + id);
        p.Set("videoUrl", Server.BaseUrl() + (video.empty() ? "/videos/" + id + ".mp4" : video));
        return Json::Write(p);
    }
    /// The initialization answer, with the promotion when one is given.
    void ServeInitialization(const std::string& promotion, bool enabled = true) {
        std::string settings = GameMasterServer::FullGameSettings();
        if (enabled) {
            const std::string off = R"("crossPromotionEnabled":false)";
            // If the settings text no longer held this exact switch, find would return npos and
            // replace would throw out_of_range, so the change cannot be missed silently.
            settings.replace(settings.find(off), off.size(), R"("crossPromotionEnabled":true)");
        }
        // Set as the default answer, so a restarted run gets the same one again.
        Server.SetDefault(kInitialize, GmReply::Json(GameMasterServer::InitializeEnvelope(
                                           kPlayerId, settings, "{}",
                                           promotion.empty() ? "{}" : R"({"crossPromotion":)" + promotion + "}")));
    }
    void ServeNext(const std::string& promotion) {
        std::string body = promotion;
        // Inserted just after the opening brace. The text ends in a comma, so the promotion must
        // be an object with at least one member.
        body.insert(1, R"("ServerReturnCode":0,)");
        // Queued for one request only: calling this twice scripts two successive promotions, in
        // that order.
        Server.Reply(kGetPromotion, GmReply::Json(body));
    }
    // The module belongs to QorGm and is replaced by a restart, so tests that restart keep a
    // pointer and take the new module from Restart.
    QorGmCrossPromotion& Start() {
        QorGm::Initialize();
        EXPECT_TRUE(StepUntil([] { return QorGm::IsInitialized(); }));
        EXPECT_NE(QorGm::CrossPromotion(), nullptr);
        return *QorGm::CrossPromotion();
    }
    /// A new run of the program over the same data and cache.
    QorGmCrossPromotion& Restart() {
        Engine::Reset();
        // Closes the store, so that the next run opens it again and does not carry on with the one
        // the first run held.
        PreferenceStore::CloseCurrent();
        InternetConnectionController::Initialize();
        return Start();
    }
    // Copies the matching requests in the order the server lists them, so back() is the latest.
    std::vector<RecordedRequest> RequestsTo(const std::string& path) const {
        std::vector<RecordedRequest> found;
        for (auto& r : Server.Requests())
            if (r.Path == path) found.push_back(r);
        return found;
    }
    std::filesystem::path CacheFile(const std::string& name) const {
        return CacheDirectory::Path() / CrossPromoCacheManager::CacheFolderName / name;
    }

    RecordingUrlOpener* Opener = nullptr;
};

TEST_F(QorGmCrossPromotionTest, CachedOnceShownWithItsReportsTappedToTheStoreAndNotFetchedAgainNextRun) {
    ServeInitialization(Promotion("12"));
    ServeNext(Promotion("13"));
    QorGmCrossPromotion* module = &Start();
    ASSERT_TRUE(StepUntil([&] { return module->CrossPromotionInfoReady(); }));
    EXPECT_TRUE(QorGmCrossPromotion::IsInitialized());
    // A copy, because ReadyPromotion moves on to 13 while the reports and the tap below still
    // concern 12.
    const CrossPromotionData shown = module->ReadyPromotion();
    EXPECT_EQ(shown.Id, "12");
    EXPECT_EQ(shown.GameName, "Game 12");
    EXPECT_EQ(shown.CachedVideoLocalPath, CacheFile("12.mp4").string());
    EXPECT_EQ(ReadFile(CacheFile("12.mp4")), "VIDEO12");
    EXPECT_EQ(Server.Count("/videos/12.mp4"), 1u);
    JsonValue index;
    // The index in the preferences records where the video lies, which is what the next run has to
    // go by.
    ASSERT_TRUE(Json::TryParse(PreferenceStore::Current().GetString(CrossPromoCacheManager::InfoKey), index));
    ASSERT_EQ(index.Find("Promotions")->Size(), 1u);
    EXPECT_EQ(index.Find("Promotions")->Items()[0].Find("CachedVideoLocalPath")->AsString(),
              shown.CachedVideoLocalPath);

    // Shown: one impression, one request for the next promotion, which gets cached in turn.
    module->NotifyPromotionShown(shown);
    ASSERT_TRUE(StepUntil([&] { return module->ReadyPromotion().Id == "13"; }));
    EXPECT_EQ(Server.Count("/impression/12"), 1u);
    const auto next = RequestsTo(kGetPromotion);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].Method, "POST");
    using Fields = std::vector<std::pair<std::string, std::string>>;
    // The player id here is only the low 32 bits: 3 * 2^32 + 42 = 12884901930 is sent as 42. The
    // click report further down carries the whole number. The fields are compared in order as well
    // as by value.
    EXPECT_EQ(next[0].Form, (Fields{{"playerId", "42"},
                                   {"gameId", std::to_string(QorGameConfig::Current().GameId())},
                                   {"shownPromotions", "12"},
                                   {"platform", std::to_string(QorGameConfig::PlatformId())},
                                   {"lastPromotionId", "12"}}));
    EXPECT_EQ(Server.Count("/videos/13.mp4"), 1u);

    // Tapped: the click with the whole player id, the attribution link, the store link opened.
    std::vector<bool> redirects;
    Subscription redirect = QorGmCrossPromotion::AppRedirectEvent.Subscribe([&](bool done) { redirects.push_back(done); });
    module->RedirectToAppPage(shown);
    EXPECT_EQ(Opener->Opened, (std::vector<std::string>{shown.StoreUrl}));
    // Nothing has been stepped since the tap, so the link is opened and both events are raised,
    // false and then true, before RedirectToAppPage returns. None of this waits for the two
    // reports.
    EXPECT_EQ(redirects, (std::vector<bool>{false, true}));
    ASSERT_TRUE(StepUntil([&] { return Server.Count("/crossPromotion/click") == 1 && Server.Count("/adjust/12") == 1; }));
    EXPECT_EQ(RequestsTo("/crossPromotion/click")[0].Query,
              (Fields{{"gameId", std::to_string(QorGameConfig::Current().GameId())},
                      {"platform", std::to_string(QorGameConfig::PlatformId())},
                      {"playerId", std::to_string(kPlayerId)},
                      {"promotionId", "12"}}));
    // The event is static and the handler writes to a local vector, so the subscription ends
    // before the next run starts.
    redirect.Reset();

    // The next run takes the promotion from the cache.
    module = &Restart();
    ASSERT_TRUE(StepUntil([&] { return module->CrossPromotionInfoReady(); }));
    EXPECT_EQ(module->ReadyPromotion().CachedVideoLocalPath, CacheFile("12.mp4").string());
    EXPECT_EQ(Server.Count("/videos/12.mp4"), 1u) << "the cached video is not fetched again";
}

TEST_F(QorGmCrossPromotionTest, ADamagedVideoIsFetchedAfreshThreeTimesThenLeftAlone) {
    ServeInitialization(Promotion("12", "/videos/broken.mp4"));
    // A failed download does not block the promotion: it becomes ready with an empty video path.
    Server.SetDefault("/videos/broken.mp4", GmReply::Text("gone", 500));
    QorGmCrossPromotion& module = Start();
    ASSERT_TRUE(StepUntil([&] { return module.CrossPromotionInfoReady(); }));
    EXPECT_EQ(module.ReadyPromotion().CachedVideoLocalPath, "");
    EXPECT_TRUE(Logs("Status: 500"));
    // Failures 1 to 3 each start a new download, and 4 and 5 start none, which makes 1 + 3 = 4
    // requests. The steps in between let one download finish before the next failure is reported.
    for (int failure = 1; failure <= 5; ++failure) {
        module.NotifyPromotionFailed(module.ReadyPromotion());
        StepSettled(5);
    }
    EXPECT_EQ(Server.Count("/videos/broken.mp4"), 4u) << "the first download and three fresh ones";
    EXPECT_TRUE(Logs("Failed displaying cross promotion 12! Retrying(3)..."));
    EXPECT_FALSE(Logs("Retrying(4)"));
}

TEST_F(QorGmCrossPromotionTest, PromotionsThatCouldLeaveTheCacheOrLackFieldsAreRefused) {
    // The initialization answer carries no promotion, so whatever became ready would have to come
    // from the calls below.
    ServeInitialization("");
    QorGmCrossPromotion& module = Start();
    Server.SetDefault("/videos/x.mp4", {200, "EVIL", "video/mp4"});
    // The id becomes the name of the cached file, as 12 becomes 12.mp4, so one holding separators
    // or ".." could point out of the folder. The video address is a good one that the server does
    // answer, and the zero request count at the end therefore shows that the refusal comes before
    // any download.
    for (const char* id : {"../../x", "..", "a/b", "/tmp/x"}) {
        SCOPED_TRACE(id);
        JsonValue info;
        ASSERT_TRUE(Json::TryParse(Promotion(id, "/videos/x.mp4"), info));
        module.ResolveAndCachePromo(&info);
        StepSettled(3);
        EXPECT_TRUE(Logs(std::string("Refused cross promotion id \"") + id));
    }
    JsonValue incomplete;
    ASSERT_TRUE(Json::TryParse(R"({"id":"5","gameId":"7"})", incomplete));
    module.ResolveAndCachePromo(&incomplete);
    // Logged during the call itself, before any step: the fields are checked ahead of any request.
    EXPECT_TRUE(Logs("Downloaded Cross Promotion Info doesn't contain all necessary info..."));
    StepSettled(3);
    EXPECT_EQ(Server.Count("/videos/x.mp4"), 0u);
    EXPECT_FALSE(module.CrossPromotionInfoReady());
    EXPECT_FALSE(std::filesystem::exists(CacheDirectory::Path().parent_path() / "x.mp4"));
}

TEST_F(QorGmCrossPromotionTest, PromotionsTheServerNoLongerSendsLeaveTheCacheWithTheirVideos) {
    // A run that cached 12 and 13.
    ServeInitialization(Promotion("12"));
    // The first run caches 13 but does not show it, so it enters the second run as a cached
    // promotion that nobody has asked for again.
    ServeNext(Promotion("13"));
    QorGmCrossPromotion* module = &Start();
    ASSERT_TRUE(StepUntil([&] { return module->CrossPromotionInfoReady(); }));
    module->NotifyPromotionShown(module->ReadyPromotion());
    ASSERT_TRUE(StepUntil([&] { return module->ReadyPromotion().Id == "13"; }));
    ASSERT_TRUE(std::filesystem::exists(CacheFile("13.mp4")));

    // The server has dropped 13: the next run goes 12, 14, then 12 again, a new round.
    Server.SetDefault("/videos/14.mp4", {200, "VIDEO14", "video/mp4"});
    // Two queued answers, used in order: showing 12 brings 14, and showing 14 brings 12 back.
    ServeNext(Promotion("14"));
    ServeNext(Promotion("12"));
    module = &Restart();
    ASSERT_TRUE(StepUntil([&] { return module->CrossPromotionInfoReady(); }));
    module->NotifyPromotionShown(module->ReadyPromotion());
    ASSERT_TRUE(StepUntil([&] { return module->ReadyPromotion().Id == "14"; }));
    EXPECT_TRUE(CrossPromoCacheManager::GetCachedPromo("13").has_value()) << "kept until a round is complete";
    module->NotifyPromotionShown(module->ReadyPromotion());
    // 12 has already been shown in this run, so its return closes the round. 13 was not offered
    // during it and loses both its index entry and its video, while 12 and 14 keep theirs.
    ASSERT_TRUE(StepUntil([&] { return module->ReadyPromotion().Id == "12"; }));
    EXPECT_FALSE(CrossPromoCacheManager::GetCachedPromo("13").has_value());
    EXPECT_FALSE(std::filesystem::exists(CacheFile("13.mp4")));
    EXPECT_TRUE(std::filesystem::exists(CacheFile("12.mp4")));
    EXPECT_TRUE(std::filesystem::exists(CacheFile("14.mp4")));
    // Neither the restart nor the second offer of 12 fetches its video again.
    EXPECT_EQ(Server.Count("/videos/12.mp4"), 1u);
    // 12 was reported as shown in both runs but is listed once. 13 was never shown and is absent.
    EXPECT_EQ(RequestsTo(kGetPromotion).back().Field("shownPromotions"), "12,14");
}

TEST_F(QorGmCrossPromotionTest, StoreLinksAreParsedAsUrlsAndTheSwitchesAreHonoured) {
    struct Case {
        const char* Url;
        bool Android;
        std::optional<std::string> Id;
    };
    // The flag picks the rule. Without it the id is the path segment made of "id" and digits,
    // whatever query or slash follows. With it the id is the query field of that name, in any
    // position. "hidden-dd" contains the letters "id" itself, so a plain text search would stop
    // too early there.
    const std::vector<Case> cases = {
        {"https://apps.example.com/us/app/cube-isles/id1234567890", false, "1234567890"},
        {"https://apps.example.com/us/app/cube-isles/id1234567890?l=en&hl=en", false, "1234567890"},
        {"https://apps.example.com/app/hidden-dd/id42/", false, "42"},
        {"https://apps.example.com/app/name", false, std::nullopt},
        {"https://play.example.com/store/apps/details?id=com.example.game&hl=en", true, "com.example.game"},
        {"https://play.example.com/store/apps/details?hl=en&id=com.example.game", true, "com.example.game"},
        {"https://play.example.com/store/apps/details?hl=en", true, std::nullopt},
        {"javascript:alert(1)", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Url);
        EXPECT_EQ(QorGmCrossPromotion::ParseIdFromStoreUrl(c.Url, c.Android), c.Id);
    }

    // The server's switch off: nothing is cached or fetched.
    ServeInitialization(Promotion("12"), false);
    // Start still finds a module here: with the switch off it exists but does not count as
    // initialized.
    QorGmCrossPromotion& module = Start();
    StepSettled(5);
    EXPECT_FALSE(module.CrossPromotionInfoReady());
    EXPECT_FALSE(QorGmCrossPromotion::IsInitialized());
    EXPECT_EQ(Server.Count("/videos/12.mp4"), 0u);
    EXPECT_EQ(CrossPromotionWebHandler::GetShownPromotionsString({"5", "9"}), "5,9");
    // 2^32 - 1 has all of its low 32 bits set, which reads as -1 in a signed 32-bit number.
    EXPECT_EQ(CrossPromotionWebHandler::LowPlayerId((std::int64_t{1} << 32) - 1), -1);
}

}  // namespace
