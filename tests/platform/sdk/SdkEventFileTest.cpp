// The stand-in SDKs' event file: each call one line, written as the line's JSON object would be.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/io/Json.h"
#include "platform/sdk/SdkEventFile.h"
#include "support/EngineTest.h"

using namespace cubeisles;

namespace {

// Lines opens the file afresh by its path on each call, so the tests see just what Append has
// already written out when it returns, not what a buffer may still hold. A missing file gives an
// empty list.
class SdkEventFileTest : public cubeisles::test::EngineTest {
protected:
    std::vector<std::string> Lines() const {
        std::ifstream in(SdkEventFile::Path());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(SdkEventFileTest, EachLineReadsAsTheObjectOfTheSdkTheEventAndTheFields) {
    const auto object = [](std::initializer_list<std::pair<const char*, JsonValue>> members) {
        JsonValue fields = JsonValue::MakeObject();
        for (const auto& [key, value] : members) fields.Set(key, value);
        return fields;
    };
    // AppendMember puts the key in twice, while the expected line below is built with Set, so the
    // file must treat a repeated key the way Set does.
    JsonValue repeated = JsonValue::MakeObject();
    repeated.AppendMember("level", JsonValue(1));
    repeated.AppendMember("level", JsonValue(2));
    const struct {
        const char* Case;
        JsonValue Fields;
    } calls[] = {
        {"no fields", JsonValue()},
        {"numbers, text, nesting", object({{"value", JsonValue(1.5)},
                                           {"name", JsonValue(std::string("a\"b\n\xc3\xa4"))},
                                           {"list", JsonValue::MakeArray()}})},
        {"a field named like the line's own", object({{"event", JsonValue(std::string("other"))}})},
        {"a field given twice", repeated},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.Case);
        // Starting each case without a file makes Append create it and keeps the count of two
        // lines true for every case.
        std::filesystem::remove(SdkEventFile::Path());
        SdkEventFile::Append("analytics", "level_up", call.Fields);
        JsonValue expected = JsonValue::MakeObject();
        expected.Set("sdk", std::string("analytics"));
        expected.Set("event", std::string("level_up"));
        // The fields go in after sdk and event, so a field that is itself called event meets a key
        // already set. A value that is no object adds nothing.
        if (call.Fields.IsObject())
            for (const JsonMember& member : call.Fields.Members()) expected.Set(member.Key, member.Value);
        // A second call shows that the first line was ended and kept; its literal text below also
        // fixes the member order and the lack of spaces.
        SdkEventFile::Append("push", "token", JsonValue());
        const std::vector<std::string> lines = Lines();
        ASSERT_EQ(lines.size(), 2u) << "appended, a line each";
        EXPECT_EQ(lines[0], Json::Write(expected));
        EXPECT_EQ(lines[1], R"({"sdk":"push","event":"token"})");
    }
}

}  // namespace
