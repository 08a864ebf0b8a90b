#include "console/string_rules.h"

#include <gtest/gtest.h>

#include "console/failure.h"

namespace parrotly {
namespace {

TEST(StringRules, KeyNumberGivesDigitsOnly) {
  EXPECT_EQ(KeyNumber("7"), 7);
  EXPECT_EQ(KeyNumber("a"), 0);
}

}  // namespace
}  // namespace parrotly
