/*
 * Checks the two types that carry failures: a Status with a code and a message, and a Result that
 * holds either a value or the Status that explains its absence.
 */
#include "base/status.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tallyrig {
namespace {

// Both returns convert to a Result: 8 gives the value 4, while 7 gives BadInput with "7 is odd".
Result<int> half(int n) {
    if (n % 2 != 0) return Status(StatusCode::BadInput, std::to_string(n) + " is odd");
    return n / 2;
}

TEST(Status, SuccessHasNoMessageAndFailureKeepsBoth) {
    const Status ok;
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.code(), StatusCode::Ok);
    EXPECT_EQ(ok.message(), "");
    // Context added to a success leaves it empty, so a caller can add it without testing first.
    EXPECT_TRUE(ok.withContext("reading: ").ok());
    EXPECT_EQ(ok.withContext("reading: ").message(), "");

    const Status failed(StatusCode::ReadOnly, "\"a.ini\" is read-only");
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.code(), StatusCode::ReadOnly);
    const Status told = failed.withContext("settings: ");
    EXPECT_EQ(told.code(), StatusCode::ReadOnly);
    EXPECT_EQ(told.message(), "settings: \"a.ini\" is read-only");
}

TEST(Result, HoldsTheValueOrTheReason) {
    const Result<int> four = half(8);
    ASSERT_TRUE(four.ok());
    EXPECT_TRUE(four.status().ok());
    EXPECT_EQ(*four, 4);

    const Result<int> odd = half(7);
    EXPECT_FALSE(odd.ok());
    EXPECT_EQ(odd.status().code(), StatusCode::BadInput);
    EXPECT_EQ(odd.status().message(), "7 is odd");
}

TEST(Result, MovesAValueThatCannotBeCopied) {
    Result<std::unique_ptr<std::string>> made(std::make_unique<std::string>("W1AW"));
    ASSERT_TRUE(made.ok());
    // value() on an rvalue hands the pointer over, so made must not be read for its value
    // afterwards.
    const std::unique_ptr<std::string> taken = std::move(made).value();
    EXPECT_EQ(*taken, "W1AW");
}

}  // namespace
}  // namespace tallyrig
