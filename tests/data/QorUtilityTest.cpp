/*
 * Checks the small helpers around JSON records and type mappers. A server sends its rewards as a
 * bare array, which WrapAsObject puts under a name so that FromJson can read it into a struct; the
 * mapper registry hands out converters by source and target type.
 */
#include <gtest/gtest.h>

#include "data/QorJsonUtility.h"
#include "data/QorTypeMapper.h"
#include "data/RewardDTO.h"
#include "platform/io/JsonSerializer.h"

using namespace cubeisles;

namespace {

TEST(QorJsonUtilityTest, WrapAsObjectKeepsTheValueAsItIs) {
    EXPECT_EQ(QorJsonUtility::WrapAsObject("rewards", "[1]"), R"({ "rewards": [1] })");
    EXPECT_EQ(QorJsonUtility::WrapAsObject("r", "[ {\"a\" : 1} ]"), R"({ "r": [ {"a" : 1} ] })");
}

struct RewardCollection {
    std::vector<RewardDTO> rewards;
    template <class Self, class Visitor>
    static void JsonFields(Self& self, Visitor& field) {
        // The name must equal the one given to WrapAsObject, or nothing would be read into the
        // list.
        field("rewards", self.rewards);
    }
};

TEST(QorJsonUtilityTest, AWrappedServerArrayReadsAsRecords) {
    RewardCollection collection;
    const std::string server =
        R"([{"sourceType":2,"sourceId":15,"reward":"x"},{"sourceType":1,"sourceId":3}])";
    ASSERT_TRUE(JsonSerializer::FromJson(QorJsonUtility::WrapAsObject("rewards", server), collection));
    ASSERT_EQ(collection.rewards.size(), 2u);
    EXPECT_EQ(collection.rewards[0].GetId(), "2:15");
    // The second record has no reward field; it is left empty rather than failing the whole read.
    EXPECT_EQ(collection.rewards[1].reward, "");
    EXPECT_EQ(collection.rewards[0].ToString(), R"({"sourceType":2,"sourceId":15,"reward":"x"})");
}

struct Doubler : ObjectMapper<int, std::string> {
    std::string Map(const int& source) override { return std::to_string(source * 2); }
};

TEST(QorTypeMapperTest, EmptyUntilAMapperIsRegistered) {
    EXPECT_EQ((QorTypeMapper::GetMapper<RewardDTO, std::string>()), nullptr);
    EXPECT_EQ((QorTypeMapper::GetMapper<int, std::string>()), nullptr);
    QorTypeMapper::Register<int, std::string, Doubler>();
    auto first = QorTypeMapper::GetMapper<int, std::string>();
    auto second = QorTypeMapper::GetMapper<int, std::string>();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());  // a new instance each time
    EXPECT_EQ(first->Map(21), "42");
    // A mapper is found only for the direction it was registered in.
    EXPECT_EQ((QorTypeMapper::GetMapper<std::string, int>()), nullptr);
    // The registry is static and would carry Doubler into later tests.
    QorTypeMapper::Clear();
    EXPECT_EQ((QorTypeMapper::GetMapper<int, std::string>()), nullptr);
}

}  // namespace
