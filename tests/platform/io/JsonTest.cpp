/*
 * Checks that JSON text turns into JsonValue trees and back with exact spelling, and that plain
 * structs pass through the same text. The JsonTest cases hand text to Json and compare the tree,
 * the rewritten text or the error message. The JsonSerializerTest cases use JsonSerializer, which
 * visits a struct through its JsonFields, so the order of the calls there is the order of the
 * members in the text.
 */
#include "platform/io/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/io/JsonSerializer.h"

using namespace cubeisles;

namespace {

TEST(JsonTest, ReadsAndWritesCompactlyKeepingMemberOrder) {
    JsonValue value;
    // 9223372036854775807 is the largest signed 64-bit value and a double would round it up by
    // one, so integers have to stay integers from reading to writing.
    ASSERT_TRUE(Json::TryParse(
        R"( { "z": 1, "a": [true, null, 2.5, "t\u00e9"], "m": {"big": 9223372036854775807} } )", value));
    EXPECT_EQ(Json::Write(value), R"({"z":1,"a":[true,null,2.5,"té"],"m":{"big":9223372036854775807}})");
    EXPECT_EQ(value.Find("z")->AsInteger(), 1);
    EXPECT_EQ(value.Find("a")->Items()[3].AsString(), "té");
    EXPECT_EQ(value.Find("m")->Find("big")->AsInteger(), 9223372036854775807LL);
    EXPECT_EQ(value.Find("missing"), nullptr);
}

TEST(JsonTest, BadTextIsAnErrorNeverACrash) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Past the size at which the reader stops searching an object in place.
    std::string wide = "{";
    for (int i = 0; i < 40; ++i) wide += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // The text so far ends in a comma after k39, so one more member and a brace complete it. Here
    // that member repeats k7; further down k40 is new, and the object is accepted with 41 members.
    const std::string wideRepeat = wide + "\"k7\":0}";
    const struct {
        std::string Text;
        std::string Error;
    } cases[] = {
        {"", "parse error"},
        {"{\"_list\":[1,2", "parse error"},
        {"[1,2] trailing", "parse error"},
        {"{'single': 1}", "parse error"},
        {"\"\xff\xfe\"", "parse error"},
        {deep, "nesting deeper than 256 levels"},
        // An unclosed string is quoted back by the parser, but not all of it.
        {"{\"a\": \"" + std::string(1 << 16, 'x'), "parse error at line 1, column 65544: "},
        {R"({"a":1,"a":2})", "duplicate key \"a\""},
        {R"({"a":{"b":1},"x":[{"k":1},{"k":{},"j":2,"k":3}]})", "duplicate key \"x[1].k\""},
        {R"([{"a":[]},{"b":{"c":1,"c":1}}])", "duplicate key \"[1].b.c\""},
        {wideRepeat, "duplicate key \"k7\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.substr(0, 20));
        JsonValue value = "untouched";
        std::string error;
        EXPECT_FALSE(Json::TryParse(c.Text, value, &error));
        // Only a part of the message is compared. For the unclosed string, 7 characters stand
        // before the 65536 x's, which puts the error at column 65544, one past the end of the
        // text.
        EXPECT_NE(error.find(c.Error), std::string::npos) << error;
        // However long the input, the message stays short, and a failed parse leaves the caller's
        // value as it was.
        EXPECT_LE(error.size(), 300u);
        EXPECT_EQ(value.AsString(), "untouched");
    }
    JsonValue value;
    ASSERT_TRUE(Json::TryParse(wide + "\"k40\":40}", value));
    EXPECT_EQ(value.Size(), 41u);
}

TEST(JsonTest, TablesAndListsAreCheckedForTheirShape) {
    JsonValue::Object table;
    std::string error;
    ASSERT_TRUE(Json::TryParseObject(R"({"a":1,"A":2,"b":{"a":3}})", table, &error));
    EXPECT_EQ(JsonValue(table).Find("A")->AsInteger(), 2);  // keys differ by case, or by object
    EXPECT_FALSE(Json::TryParseObject("[1]", table, &error));
    EXPECT_EQ(error, "the JSON text is not an object");
    JsonValue::Array list;
    EXPECT_TRUE(Json::TryParseArray("[1,\"x\"]", list));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_FALSE(Json::TryParseArray("{}", list, &error));
    EXPECT_EQ(error, "the JSON text is not an array");
}

TEST(JsonTest, WritingNeverFailsOnBadTextOrNumbers) {
    JsonValue value = JsonValue::MakeObject();
    value.Set("bad", std::string("a\xff"));
    value.Set("inf", std::numeric_limits<double>::infinity());
    value.Set("bad", std::string("b\xfe"));  // replaces in place
    // The byte fe cannot occur in UTF-8 and is written as the replacement character ef bf bd. JSON
    // has no infinity, so null stands in for it.
    EXPECT_EQ(Json::Write(value), "{\"bad\":\"b\xef\xbf\xbd\",\"inf\":null}");
}

TEST(JsonTest, CompactTextSpellsEveryValueAsItAlwaysHas) {
    // Saves and event files are compared by their text: the same numbers, escapes and replacements.
    const std::pair<JsonValue, const char*> cases[] = {
        {JsonValue(0.1), "0.1"},
        {JsonValue(1.0), "1.0"},
        {JsonValue(-0.0), "-0.0"},
        {JsonValue(1e20), "1e+20"},
        {JsonValue(1e-7), "1e-07"},
        {JsonValue(std::nan("")), "null"},
        {JsonValue(std::int64_t{-9007199254740993}), "-9007199254740993"},
        {JsonValue(std::string("q\"b\\s\n\t\b\f\r\x01\x1f\x7f/")),
         "\"q\\\"b\\\\s\\n\\t\\b\\f\\r\\u0001\\u001f\x7f/\""},
        {JsonValue(std::string("caf\xc3\xa9 \xe2\x82")), "\"caf\xc3\xa9 \xef\xbf\xbd\""},
        {JsonValue::MakeArray(), "[]"},
        {JsonValue::MakeObject(), "{}"},
    };
    // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold, so its negative shows
    // that an int64 is not converted on the way. The cut-off sequence e2 82 becomes one
    // replacement character, not one for each byte.
    for (const auto& [value, text] : cases) EXPECT_EQ(Json::Write(value), text);
    // Of a key appended twice the later value counts, in the first one's place.
    JsonValue twice = JsonValue::MakeObject();
    twice.AppendMember("a", 1);
    twice.AppendMember("b", JsonValue::MakeArray()).Push(true);
    twice.AppendMember("a", nullptr);
    EXPECT_EQ(Json::Write(twice), "{\"a\":null,\"b\":[true]}");
}

struct Inner {
    std::string reward;
    bool operator==(const Inner&) const = default;
    // Self is deduced, so one list of fields can serve a const record as well as one being filled
    // in.
    template <class Self, class Visitor>
    static void JsonFields(Self& self, Visitor& field) {
        field("reward", self.reward);
    }
};

enum class Source : int { Server = 2 };

struct Record {
    int sourceType = 0;
    std::int64_t big = 0;
    float ratio = 0;
    bool on = false;
    Source source = Source::Server;
    std::vector<int> ids;
    std::vector<Inner> inner;
    bool operator==(const Record&) const = default;
    template <class Self, class Visitor>
    static void JsonFields(Self& self, Visitor& field) {
        field("sourceType", self.sourceType);
        field("big", self.big);
        field("ratio", self.ratio);
        field("on", self.on);
        field("source", self.source);
        field("ids", self.ids);
        field("inner", self.inner);
    }
};

TEST(JsonSerializerTest, RecordsWriteTheirFieldsInOrderAndReadBack) {
    // 1LL << 40 does not fit 32 bits, the float must come out as 0.1 without the digits that
    // widening it to double would add, and the enum is written as its number 2.
    Record record{3, 1LL << 40, 0.1f, true, Source::Server, {3, 7}, {{"gold"}}};
    const std::string text = JsonSerializer::ToJson(record);
    EXPECT_EQ(
        text,
        R"({"sourceType":3,"big":1099511627776,"ratio":0.1,"on":true,"source":2,"ids":[3,7],"inner":[{"reward":"gold"}]})");
    Record back;
    ASSERT_TRUE(JsonSerializer::FromJson(text, back));
    EXPECT_EQ(back, record);
}

TEST(JsonSerializerTest, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    Record record;
    record.sourceType = 5;
    // The record is filled over what it already holds: sourceType keeps its 5, and ratio takes the
    // integer 2 as 2.0.
    ASSERT_TRUE(JsonSerializer::FromJson(R"({"ids":[1],"extra":{"x":1},"ratio":2})", record));
    EXPECT_EQ(record.sourceType, 5);
    EXPECT_EQ(record.ids, std::vector<int>{1});
    EXPECT_EQ(record.ratio, 2.0f);
}

TEST(JsonSerializerTest, WrongKindsAndRangesNameTheField) {
    const struct {
        const char* Text;
        const char* Error;
    } cases[] = {
        {R"({"sourceType":"3"})", "\"sourceType\" is not an integer"},
        {R"({"sourceType":2.5})", "\"sourceType\" is not an integer"},
        {R"({"sourceType":4294967296})", "\"sourceType\" is not an integer in range"},
        {R"({"ids":[1,"x"]})", "\"ids[1]\" is not an integer"},
        {R"({"inner":[{"reward":1}]})", "\"inner[0].reward\" is not a text"},
        {R"({"on":1})", "\"on\" is not a boolean"},
        {R"({"ratio":1e300})", "\"ratio\" is not a number in range"},
        {R"([1])", "value is not an object"},
    };
    // Errors give the path to the value with list positions counted from 0, so ids[1] is the
    // second item. 4294967296 is 2^32, too large for an int, and 1e300 is beyond a float; both are
    // refused instead of being cut down.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        Record record;
        std::string error;
        EXPECT_FALSE(JsonSerializer::FromJson(c.Text, record, &error));
        EXPECT_EQ(error, c.Error);
    }
}

}  // namespace
