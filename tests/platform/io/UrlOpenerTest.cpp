// Opening a link: only http and https addresses are ever opened, the desktop opener hands the address to
// the system's "xdg-open" as one argument with no shell in between, and the recorder notes instead of
// opening. The desktop case runs a stand-in "xdg-open" put first on PATH, so no browser ever starts.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/UrlOpener.h"
#include "support/TempDirectory.h"

namespace cubeisles::test {
namespace {

namespace fs = std::filesystem;

struct UrlCase {
    std::string Url;
    bool Opened;
};
const std::vector<UrlCase> kUrls = {
    {"http://127.0.0.1:8787/playstore/store/apps/details?id=com.cubeisles.game", true},
    {"https://127.0.0.1/a;b&c=$(id)|`x`", true},  // shell characters are only characters here
    {"HTTPS://127.0.0.1/", true},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"--help", false},
    {"http://", false},
    {"http://127.0.0.1/a b", false},
    {"http://127.0.0.1/\n-x", false},
    {"", false},
};

TEST(UrlOpenerTest, TheRecorderNotesWhatWouldOpenAndRefusesTheRest) {
    LogCapture log;
    RecordingUrlOpener recorder;
    std::vector<std::string> told;
    recorder.OnOpened = [&](const std::string& url) { told.push_back(url); };
    std::vector<std::string> expected;
    for (const UrlCase& c : kUrls) {
        EXPECT_EQ(recorder.OpenUrl(c.Url), c.Opened) << c.Url;
        if (c.Opened) expected.push_back(c.Url);
    }
    EXPECT_EQ(recorder.Opened, expected);
    EXPECT_EQ(told, expected);
    EXPECT_EQ(log.Count(LogKind::Error), 7);
    EXPECT_TRUE(log.Contains(LogKind::Error, "not opened: http://127.0.0.1/\\n-x")) << "escaped in the log";
}

TEST(UrlOpenerTest, AProcessStartsWithTheRecorder) {
    EXPECT_NE(dynamic_cast<RecordingUrlOpener*>(&IUrlOpener::Current()), nullptr);
}

TEST(UrlOpenerTest, TheDesktopOpenerGivesXdgOpenTheAddressAsItsOneArgument) {
    TempDirectory dir;
    const fs::path seen = dir / "seen.txt";
    const fs::path script = dir / "xdg-open";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << (dir / "partial").string() << "'\nmv '"
            << (dir / "partial").string() << "' '" << seen.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", (dir.Path().string() + ":" + saved).c_str(), 1);

    LogCapture log;
    DesktopUrlOpener opener;
    for (const UrlCase& c : kUrls) {
        std::error_code ec;
        fs::remove(seen, ec);
        EXPECT_EQ(opener.OpenUrl(c.Url), c.Opened) << c.Url;
        if (!c.Opened) {
            EXPECT_FALSE(fs::exists(seen)) << c.Url;
            continue;
        }
        // The launcher runs detached; its note arrives once it has run (bounded, not timed).
        for (int i = 0; i < 1000 && !fs::exists(seen); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(seen);
        std::string count, argument;
        std::getline(in, count);
        std::getline(in, argument);
        EXPECT_EQ(count, "1") << c.Url;
        EXPECT_EQ(argument, c.Url);
    }
    ::setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace cubeisles::test
