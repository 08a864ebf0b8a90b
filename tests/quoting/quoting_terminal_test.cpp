// SPDX-License-Identifier: MIT
// The style menu on a real (pseudo-)terminal: build/parrotly read back
// through a terminal emulator, from the command line to the reply file.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "tests/quoting/expected_quoting.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace parrotly {
namespace {

using testing::Lines;
using testing::PtyOptions;
using testing::PtyTerminal;
using testing::ShownDifferences;

// One line more than a preview shows. The fourth must be absent from the preview window yet
// present in the reply, so the two cannot be confused.
const std::vector<std::string> kMessage = {"1. Ahoy", "2. Avast ye, \x82l\x8Ave!", "3. Belay",
                                           "4. Unseen"};

class QuotingTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("CONFIG.OLX", "QUOTEDFILE=OLD.MSG\r\nREPLYFILE=NEW.MSG\r\n");
    // The last three lines are the to name, the from name and the subject, in the order
    // testing::Simple takes them.
    dir.Write("HEADER.DAT", Lines({"1", "Polly", "Flint", "Crackers"}));
    dir.Write("OLD.MSG", Lines(kMessage));
  }

  // Waits until the working area shows the frame.
  void ExpectShown(PtyTerminal& t, const Frame& frame) {
    // The differences after << are worked out only when the wait has failed, so they describe the
    // screen as it stood at the end.
    EXPECT_TRUE(t.WaitUntil([&] { return ShownDifferences(t, frame, 7, 25).empty(); }))
        << ShownDifferences(t, frame, 7, 25) << t.error_output();
  }

  void ExpectIdleWhileWaiting(PtyTerminal& t) {
    EXPECT_TRUE(t.WaitUntil([&] { return t.WaitingWithoutTimeout(); }))
        << "waiting for a key must sleep until a key comes, not spin";
  }

  void ExpectEndedWithReply(PtyTerminal& t, const std::string& reply) {
    // ASSERT leaves this helper at once, since a program still running has no exit code or reply
    // to judge. It does not end the calling test, so this must stay the last call there.
    ASSERT_TRUE(t.WaitForExit()) << t.error_output();
    EXPECT_EQ(t.exit_code(), 0) << t.error_output();
    EXPECT_TRUE(t.ModesRestored());
    EXPECT_EQ(dir.Read("new.msg"), reply);
  }

  testing::TempDir dir;
};

TEST_F(QuotingTerminal, TheMenuThenOneWritesTheReply) {
  PtyTerminal t(PtyOptions().Arguments({"CONFIG.OLX"}).In(dir.path()));
  ExpectShown(t, testing::StyleMenuFrame());
  ExpectIdleWhileWaiting(t);

  t.Type("1");

  ExpectEndedWithReply(
      t, Lines(testing::Join({testing::Simple("Polly", "Flint", "Crackers"), ""}, kMessage)));
}

TEST_F(QuotingTerminal, ThePreviewPathWithADecline) {
  PtyTerminal t(PtyOptions().Arguments({"CONFIG.OLX"}).In(dir.path()));
  ExpectShown(t, testing::StyleMenuFrame());
  t.Type("5");
  ExpectShown(t, testing::ExampleMenuFrame());
  t.Type("3");
  const auto window =
      testing::box::Rows("Flint", testing::Framed({kMessage[0], kMessage[1], kMessage[2]}));
  ExpectShown(t, testing::PreviewFrame(window));
  ExpectIdleWhileWaiting(t);
  // Declining leads back to the example menu, so the next key is 3 again, without another 5.
  t.Type("n");
  ExpectShown(t, testing::ExampleMenuFrame());
  t.Type("3");
  ExpectShown(t, testing::PreviewFrame(window));

  t.Type("\r");

  // The window held three lines, but the accepted reply frames all four.
  ExpectEndedWithReply(t, Lines(testing::box::Rows("Flint", testing::Framed(kMessage))));
}

}  // namespace
}  // namespace parrotly
