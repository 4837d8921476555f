// Text from outside on its way into a log line: escaped so that it cannot break or forge a line, and cut
// so that one huge value stays one readable line.

#include <gtest/gtest.h>

#include "platform/core/PlatformLog.h"

using namespace cubeisles;

namespace {

TEST(PlatformLogTest, AnExcerptIsOneShortLineWhateverTheTextHolds) {
    const struct {
        std::string Text;
        std::size_t Max;
        std::string Excerpt;
    } cases[] = {
        {"Tower", 120, "Tower"},
        {"a\nError: forged", 120, "a\\nError: forged"},
        {std::string("\r\t\x01\x7f", 4) + std::string(1, '\0'), 120, "\\r\\t\\u0001\\u007f\\u0000"},
        {std::string(500, 'x'), 10, "xxxxxxxxxx... (500 bytes)"},
        // The limit counts what is written: escapes take room too.
        {"\x01\x01\x01", 13, "\\u0001\\u0001... (3 bytes)"},
        // Never through a character: "é" is two bytes.
        {"ab\xc3\xa9xyz", 3, "ab... (7 bytes)"},
        {"ab\xc3\xa9xyz", 4, "ab\xc3\xa9... (7 bytes)"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Excerpt);
        EXPECT_EQ(PlatformLog::Excerpt(c.Text, c.Max), c.Excerpt);
    }
}

}  // namespace
