// SPDX-License-Identifier: MIT
// The style menus over a front end's reply: a reply whose lines are made
// only when the first preview needs them shows what one made at once does.

#include "quoting/style_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_console.h"
#include "tests/support/screens.h"

namespace parrotly {
namespace {

using testing::RecordingDisplay;
using testing::ScriptedKeyboard;

ShownReply Made() {
  return ShownReply{.header = Header{.ToName = "Marta", .FromName = "Joe", .Subject = "Seeds"},
                    .lines = {"> one", "> two", "> three", "> four"},
                    .window_rows = MessageLines{"one", "two", "three", "four"}};
}

struct Picked {
  std::optional<ReplyStyle> style;
  std::vector<Frame> frames;
};
Picked Pick(const ShownReply& shown, const std::vector<std::string>& keys) {
  RecordingDisplay display;
  ScriptedKeyboard keyboard;
  for (const std::string& key : keys) keyboard.ThenType(key);
  const std::optional<ReplyStyle> style = PickStyle(display, keyboard, shown);
  return {style, display.frames};
}

// The lines and rows made later are made once, at the first preview, never
// for a pick at the first menu; every screen is the one a reply made at
// once shows, previews declined and shown again included.
TEST(PickStyle, MakesTheQuoteWhenTheFirstPreviewNeedsIt) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    int made;
  };
  const Case cases[] = {
      {"a style at the first menu", {"2"}, 0},
      {"the example menu left", {"5", "\x03"}, 0},
      {"the Window preview, then Simple's", {"5", "3", "n", "1", "y"}, 1},
      {"every preview declined, then one taken", {"5", "1", "n", "2", "n", "3", "n", "4", "y"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int made = 0;
    ShownReply later{.header = Made().header, .lines = {}, .box = Made().box};
    later.quote_later = [&made](ShownReply& reply) {
      ++made;
      reply.lines = Made().lines;
      reply.window_rows = Made().window_rows;
    };
    const Picked at_once = Pick(Made(), c.keys);
    const Picked made_later = Pick(later, c.keys);
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(made_later.style, at_once.style);
    EXPECT_TRUE(made_later.frames == at_once.frames);
    EXPECT_GE(at_once.frames.size(), c.keys.size());
  }
}

}  // namespace
}  // namespace parrotly
