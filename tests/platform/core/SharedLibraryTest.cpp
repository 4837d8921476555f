// Libraries opened while the program runs: the first candidate that loads is taken, a function is bound
// and called through it, and what is missing is named rather than called through a null pointer.

#include "platform/core/SharedLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace cubeisles::test {
namespace {

constexpr const char* kAbsent = "libcubeisles-absent.so.0";

TEST(SharedLibraryTest, TakesTheFirstCandidateThatLoadsAndCallsThroughWhatItBinds) {
    const SharedLibrary library({kAbsent, "libm.so.6"});
    ASSERT_TRUE(library.Open()) << library.Error();
    EXPECT_TRUE(library.Error().empty());
    double (*cosine)(double) = nullptr;
    std::string missing;
    ASSERT_TRUE(library.Bind(cosine, "cos", missing));
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(missing.empty());

    // Each function the library lacks is named, in the order asked for, and left null.
    void (*first)() = nullptr;
    void (*second)() = nullptr;
    EXPECT_FALSE(library.Bind(first, "cubeisles_absent_one", missing));
    EXPECT_FALSE(library.Bind(second, "cubeisles_absent_two", missing));
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(missing, "cubeisles_absent_one, cubeisles_absent_two");
}

TEST(SharedLibraryTest, NoCandidateThatLoadsLeavesItClosedWithEveryReason) {
    const SharedLibrary library({kAbsent, "libcubeisles-absent-too.so.1"});
    EXPECT_FALSE(library.Open());
    EXPECT_NE(library.Error().find(kAbsent), std::string::npos) << library.Error();
    EXPECT_NE(library.Error().find("libcubeisles-absent-too.so.1"), std::string::npos) << library.Error();
    EXPECT_EQ(library.Symbol("cos"), nullptr);
    int (*fn)() = nullptr;
    std::string missing;
    EXPECT_FALSE(library.Bind(fn, "cos", missing));
    EXPECT_EQ(missing, "cos");
}

}  // namespace
}  // namespace cubeisles::test
