// SPDX-License-Identifier: MIT
// parrotly-mm inside the real MultiMail (Debian's multimail, program mm) on a
// pseudo-terminal: a QWK packet of our own, a reply, a style picked in
// Parrotly, a scripted editor, and the reply packet's bytes at the end.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_terminal.h"
#include "tests/support/reader_runs.h"
#include "tests/support/skip_outside_ci.h"
#include "tests/support/temp_dir.h"

namespace parrotly::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kQwkLineEnd = '\xe3';

// The message being answered, in code page 437 as a QWK packet carries it
// (0x82 is e acute). Short lines, so MultiMail quotes each on its own.
const std::vector<std::string> kMessage = {
    "Hi Marta,", "", "They like sunflower seeds best.", "The caf\x82 sells them.", "Joe",
};

// A one-message QWK packet for board PERCH, made by the generator that makes
// the shipped sample packet.
void WriteQwkPacket(const TempDir& dir, const fs::path& packet,
                    const std::vector<std::string>& message = kMessage) {
  std::string text;
  for (const auto& line : message) text += line + "\n";
  const fs::path message_file = dir.Write("qwk/message.txt", text);
  const std::string make = "bash '" PARROTLY_SOURCE_DIR "/scripts/make-qwk.sh' '" +
                           packet.string() + "' '" + message_file.string() +
                           "' 'Joe Ramirez' 'Marta Lindqvist' 'Feeding wild parrots'";
  ASSERT_EQ(std::system(make.c_str()), 0) << make;
}

// The text lines of the first message in a reply packet (.rep: a zip holding
// PERCH.MSG), or an empty list when there is none.
std::vector<std::string> RepliedLines(const TempDir& dir, const fs::path& rep) {
  const std::string unzip =
      "unzip -qo '" + rep.string() + "' -d '" + (dir.path() / "rep").string() + "'";
  if (std::system(unzip.c_str()) != 0) return {};
  const std::string msg = ReadFile(dir.path() / "rep" / "PERCH.MSG");
  if (msg.size() < 256) return {};
  const std::size_t blocks = std::stoul(msg.substr(128 + 116, 6));
  std::string text = msg.substr(256, (blocks - 1) * 128);
  text.erase(text.find_last_not_of(' ') + 1);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(kQwkLineEnd, start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string ReplySubject(const TempDir& dir) {
  const std::string msg = ReadFile(dir.path() / "rep" / "PERCH.MSG");
  std::string subject = msg.substr(128 + 71, 25);
  subject.erase(subject.find_last_not_of(' ') + 1);
  return subject;
}

// The shipped .mmailrc snippet, with the editor line naming the built program.
std::string Snippet(std::string_view options) {
  std::string snippet = ReadFile(fs::path(PARROTLY_SOURCE_DIR) / "examples" / "mmailrc");
  const std::string line = "editor: parrotly-mm";
  const auto at = snippet.find("\n" + line + "\n");
  EXPECT_NE(at, std::string::npos) << "the snippet has no editor line";
  if (at != std::string::npos) {
    snippet.replace(at + 1, line.size(),
                    "editor: " + std::string(PARROTLY_MM_BINARY) + std::string(options));
  }
  return snippet;
}

struct Case {
  const char* name;
  std::string charset;  // the .mmailrc's Charset value
  std::string keys;     // typed at Parrotly's menu
  bool editor_saves;
  std::vector<std::string> reply;  // the reply's first lines in the packet; none: no reply
  std::vector<std::string> seen_by_editor = {};  // the first lines, in UTF-8
  int rows = 25;
  int columns = 80;
  // The shipped sample settings for the run (else no file), and the message
  // it answers.
  bool sample_settings = false;
  std::vector<std::string> message = kMessage;
  // The keys at the preview, when c.keys leads to one.
  std::string preview_keys = {};
  // What the preview shows, text by text (empty: not checked).
  std::vector<std::string> preview = {};
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class MultiMailRun : public ::testing::TestWithParam<Case> {};

TEST_P(MultiMailRun, ReplyReachesThePacket) {
  const Case& c = GetParam();
  const std::string mm = FindProgram("mm");
  if (mm.empty()) {
    PARROTLY_SKIP_OUTSIDE_CI("MultiMail (mm, Debian's multimail package) is not installed");
  }
  ASSERT_FALSE(FindProgram("zip").empty()) << "zip is needed to build the packet";
  ASSERT_FALSE(FindProgram("unzip").empty()) << "unzip is needed to read the reply packet";

  TempDir home;
  const fs::path packet = home.MakeDirectory("down") / "perch.qwk";
  WriteQwkPacket(home, packet, c.message);
  std::vector<std::string> environment = {"MMAIL=" + home.path().string(),
                                          "HOME=" + home.path().string(), "LC_ALL=C.UTF-8"};
  if (c.sample_settings) environment.push_back(SampleSettingsVariable());
  home.Write(".mmailrc",
             "Version: 0.52\nUseTaglines: No\nCharset: " + c.charset + "\n" + Snippet(""));
  // The editor copies what it was given, then saves a line of its own (an e
  // acute typed in UTF-8) or leaves without saving.
  const fs::path seen = home.path() / "seen.txt";
  std::string editor = "#!/bin/sh\ncp \"$1\" '" + seen.string() + "'\n";
  if (c.editor_saves) editor += "printf 'Caf\\303\\251 it is.\\n' >> \"$1\"\n";
  const fs::path editor_path = home.Write("editor.sh", editor);
  fs::permissions(editor_path, fs::perms::owner_all);

  PtyTerminal terminal(PtyOptions()
                           .Arguments([&] {
                             auto arguments = environment;
                             arguments.insert(arguments.end(), {"VISUAL=" + editor_path.string(),
                                                                mm, packet.string()});
                             return arguments;
                           }())
                           .In(home.path())
                           .Size(c.rows, c.columns)
                           .Binary("/usr/bin/env"));
  ASSERT_TRUE(Step(terminal, "Letters addressed to you", "\r"));   // the area list: PERS
  ASSERT_TRUE(Step(terminal, "Feeding wild parrots", "\r"));       // the letter list
  ASSERT_TRUE(Step(terminal, "Subj: Feeding wild parrots", "r"));  // the letter
  ASSERT_TRUE(Step(terminal, "Reply goes to area", "\r"));
  ASSERT_TRUE(Step(terminal, "Re: Feeding wild parrots", "\r"));  // the header fields
  ASSERT_TRUE(Step(terminal, "Make letter private?", "\r"));      // No
  ASSERT_TRUE(Step(terminal, "Which style?", c.keys));            // Parrotly's first menu
  if (!c.preview_keys.empty()) {
    ASSERT_TRUE(Step(terminal, "Is this the style you want?", ""));
    for (const std::string& shown : c.preview) {
      EXPECT_TRUE(terminal.Shows(shown)) << shown << "\n" << Screen(terminal);
    }
    terminal.Type(c.preview_keys);
  }
  if (!c.editor_saves) {
    ASSERT_TRUE(Step(terminal, "Cancel this letter?", "\r"));  // Yes
  }
  // Back in the letter, which MultiMail has painted again whole.
  ASSERT_TRUE(
      terminal.WaitUntil([&] { return terminal.Shows("Subj: Feeding wild parrots"); }, kReaderWait))
      << Screen(terminal);
  // Until MultiMail waits for a key with all it wrote read: the screen is whole.
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.IdleInPoll(); }, kReaderWait));
  EXPECT_FALSE(terminal.Shows("Parrotly v1.0")) << Screen(terminal);
  terminal.Type("q");
  ASSERT_TRUE(Step(terminal, "Feeding wild parrots", "q"));
  ASSERT_TRUE(Step(terminal, "Letters addressed to you", "q"));
  ASSERT_TRUE(terminal.WaitForExit(kReaderWait)) << Screen(terminal);

  if (!c.seen_by_editor.empty()) {
    const std::string text = ReadFile(seen);
    std::string first;
    for (const auto& line : c.seen_by_editor) first += line + "\n";
    EXPECT_EQ(text.substr(0, first.size()), first);
  }
  const fs::path rep = home.path() / "up" / "perch.rep";
  if (c.reply.empty()) {
    EXPECT_FALSE(fs::exists(rep) && !RepliedLines(home, rep).empty())
        << "a reply was stored after the editor left without saving";
    return;
  }
  ASSERT_TRUE(fs::exists(rep)) << Screen(terminal);
  const std::vector<std::string> lines = RepliedLines(home, rep);
  ASSERT_GE(lines.size(), c.reply.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.reply.size()), c.reply);
  EXPECT_EQ(ReplySubject(home), "Re: Feeding wild parrots");
}

std::vector<std::string> Quoted(std::vector<std::string> header) {
  for (const std::string line : {" JR> Hi Marta,", "", " JR> They like sunflower seeds best.",
                                 " JR> The caf\x82 sells them.", " JR> Joe", "Caf\x82 it is."}) {
    header.push_back(line);
  }
  return header;
}

// The box characters of a Window reply, as the packet holds them.
struct Box {
  char top_left, top_right, bottom_left, bottom_right, join_left, join_right, stroke, side;
};
const Box kAscii{'+', '+', '+', '+', '+', '+', '=', '|'};
const Box kCp437{'\xc9', '\xbb', '\xc8', '\xbc', '\xb9', '\xcc', '\xcd', '\xba'};

// The first rows of a Window reply to JOE RAMIREZ (11 characters: 19 strokes
// in the caption box, 51 after it) and its first framed row.
std::vector<std::string> WindowTop(const Box& b) {
  const std::string caption(19, b.stroke);
  std::string framed = b.side + std::string(" > Hi Marta,");
  framed.resize(76, ' ');
  return {std::string(4, ' ') + b.top_left + caption + b.top_right,
          b.top_left + std::string(3, b.stroke) + b.join_left +
              " JOE RAMIREZ said: " + b.join_right + std::string(51, b.stroke) + b.top_right,
          b.side + std::string(3, ' ') + b.bottom_left + caption + b.bottom_right +
              std::string(51, ' ') + b.side,
          framed + b.side};
}

const std::string kSimple =
    "Quoting JOE RAMIREZ in a message to MARTA LINDQVIST, re: Feeding wild parrots";

INSTANTIATE_TEST_SUITE_P(
    Styles, MultiMailRun,
    ::testing::Values(
        Case{"SimpleSaved",
             "Latin-1",
             "1",
             true,
             Quoted({kSimple, ""}),
             {kSimple, "", " JR> Hi Marta,", "", " JR> They like sunflower seeds best.",
              " JR> The caf\xc3\xa9 sells them."}},
        // Latin-1 has no box characters: the Window box comes in ASCII.
        Case{"WindowAfterPreviewLatin1", "Latin-1", "53y", true, WindowTop(kAscii)},
        Case{"WindowCp437", "CP437", "3", true, WindowTop(kCp437)},
        // Ctrl+C at the menu: the editor gets the file as MultiMail made it.
        Case{
            "CtrlCAtTheMenu",
            "Latin-1",
            "\x03",
            true,
            {"@@PARROTLY", "@FROM JOE RAMIREZ", "@TO MARTA LINDQVIST", "@SUBJ Feeding wild parrots",
             "@AREA Main Board", "@DATE 12-20-26 10:00", "@@END", "", " JR> Hi Marta,"}},
        Case{"QuitWithoutSaving", "Latin-1", "1", false, {}, {kSimple, "", " JR> Hi Marta,"}},
        // The menu on a terminal of other sizes, and MultiMail's screen after it.
        Case{.name = "WindowOn80x24",
             .charset = "Latin-1",
             .keys = "3",
             .editor_saves = true,
             .reply = WindowTop(kAscii),
             .rows = 24},
        Case{.name = "SimpleOn120x40",
             .charset = "Latin-1",
             .keys = "1",
             .editor_saves = true,
             .reply = Quoted({kSimple, ""}),
             .rows = 40,
             .columns = 120},
        // The shipped sample settings: the own style on key 6, previewed, the
        // signature and Fido's lines gone. MultiMail itself wraps the quote
        // at QuoteWrapCols, keeping the marks.
        Case{.name = "OwnStyleWithTheSampleSettings",
             .charset = "Latin-1",
             .keys = "56",
             .editor_saves = true,
             .reply = {"JOE wrote to MARTA LINDQVIST about \"Feeding wild parrots\":", "",
                       " JR> Hi Marta,", "",
                       " JR> Last week you asked what the flock on my balcony eats once the frost",
                       " JR> sets in, so here is the whole list, as promised, line by line. They",
                       " JR> like sunflower seeds best. Joe", "Caf\x82 it is."},
             .sample_settings = true,
             .message = kSignedMessage,
             .preview_keys = "y",
             .preview = {"JOE wrote to MARTA LINDQVIST about \"Feeding wild parrots\":",
                         " JR> Hi Marta,"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace parrotly::testing
