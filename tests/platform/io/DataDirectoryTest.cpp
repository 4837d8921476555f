/*
 * Checks how the data directory is chosen from an override, XDG_DATA_HOME and HOME, and that it
 * can be created. Environment variables and the override belong to the whole process, so each is
 * put back after use.
 */
#include "platform/io/DataDirectory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "support/TempDirectory.h"

using namespace cubeisles;

namespace {

// Sets a variable for one scope, or unsets it when the value is null, and restores it at the end.
// The optional keeps "was not set" apart from "was set but empty".
class Environment {
public:
    Environment(const char* name, const char* value) : _name(name) {
        if (const char* old = getenv(name)) _old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Environment() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(DataDirectoryTest, FollowsTheXdgRulesUnlessOverridden) {
    Environment home("HOME", "/home/player");
    {
        Environment xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(DataDirectory::Path(), "/data/xdg/cubeisles");
    }
    {
        Environment xdg("XDG_DATA_HOME", "relative/ignored");
        EXPECT_EQ(DataDirectory::Path(), "/home/player/.local/share/cubeisles");
    }
    Environment xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DataDirectory::Path(), "/home/player/.local/share/cubeisles");
    DataDirectory::SetOverride("/somewhere/else");
    EXPECT_EQ(DataDirectory::Path(), "/somewhere/else");
    DataDirectory::ClearOverride();
    EXPECT_EQ(DataDirectory::Path(), "/home/player/.local/share/cubeisles");
}

TEST(DataDirectoryTest, EnsureCreatesTheDirectory) {
    test::TempDirectory dir;
    // Two levels deep, so Ensure has to create the parent as well.
    DataDirectory::SetOverride(dir / "a/b");
    EXPECT_TRUE(DataDirectory::Ensure());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b"));
    DataDirectory::ClearOverride();
}

}  // namespace
