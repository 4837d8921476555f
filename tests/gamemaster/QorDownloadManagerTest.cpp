// The download queue over real HTTP on 127.0.0.1: typed results by media type, retries and giving up,
// going on after a file was given up, one list at a time, progress over the whole list; and the cache
// folder that keeps every file inside it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gamemaster/QorCache.h"
#include "gamemaster/QorDownloadManager.h"
#include "platform/core/GameObject.h"
#include "platform/io/CacheDirectory.h"
#include "support/GameMasterTest.h"

using namespace cubeisles;
using namespace cubeisles::test;

namespace {

// Scripts a loopback server, hands lists to a QorDownloadManager and compares what the server was
// asked for with what the manager reported. The fixture subscribes to the manager's three events
// and records them in Completed, Progress, All, Lists and Lost. A queue test sets the replies
// first, calls DownloadFiles, steps until one of those records changes and then checks them.
// PngBytes supplies a real encoded picture for the media type test. The last test leaves the
// manager idle and writes, moves and deletes files through QorCache directly.
std::string PngBytes(const TempDirectory& dir) {
    Image picture(2, 1);
    picture.Set(0, 0, {255, 0, 0, 255});
    // The half-transparent blue pixel is read back from the downloaded texture, so colour and
    // alpha must both survive encoding and decoding.
    picture.Set(1, 0, {0, 0, 255, 128});
    const std::string path = (dir / "p.png").string();
    EXPECT_TRUE(picture.SavePng(path));
    // Opened as binary, because text mode may translate line endings on some platforms and damage
    // the PNG.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class QorDownloadManagerTest : public GameMasterTest {
protected:
    void SetUp() override {
        GameMasterTest::SetUp();
        Manager = GameObject::Create("downloads")->AddComponent<QorDownloadManager>();
        // This counts the retries after the first try, so a failing file is requested three times
        // before it is given up.
        Manager->MaxTryCount = 2;
        QorDownloadManager::Log().DebugLevel = DebugLevels::Debug;  // its warnings are read below
        _completed = Manager->DownloadCompleted.Subscribe(
            [this](const QorDownloadRequestPtr& request, const QorDownloadedFilePtr& file) {
                Completed.emplace_back(request, file);
                // Sampled inside the completion handler, so each entry already includes the file
                // that has just finished.
                Progress.push_back(Manager->GetTotalDownloadProgress());
            });
        _all = Manager->AllDownloadsAreCompleted.Subscribe([this](const QorDownloadResults& results) {
            // Holds the latest list only. Lists tells how many have finished, and is what the
            // tests wait on.
            All = results;
            ++Lists;
        });
        _lost = Manager->ConnectionLost.Subscribe([this] { ++Lost; });
    }
    void TearDown() override {
        // The handlers capture this fixture, so the subscriptions end before the base class tears
        // the world down. The log level is shared by all users of the static log and is put back
        // as well.
        _completed.Reset();
        _all.Reset();
        _lost.Reset();
        QorDownloadManager::Log().DebugLevel = DebugLevels::Error;
        GameMasterTest::TearDown();
    }
    // A size of -1 means unknown. Each call makes a new request object, which matters because the
    // queue recognises a repeated request by its object.
    QorDownloadRequestPtr File(const std::string& path, int size = -1) {
        return std::make_shared<QorDownloadRequest>(Server.BaseUrl() + path, size);
    }

    QorDownloadManager* Manager = nullptr;
    // One entry per DownloadCompleted event. The file is null when the download was given up or
    // its content could not be used, so this can be longer than All.
    QorDownloadResults Completed;
    QorDownloadResults All;
    std::vector<float> Progress;
    int Lists = 0;
    int Lost = 0;

private:
    Subscription _completed, _all, _lost;
};

TEST_F(QorDownloadManagerTest, ResultsFollowTheDeclaredMediaTypeWhateverItsParameters) {
    struct Case {
        const char* Path;
        GmReply Reply;
        std::optional<FileTypes> Type;
    };
    // The type is matched without regard to case and with parameters cut off, even with a space
    // before the semicolon. It has to match as a whole: "application/jsonp" begins like JSON but
    // gives no file. A proper image type is not enough either, since a body that does not decode
    // gives none.
    const std::vector<Case> cases = {
        {"/plain.json", {200, R"({"a":1})", "application/json"}, FileTypes::Text},
        {"/charset.json", {200, R"({"b":2})", "application/json; charset=utf-8"}, FileTypes::Text},
        {"/upper.json", {200, "[]", "Application/JSON ;charset=UTF-8"}, FileTypes::Text},
        {"/picture.png", {200, PngBytes(Data), "image/png"}, FileTypes::Texture2D},
        {"/broken.png", {200, "not a picture", "image/png"}, std::nullopt},
        {"/page.html", {200, "<p>", "text/html"}, std::nullopt},
        {"/jsonish", {200, "{}", "application/jsonp"}, std::nullopt},
    };
    std::vector<QorDownloadRequestPtr> list;
    for (const Case& c : cases) {
        Server.SetDefault(c.Path, c.Reply);
        list.push_back(File(c.Path));
    }
    ASSERT_TRUE(Manager->DownloadFiles(list));
    ASSERT_TRUE(StepUntil([&] { return Lists == 1; }));
    ASSERT_EQ(Completed.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Path);
        EXPECT_EQ(Completed[i].first, list[i]);
        const QorDownloadedFilePtr& file = Completed[i].second;
        // A file without a usable result is still reported, with a null pointer, and does not hold
        // up the files behind it.
        ASSERT_EQ(file != nullptr, cases[i].Type.has_value());
        if (!file) continue;
        EXPECT_EQ(file->FileType, *cases[i].Type);
        if (auto* text = dynamic_cast<QorDownloadedText*>(file.get())) {
            EXPECT_EQ(text->Text, cases[i].Reply.Body);
        }
        if (auto* picture = dynamic_cast<QorDownloadedTexture2D*>(file.get())) {
            ASSERT_EQ(picture->Texture2D.Width(), 2);
            EXPECT_EQ(picture->Texture2D.At(1, 0), (Rgba8{0, 0, 255, 128}));
        }
    }
    // The list's results hold the files that have one, in the order they finished.
    ASSERT_EQ(All.size(), 4u);
    // The first four of the seven cases give a file and the last three do not, so the list's
    // results end with case 3.
    EXPECT_EQ(All[3].first, list[3]);
    EXPECT_TRUE(Logs("UNKNOWN_FILE_TYPE"));
    EXPECT_EQ(Server.Count("/plain.json"), 1u);
}

TEST_F(QorDownloadManagerTest, AFileGivenUpWaitsAndIsFetchedAgainWithFreshTriesBeforeTheRest) {
    // Three failures use up the first try and both retries.
    for (int i = 0; i < 3; ++i) Server.Reply("/a", GmReply::Text("down", 503));
    // The queued replies are used up first, and after them this default answers.
    Server.SetDefault("/a", GmReply::Json(R"("a")"));
    Server.SetDefault("/b", GmReply::Json(R"("b")"));
    auto a = File("/a", 10), b = File("/b", 30);
    ASSERT_TRUE(Manager->DownloadFiles({a, b}));
    ASSERT_TRUE(StepUntil([&] { return Lost == 1; }));
    // Runs on after the loss, so that a further request for either file would show in the counts.
    StepSettled(30);
    EXPECT_EQ(Server.Count("/a"), 3u);
    EXPECT_EQ(Server.Count("/b"), 0u) << "the queue waits once a file is given up";
    EXPECT_TRUE(Manager->IsStalled());
    ASSERT_EQ(Completed.size(), 1u);
    EXPECT_EQ(Completed[0], (std::pair<QorDownloadRequestPtr, QorDownloadedFilePtr>{a, nullptr}));
    EXPECT_TRUE(Logs("Error while downloading: " + a->Uri));
    EXPECT_EQ(Lists, 0);

    // Continuing fetches the given-up file again with a full set of tries (it fails twice more), then
    // the one behind it: nothing is dropped.
    for (int i = 0; i < 2; ++i) Server.Reply("/a", GmReply::Text("still down", 500));
    Manager->ContinueDownloadAndCache();
    ASSERT_TRUE(StepUntil([&] { return Lists == 1; }));
    // Three tries before the stall, then two more failures and the success: 3 + 2 + 1 = 6.
    EXPECT_EQ(Server.Count("/a"), 6u);
    EXPECT_EQ(Server.Count("/b"), 1u);
    // Two failures stay within the fresh set of three tries, so the loss is not reported a second
    // time.
    EXPECT_EQ(Lost, 1);
    ASSERT_EQ(All.size(), 2u);
    EXPECT_EQ(All[0].first, a);
    EXPECT_EQ(All[1].first, b);
    EXPECT_EQ(dynamic_cast<QorDownloadedText&>(*All[1].second).Text, R"("b")");
    // Completed holds a twice, once as given up and once as fetched. Counting its 10 bytes both
    // times would give (10 + 10 + 30) / 40 = 1.25.
    for (float p : Progress) EXPECT_LE(p, 1.0f);
    EXPECT_FLOAT_EQ(Manager->GetTotalDownloadProgress(), 1.0f);
}

TEST_F(QorDownloadManagerTest, ProgressCountsEveryFileOfTheListAndNeverPassesOne) {
    for (const char* path : {"/s", "/m", "/l"}) Server.SetDefault(path, GmReply::Json("{}"));
    // Holds back the answer to the second file, so that the progress can be read while exactly one
    // of three is done.
    Server.Reply("/m", GmReply::Json("{}").Holding());
    auto s = File("/s", 100), m = File("/m", 200), l = File("/l", 300);
    ASSERT_TRUE(Manager->DownloadFiles({s, m, l}));
    EXPECT_EQ(Manager->GetTotalDownloadSize(), 600);
    ASSERT_TRUE(StepUntil([&] { return Completed.size() == 1; }));
    Frames(2);  // the next file goes out a frame later, and stays unanswered
    ASSERT_TRUE(AwaitHeld(1));
    EXPECT_EQ(Manager->GetDownloadedFileSize(), 100);
    EXPECT_EQ(Manager->GetTotalDownloadSize(), 600) << "the total keeps the files already done";
    Server.ReleaseHeld();
    ASSERT_TRUE(StepUntil([&] { return Lists == 1; }));
    // The sizes add up as 100, 100 + 200 and 100 + 200 + 300, each over the total of 600.
    EXPECT_EQ(Progress, (std::vector<float>{100 / 600.0f, 300 / 600.0f, 1.0f}));

    // One file of unknown size makes the whole progress unknown.
    ASSERT_TRUE(Manager->DownloadFiles({File("/s", 100), File("/l")}));
    // The known 100 is not reported as a partial total: -1 stands for unknown in both the size and
    // the progress.
    EXPECT_EQ(Manager->GetTotalDownloadSize(), -1);
    EXPECT_EQ(Manager->GetTotalDownloadProgress(), -1.0f);
    ASSERT_TRUE(StepUntil([&] { return Lists == 2; }));
}

TEST_F(QorDownloadManagerTest, OneListAtATimeEachRequestOnceAndNoRetriesSpentWhileOffline) {
    Server.SetDefault("/x", GmReply::Json("1"));
    Server.SetDefault("/y", GmReply::Json("2"));
    auto x = File("/x");
    // Goes offline before the list is handed over, so that not even the first try can get out.
    SetOnline(false);
    ASSERT_TRUE(Manager->DownloadFiles({x, x}));
    EXPECT_EQ(Manager->QueuedCount(), 1u) << "the same request object is queued once";
    // The first list is still pending, so this one is refused as a whole. Its file is not queued
    // for later, as the zero count for /y shows below.
    EXPECT_FALSE(Manager->DownloadFiles({File("/y")}));
    EXPECT_TRUE(Logs("Download system is LOCKED!"));
    StepSettled(240);
    EXPECT_EQ(Server.Count("/x"), 0u) << "nothing is tried while the network is unreachable";
    SetOnline(true);
    ASSERT_TRUE(StepUntil([&] { return Lists == 1; }));
    EXPECT_EQ(Server.Count("/x"), 1u);
    EXPECT_EQ(Server.Count("/y"), 0u);
    // Done, the manager takes the next list; an empty one is done at once.
    ASSERT_TRUE(Manager->DownloadFiles({}));
    // No frame has been stepped since the call: for an empty list the event fires inside
    // DownloadFiles.
    EXPECT_EQ(Lists, 2);
    ASSERT_TRUE(Manager->DownloadFiles({File("/y")}));
    ASSERT_TRUE(StepUntil([&] { return Lists == 3; }));
}

TEST_F(QorDownloadManagerTest, CachePathsStayInsideTheirFolder) {
    QorCache& cache = QorCache::Instance();
    const std::filesystem::path root = CacheDirectory::Path();
    // The cache lies inside the test's own data folder, so the writes and deletions below stay
    // there.
    EXPECT_EQ(root, Data.Path() / "cache");
    EXPECT_EQ(cache.GetFolderPath("Videos"), (root / "Videos").string() + "/");

    struct Case {
        const char* Folder;
        const char* Path;
        bool Accepted;
    };
    // "a/../../b" starts inside the folder but ends one level above it, so looking at the start of
    // the path would not be enough. The folder name is checked too: it may be neither ".." nor a
    // nested path.
    const std::vector<Case> cases = {
        {"Videos", "12.mp4", true},
        {"Videos", "nested/deeper/7.mp4", true},  // a folder that does not exist yet is made
        {"Videos", "../../x", false},
        {"Videos", "a/../../b", false},
        {"Videos", "..", false},
        {"Videos", "/tmp/absolute", false},
        {"Videos", "", false},
        {"..", "escape", false},
        {"a/b", "c", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Folder) + " + " + c.Path);
        // Cleared for each case, so that a refusal logged by an earlier one cannot satisfy the
        // check.
        Logged.clear();
        const auto written = cache.WriteFile(c.Folder, c.Path, "bytes");
        EXPECT_EQ(written.has_value(), c.Accepted);
        // A refused path must also read as absent, even where it names something that exists, as
        // ".." does.
        EXPECT_EQ(cache.DoesFileExist(c.Folder, c.Path), c.Accepted);
        if (c.Accepted) {
            EXPECT_EQ(*written, (root / c.Folder / c.Path).string());
        } else {
            EXPECT_TRUE(Logs("refused"));
        }
    }
    // Nothing landed beside the cache folder.
    EXPECT_FALSE(std::filesystem::exists(root / "x"));
    // From Videos, "../../x" would land here, one level above the cache root.
    EXPECT_FALSE(std::filesystem::exists(root.parent_path() / "x"));
    EXPECT_FALSE(std::filesystem::exists(root / "escape"));

    // A move without a new name keeps the relative path; a refused destination leaves the file.
    ASSERT_TRUE(cache.MoveFile("Videos", "nested/deeper/7.mp4", "Recycle", ""));
    EXPECT_TRUE(cache.DoesFileExist("Recycle", "nested/deeper/7.mp4"));
    EXPECT_FALSE(cache.MoveFile("Videos", "12.mp4", "Recycle", "../12.mp4"));
    EXPECT_TRUE(cache.DoesFileExist("Videos", "12.mp4"));
    EXPECT_TRUE(cache.DeleteDirectory("Recycle"));
    EXPECT_FALSE(std::filesystem::exists(root / "Recycle"));
}

}  // namespace
