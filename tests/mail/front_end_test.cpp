// SPDX-License-Identifier: MIT
// parrotly-mail's front end in the editor step: the menu made of a longer
// file's start shows, tells and writes exactly what it does when the whole
// file is read first.

#include "mail/front_end.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_step_host.h"

namespace parrotly::mail {
namespace {

using editor::kScreenStartBytes;
using testing::FakeStepHost;
using testing::Regular;

// The same front end, reading the whole file before the menu.
class WholeFirst : public MailFrontEnd {
 public:
  WholeFirst() : MailFrontEnd("UTF-8") {}
  const Traits& traits() const override {
    static const Traits kTraits = [] {
      Traits traits = MailFrontEnd("UTF-8").traits();
      traits.parses_start = false;
      return traits;
    }();
    return kTraits;
  }
};

// A quoted line of mail words, length bytes long.
std::string Line(std::size_t i, std::size_t length) {
  static constexpr const char* kWords[] = {"seeds", "millet", "and", "dried", "fruit", "for"};
  std::string line = "> ";
  for (std::size_t w = i; line.size() < length; ++w) line += std::string(kWords[w % 6]) + " ";
  line.resize(length);
  return line;
}

std::string Quoted(std::size_t from, std::size_t lines, std::size_t length, std::string_view end) {
  std::string text;
  for (std::size_t i = from; i < from + lines; ++i) text += Line(i, length) + std::string(end);
  return text;
}

std::string Marker(std::string_view end) {
  std::string marker;
  for (const char* line :
       {"@@PARROTLY", "@FROM Joe Ramirez", "@TO Marta", "@SUBJ Parrots", "@@END", ""}) {
    marker += std::string(line) + std::string(end);
  }
  return marker;
}

// head, then 200 quoted lines of about the same length whose last ends at
// byte edge, then 100 more.
std::string TwoHundredEndingAt(const std::string& head, std::size_t edge, std::string_view end) {
  const std::size_t length = (edge - head.size()) / 200 - end.size();
  const std::string first = Quoted(0, 199, length, end);
  return head + first + Line(199, edge - head.size() - first.size() - end.size()) +
         std::string(end) + Quoted(200, 100, length, end);
}

// A header block of `bytes` bytes with its empty line.
std::string Headers(std::size_t bytes) {
  const std::string fields = "From: Marta <m@example.org>\nSubject: Re: Parrots\nX-Pad: ";
  return fields + std::string(bytes - fields.size() - 2, 'x') + "\n\n";
}

// Every file is read as a whole read first reads it: the same screens, the
// same lines told, the same reply; only a start that holds the marker block
// and the first 200 quoted lines in whole lines (or the whole quote) makes
// the menu without the whole file.
TEST(MailFrontEndStep, TheStartShowsWhatTheWholeFileShows) {
  const std::size_t edge = kScreenStartBytes;
  const std::string exactly = TwoHundredEndingAt(Marker("\n"), edge, "\n").substr(0, edge);
  std::string user_text = Marker("\n") + Quoted(0, 5, 70, "\n") + "\n";
  while (user_text.size() <= edge + 5000) user_text += "My own words go on below the quote.\n";
  std::string no_marker;
  while (no_marker.size() <= edge + 5000) no_marker += "A new letter of mine.\n";
  struct Case {
    const char* name;
    std::string file;
    bool of_start;  // the menu made of the start
  };
  const Case cases[] = {
      {"short quoted lines", Marker("\n") + Quoted(0, 4000, 70, "\n"), true},
      {"the 200th quoted line ends at the edge", TwoHundredEndingAt(Marker("\n"), edge, "\n"),
       true},
      {"the 200th quoted line cut at the edge", TwoHundredEndingAt(Marker("\n"), edge + 1, "\n"),
       false},
      {"CR LF whole at the edge", TwoHundredEndingAt(Marker("\r\n"), edge, "\r\n"), true},
      {"CR LF split at the edge", TwoHundredEndingAt(Marker("\r\n"), edge + 1, "\r\n"), false},
      {"CR alone at the edge", TwoHundredEndingAt(Marker("\r"), edge, "\r"), true},
      {"CR alone, the 200th line cut", TwoHundredEndingAt(Marker("\r"), edge + 1, "\r"), false},
      {"after a header block", TwoHundredEndingAt(Headers(4000) + Marker("\n"), edge, "\n"), true},
      {"the marker split at the edge", Headers(edge - 5) + Marker("\n") + Quoted(0, 300, 70, "\n"),
       false},
      {"the marker's end split at the edge",
       Headers(edge - Marker("\n").size() + 3) + Marker("\n") + Quoted(0, 300, 70, "\n"), false},
      {"a header block longer than the start",
       Headers(edge + 100) + Marker("\n") + Quoted(0, 300, 70, "\n"), false},
      {"the quote ends inside the start, the user's text goes on", user_text, true},
      {"exactly the start's size", exactly, false},
      {"one byte more than the start", exactly + "x", true},
      {"no marker", no_marker, false},
  };
  const std::string start = "start of " + std::to_string(edge);
  for (const char* settings : {"", "long-lines = reflow\nwidth = 60\n"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (*settings != '\0' ? ", reflowed" : ""));
      const auto run = [&](editor::FrontEnd& front_end) {
        FakeStepHost host;
        host.env.variables["XDG_CONFIG_HOME"] = "/config";
        host.env.files["/config/parrotly/parrotly.conf"] = settings;
        host.files["/reply"] = Regular(c.file);
        // The Window preview, declined; Simple's, taken.
        host.later_keys = {"5", "3", "n", "1", "y"};
        editor::RunEditorStep("/reply", front_end, host);
        return host;
      };
      MailFrontEnd of_start("UTF-8");
      WholeFirst whole_first;
      const FakeStepHost a = run(of_start);
      const FakeStepHost b = run(whole_first);
      const std::vector<std::string> reads =
          c.file.size() <= edge ? std::vector<std::string>{"whole"}
          : c.of_start          ? std::vector<std::string>{start, "whole after a screen"}
                                : std::vector<std::string>{start, "whole"};
      EXPECT_EQ(a.reads, reads);
      EXPECT_EQ(b.reads, std::vector<std::string>{"whole"});
      EXPECT_TRUE(a.frames == b.frames);
      EXPECT_EQ(a.error.text, b.error.text);
      EXPECT_EQ(a.edits, b.edits);
      ASSERT_EQ(a.rounds.size(), b.rounds.size());
      if (c.file == no_marker) {
        EXPECT_EQ(a.screens, 0);
        continue;
      }
      ASSERT_EQ(a.rounds.size(), 1U);
      EXPECT_GE(a.frames.size(), 5U);
      EXPECT_EQ(a.rounds[0].on_disk, c.file);
      EXPECT_TRUE(a.rounds[0].new_text == b.rounds[0].new_text);
      EXPECT_TRUE(a.rounds[0].new_text.starts_with(c.file.substr(0, c.file.find("@@PARROTLY")) +
                                                   "Quoting Joe Ramirez"));
    }
  }
}

}  // namespace
}  // namespace parrotly::mail
