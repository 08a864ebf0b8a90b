// SPDX-License-Identifier: MIT
#include "console/standard_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parrotly {
namespace {

// Each write the target gets, whole.
class Recorded : public StandardOutput {
 public:
  void Write(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::vector<std::string> writes;
};

// Lines held while the menu has the terminal: nothing reaches standard error
// until the flush, then all of it in one write; the front end may read what
// is held to show it on its own screen as well.
TEST(DeferredOutput, HoldsUntilFlushThenHandsOnOnce) {
  Recorded target;
  {
    DeferredOutput deferred(target);
    deferred.Write("one\n");
    deferred.Write("two\n");
    EXPECT_TRUE(target.writes.empty());
    EXPECT_EQ(deferred.held(), "one\ntwo\n");
    deferred.Flush();
    EXPECT_EQ(target.writes, std::vector<std::string>{"one\ntwo\n"});
    EXPECT_EQ(deferred.held(), "");
    deferred.Flush();  // nothing held: no empty write
    deferred.Write("three\n");
  }  // the end hands on what is left
  EXPECT_EQ(target.writes, (std::vector<std::string>{"one\ntwo\n", "three\n"}));
}

}  // namespace
}  // namespace parrotly
