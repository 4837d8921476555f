// The build's settings file and the data folder: every way a file or a folder can be wrong is one
// logged line (or one reason for the command line), and the game gets defaults it can trust.

#include "platform/io/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/io/DataDirectory.h"
#include "platform/io/Json.h"
#include "support/TempDirectory.h"

using namespace cubeisles;

namespace {

// All cases share one path, so each sets it up afresh, loads it, and expects one error naming the
// file and the cause, then a read that falls back to the caller's default.
TEST(SettingsTest, AFileThatCannotServeIsOneErrorAndEveryReadGivesItsDefault) {
    test::TempDirectory dir;
    const auto file = dir / "settings.json";
    const struct {
        const char* Name;
        std::string Text;  ///< written to the file; empty: see Prepare
        std::string Error;
    } cases[] = {
        {"missing", "",
         "Settings file cannot be read, defaults are used: " + file.string() + " (the file does not exist)"},
        {"folder", "",
         "Settings file cannot be read, defaults are used: " + file.string() +
             " (it is a folder, not a file)"},
        {"too long", std::string(Settings::kMaxFileBytes + 1, ' '),
         "Settings file cannot be read, defaults are used: " + file.string() +
             " (the file holds 1048577 bytes, more than 1048576)"},
        {"not JSON", R"({"applicationVersion": 1.3)",
         "Settings file is not valid JSON, defaults are used: " + file.string() + " (parse error at line 1"},
        {"repeated key", R"({"applicationVersion": "1.3", "appStoreId": "a", "applicationVersion": "9"})",
         "Settings file is not valid JSON, defaults are used: " + file.string() +
             " (duplicate key \"applicationVersion\")"},
        {"not an object", R"(["applicationVersion", "1.3"])",
         "Settings file is not a JSON object, defaults are used: " + file.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears what the case before left. remove_all also takes the folder made by the "folder"
        // case, which would otherwise keep the next case from writing its file there.
        std::filesystem::remove_all(file);
        // "missing" and "folder" both have an empty Text, so the name decides which of them gets
        // something at the path.
        if (std::string(c.Name) == "folder") std::filesystem::create_directory(file);
        // The stream is a temporary that closes at the end of this statement, so the text is
        // written out before Load reads it. "too long" writes 1048576 + 1 spaces, one byte over
        // the limit.
        if (!c.Text.empty()) std::ofstream(file, std::ios::binary) << c.Text;
        test::LogCapture log;
        const Settings settings = Settings::Load(file);
        ASSERT_EQ(log.Entries.size(), 1u);
        EXPECT_EQ(log.Entries[0].Kind, LogKind::Error);
        EXPECT_EQ(log.Entries[0].Text.substr(0, c.Error.size()), c.Error) << log.Entries[0].Text;
        // The default "1.0" differs from the "1.3" and "9" in the broken files, so a value
        // salvaged from one of them would show.
        EXPECT_EQ(settings.GetString("applicationVersion", "1.0"), "1.0");
    }
}

TEST(SettingsTest, AServerAddressThatIsNotHttpIsReportedOnceAndNeverUsed) {
    const struct {
        // A JsonValue rather than a string, so that a number and a null are tried as addresses
        // too.
        JsonValue Value;
        const char* Shown;  ///< as the error writes it; none: the address is good
    } cases[] = {
        {"http://127.0.0.1:8787", nullptr},
        {"https://gm.example.com/base", nullptr},
        {"HTTP://127.0.0.1", nullptr},
        {"", R"("")"},
        {"ftp://127.0.0.1", R"("ftp://127.0.0.1")"},
        {"file:///etc/passwd", R"("file:///etc/passwd")"},
        {"127.0.0.1:8787", R"("127.0.0.1:8787")"},
        {"http://", R"("http://")"},
        {"http:///path", R"("http:///path")"},
        {"http://127.0.0.1\r\nHost: x", R"("http://127.0.0.1\r\nHost: x")"},
        {"http://a b", R"("http://a b")"},
        {"http://a\x7f", R"("http://a\u007f")"},
        {42, "42"},
        {nullptr, "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Json::Write(c.Value));
        JsonValue values = JsonValue::MakeObject();
        values.Set("gameMasterBaseUrl", c.Value);
        // Only names ending in "Url" are addresses; anything else is left as it is.
        values.Set("appStoreHost", "not an address");
        test::LogCapture log;
        const Settings settings(values);
        EXPECT_EQ(settings.GetString("appStoreHost"), "not an address");
        if (!c.Shown) {
            EXPECT_TRUE(log.Entries.empty());
            EXPECT_EQ(settings.GetString("gameMasterBaseUrl"), c.Value.AsString());
            continue;
        }
        // Counted before the address itself is read, so the error does not wait for someone to ask
        // for it.
        ASSERT_EQ(log.Entries.size(), 1u);
        EXPECT_EQ(
            log.Entries[0].Text,
            std::string(
                "Setting \"gameMasterBaseUrl\" is not an http or https address, nothing is sent to it: ") +
                c.Shown);
        // A refused address reads as an empty string, not as the caller's default; otherwise a
        // mistyped setting would quietly send requests to the default server.
        EXPECT_EQ(settings.GetString("gameMasterBaseUrl", "http://127.0.0.1:8787"), "");
        EXPECT_EQ(log.Entries.size(), 1u);  // reads do not report it again
    }
}

// Prepare returns an empty string when the folder can be used, and otherwise the reason. Missing
// parents are made too, as "a/b/c" shows.
TEST(DataDirectoryTest, PrepareMakesTheFolderOrSaysWhyNot) {
    test::TempDirectory dir;
    // One plain file serves two cases: as the path itself, and as the parent of "file/under".
    std::ofstream(dir / "file") << "x";
    const struct {
        std::filesystem::path Path;
        std::string Problem;
    } cases[] = {
        {dir / "a/b/c", ""},
        {dir.Path(), ""},
        {dir / "file", "is not a folder"},
        {dir / "file/under", "cannot be created: Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path.string());
        EXPECT_EQ(DataDirectory::Prepare(c.Path), c.Problem);
        if (c.Problem.empty()) {
            EXPECT_TRUE(std::filesystem::is_directory(c.Path));
        }
    }
    // Write permission means nothing to the superuser.
    if (geteuid() != 0) {
        std::filesystem::create_directory(dir / "locked");
        // 0500 lets the owner list and enter the folder but not write: the folder itself exists
        // and fails as not writable, while "inner" does not exist and fails at creation.
        chmod((dir / "locked").c_str(), 0500);
        EXPECT_EQ(DataDirectory::Prepare(dir / "locked"), "is not writable: Permission denied");
        EXPECT_EQ(DataDirectory::Prepare(dir / "locked/inner"), "cannot be created: Permission denied");
        chmod((dir / "locked").c_str(), 0700);
    }
}

}  // namespace
