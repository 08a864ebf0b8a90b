// SPDX-License-Identifier: MIT
// parrotly-mail on its own on a pseudo-terminal, as a reader runs it: a
// reply file, keys at the menu, a scripted editor; then the file's bytes, its
// time (which the readers read as "written or not"), standard error and the
// exit status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/big_text.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_locales.h"

namespace parrotly::testing {
namespace {

namespace fs = std::filesystem;

// Ends with the empty line that closes a header block, so a marker appended to it stands right
// behind that line. The marker below names no addressee, so the "Marta" of the expected
// attribution can come only from the From: field here.
const std::string kHeaders = "From: Marta <m@example.org>\nTo: Joe <j@example.org>\n\n";
const std::string kMarker = "@@PARROTLY\n@FROM Joe\n@SUBJ Tea\n@DATE Mon\n@@END\n";
// A step whose keys equal this word sends the process a real SIGINT and types nothing. A step with
// "\x03" types the Ctrl-C key instead, so both ways of interrupting are covered.
const std::string kInterrupt = "SIGINT";
// Goes into a single-quoted printf format in the editor script, so it must end in one newline and
// hold no quote, percent sign or backslash.
const std::string kTyped = "Yes.\n";

// Quoted lines of some 5 MiB.
const BigText kFiveMiB{"<5 MiB of quote>", "> They like sunflower seeds best.\n",
                       std::size_t{5} << 20};

struct Case {
  const char* name;
  std::optional<std::string> file;  // none: the reader named a file not there
  // No steps is a claim too: the run then fails if the menu's banner appears in the output.
  std::vector<std::pair<std::string, std::string>> steps = {};  // screen text, then keys
  bool editor_saves = true;
  int editor_status = 0;
  std::string after = {};         // the file afterwards
  std::string error = {};         // a part of standard error (empty: nothing on it)
  std::string visual = "EDITOR";  // EDITOR: the scripted editor; SELF: parrotly-mail
  std::string locale = "C.UTF-8";
};

// GoogleTest finds this by argument-dependent lookup when it prints a failing parameter; without
// it the report would show the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ParrotlyMail : public ::testing::TestWithParam<Case> {};

TEST_P(ParrotlyMail, EditorRound) {
  const Case& c = GetParam();
  TempDir dir;
  const fs::path file = dir.path() / "reply.txt";
  // The reader's time, well in the past, so that a changed one shows.
  const timespec written{1700000000, 123456789};
  if (c.file) {
    dir.Write(file.filename(), kFiveMiB.In(*c.file));
    const timespec times[2] = {written, written};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  }
  std::string editor = "#!/bin/sh\n";
  if (c.editor_saves)
    editor += "printf '" + kTyped.substr(0, kTyped.size() - 1) + "\\n' >> \"$1\"\n";
  editor += "exit " + std::to_string(c.editor_status) + "\n";
  const fs::path editor_path = dir.Write("bin/vi", editor);
  fs::permissions(editor_path, fs::perms::owner_all);
  const std::string visual =
      c.visual == "EDITOR" ? editor_path.string() : std::string(PARROTLY_MAIL_BINARY);

  std::vector<std::string> arguments = {"LC_ALL=" + c.locale, "VISUAL=" + visual,
                                        "PATH=" + (dir.path() / "bin").string() + ":/usr/bin:/bin",
                                        PARROTLY_MAIL_BINARY, file.string()};
  if (c.locale.starts_with("en_US.")) {
    static const TestLocales locales;
    arguments.insert(arguments.begin(), "LOCPATH=" + locales.path().string());
  }
  PtyTerminal terminal(PtyOptions().Arguments(arguments).In(dir.path()).Binary("/usr/bin/env"));
  for (const auto& [shown, keys] : c.steps) {
    ASSERT_TRUE(terminal.WaitUntil([&, &text = shown] { return terminal.Shows(text); }))
        << "waiting for " << shown;
    if (keys == kInterrupt) {
      terminal.Signal(SIGINT);
    } else {
      terminal.Type(keys);
    }
  }
  ASSERT_TRUE(terminal.WaitForExit());
  EXPECT_EQ(terminal.exit_code(), c.editor_status);
  if (c.error.empty()) {
    EXPECT_EQ(terminal.error_output(), "");
  } else {
    EXPECT_NE(terminal.error_output().find(c.error), std::string::npos) << terminal.error_output();
  }
  if (c.steps.empty()) {
    EXPECT_EQ(terminal.output().find("Parrotly v1.0"), std::string::npos) << "a menu came";
  }
  EXPECT_EQ(dir.Read(file.filename()), kFiveMiB.In(c.after));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"bin", "reply.txt"})) << "a stray file";

  struct stat after {};
  if (!c.file || ::stat(file.c_str(), &after) != 0) return;
  if (c.editor_saves) {
    EXPECT_NE(after.st_mtim.tv_sec, written.tv_sec) << "the reader would take it as not written";
  } else {
    EXPECT_EQ(after.st_mtim.tv_sec, written.tv_sec) << "the reader would take it as written";
    EXPECT_EQ(after.st_mtim.tv_nsec, written.tv_nsec);
  }
}

const std::vector<std::pair<std::string, std::string>> kPickSimple = {{"Which style?", "1"}};

// Joe and Tea come from the marker's fields. The second newline makes the empty line between
// attribution and quote.
const std::string kSimple = "Quoting Joe in a message to Marta, re: Tea\n\n";

// A Latin-1 file, as a reader in a Latin-1 locale writes it (0xE9 is e
// acute), and its Window box in ASCII.
const std::string kLatin1 = "@@PARROTLY\n@FROM Jos\xe9\n@@END\n> caf\xe9\n";
// Each row but the first is 77 columns wide. The caption " José said: " has 12 characters, hence
// 12 signs above and below it, and 18 + 58 + 1 = 77. The text row is 2 + 4 + 70 + 1 = 77, with the
// "> " mark gone.
const std::string kLatin1Window = "    +============+\n+===+ Jos\xe9 said: +" +
                                  std::string(58, '=') + "+\n|   +============+" +
                                  std::string(58, ' ') + "|\n| caf\xe9" + std::string(70, ' ') +
                                  "|\n+" + std::string(75, '=') + "+\n\n";
// The same in code page 437 (0x82 is e acute), with its box characters.
const std::string kCp437 = "@@PARROTLY\n@FROM Jos\x82\n@@END\n> caf\x82\n";
// The same widths as the ASCII box, one byte to a column.
const std::string kCp437Window =
    "    \xc9" + std::string(12, '\xcd') + "\xbb\n\xc9\xcd\xcd\xcd\xb9 Jos\x82 said: \xcc" +
    std::string(58, '\xcd') + "\xbb\n\xba   \xc8" + std::string(12, '\xcd') + "\xbc" +
    std::string(58, ' ') + "\xba\n\xba caf\x82" + std::string(70, ' ') + "\xba\n\xc8" +
    std::string(75, '\xcd') + "\xbc\n\n";

INSTANTIATE_TEST_SUITE_P(
    Files, ParrotlyMail,
    ::testing::Values(Case{.name = "SimpleSaved",
                           .file = kHeaders + kMarker + "> Hi\n",
                           .steps = kPickSimple,
                           .after = kHeaders + kSimple + "> Hi\n" + kTyped},
                      // Not saved: the reply as Parrotly made it, with the reader's time,
                      // so that the reader sees an unmodified message.
                      Case{.name = "SimpleNotSaved",
                           .file = kHeaders + kMarker + "> Hi\n",
                           .steps = kPickSimple,
                           .editor_saves = false,
                           .after = kHeaders + kSimple + "> Hi\n"},
                      Case{.name = "CtrlCGivesTheOrdinaryAttribution",
                           .file = kHeaders + kMarker + "> Hi\n",
                           .steps = {{"Which style?", "5"}, {"Which style?", "\x03"}},
                           .after = kHeaders + "On Mon, Joe wrote:\n> Hi\n" + kTyped},
                      Case{.name = "SigintAtThePreview",
                           .file = kHeaders + kMarker + "> Hi\n",
                           .steps = {{"Which style?", "5"},
                                     {"Which style?", "4"},
                                     {"Is this the style you want?", kInterrupt}},
                           .after = kHeaders + "On Mon, Joe wrote:\n> Hi\n" + kTyped},
                      // Old Mac line ends and a byte-order mark: the marker is seen, and
                      // the file keeps its line end and its mark.
                      Case{.name = "LineEndsOfCrAlone",
                           .file = "@@PARROTLY\r@FROM Joe\r@SUBJ Tea\r@@END\r> Hi\r",
                           .steps = kPickSimple,
                           .after = "Quoting Joe in a message to , re: Tea\r\r> Hi\r" + kTyped},
                      Case{.name = "AByteOrderMark",
                           .file = "\xEF\xBB\xBF" + kMarker + "> Hi\n",
                           .steps = kPickSimple,
                           .after = "\xEF\xBB\xBFQuoting Joe in a message to , re: Tea\n\n> Hi\n" +
                                    kTyped},
                      Case{.name = "NoMarker",
                           .file = kHeaders + "Hello\n",
                           .after = kHeaders + "Hello\n" + kTyped},
                      Case{.name = "NoMarkerNotSaved",
                           .file = kHeaders + "Hello\n",
                           .editor_saves = false,
                           .after = kHeaders + "Hello\n"},
                      Case{.name = "ANewFile", .file = std::nullopt, .after = kTyped},
                      Case{.name = "MarkerWithoutItsEnd",
                           .file = "@@PARROTLY\n@FROM Joe\n> Hi\n",
                           .after = "@@PARROTLY\n@FROM Joe\n> Hi\n" + kTyped,
                           .error = "the marker block has no @@END line"},
                      Case{.name = "TheEditorsStatus",
                           .file = kHeaders + kMarker + "> Hi\n",
                           .steps = {{"Which style?", "4"}},
                           .editor_status = 3,
                           .after = kHeaders + "> Hi\n" + kTyped},
                      Case{.name = "AnEditorNamingItself",
                           .file = kHeaders + "Hello\n",
                           .after = kHeaders + "Hello\n" + kTyped,
                           .error = "names parrotly-mail itself",
                           .visual = "SELF"},
                      // Past the old 4 MiB cap the menu still comes.
                      Case{.name = "AFileOfFiveMiB",
                           .file = kHeaders + kMarker + kFiveMiB.mark,
                           .steps = kPickSimple,
                           .after = kHeaders + kSimple + kFiveMiB.mark + kTyped},
                      // Box characters where the locale's charset has them, ASCII where not.
                      Case{.name = "WindowInALatin1Locale",
                           .file = kLatin1,
                           .steps = {{"Which style?", "3"}},
                           .after = kLatin1Window + kTyped,
                           .locale = "en_US.ISO-8859-1"},
                      Case{.name = "WindowInACp437Locale",
                           .file = kCp437,
                           .steps = {{"Which style?", "3"}},
                           .after = kCp437Window + kTyped,
                           .locale = "en_US.IBM437"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A stop at the menu (SIGTERM, SIGHUP, SIGQUIT) ends the run by that
// signal, as it does while the editor runs: the file as the reader wrote it,
// with its time, no editor, the terminal given back, and no core dump.
TEST(ParrotlyMailStop, AStopAtTheMenuEndsTheRunWithoutTheEditor) {
  for (const int stop : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(stop);
    TempDir dir;
    const std::string file = kHeaders + kMarker + "> Hi\n";
    const fs::path reply = dir.Write("reply.txt", file);
    const timespec written{1700000000, 123456789};
    const timespec times[2] = {written, written};
    ASSERT_EQ(::utimensat(AT_FDCWD, reply.c_str(), times, 0), 0);
    const fs::path editor = dir.Write("vi", "#!/bin/sh\n: > \"$(dirname \"$1\")/edited\"\n");
    fs::permissions(editor, fs::perms::owner_all);
    PtyTerminal t(PtyOptions()
                      .Arguments({"VISUAL=" + editor.string(), "sh", "-c",
                                  "ulimit -c unlimited 2>/dev/null; exec \"$0\" \"$1\"",
                                  PARROTLY_MAIL_BINARY, reply.string()})
                      .In(dir.path())
                      .Binary("/usr/bin/env"));
    ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Which style?"); })) << t.output();
    ASSERT_TRUE(t.WaitUntil([&] { return t.WaitingWithoutTimeout(); }));
    t.Signal(stop);
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.term_signal(), stop) << "exit code " << t.exit_code();
    EXPECT_TRUE(t.ModesRestored());
    EXPECT_FALSE(t.Shows("Which style?")) << "the reader's screen did not come back";
    EXPECT_EQ(dir.Read("reply.txt"), file);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"reply.txt", "vi"}))
        << "the editor ran, or a core was dumped";
    struct stat after {};
    ASSERT_EQ(::stat(reply.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, written.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, written.tv_nsec);
    EXPECT_EQ(t.error_output(), "");
  }
}

// The reply file changed while the menu showed: rewritten by another
// program, a FIFO put at its name, its folder removed. What is there stays;
// the Simple reply is kept in $TMPDIR, and the line on standard error says
// where. The editor still opens on the name.
TEST(ParrotlyMailChanged, WhatIsThereStaysAndTheReplyIsKept) {
  const std::string file = kHeaders + kMarker + "> Hi\n";
  const struct {
    const char* name;
    std::function<void(const fs::path& reply)> change;
    std::function<void(const fs::path& reply)> check;
    std::string said;  // what the line says before the kept file's name
  } kCases[] = {
      {"rewritten by another program",
       [](const fs::path& reply) { std::ofstream(reply, std::ios::trunc) << "theirs\n"; },
       [](const fs::path& reply) {
         std::ifstream in(reply);
         EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "theirs\n");
       },
       " is no longer the file that was read; it is left as it is, and the reply is kept in "},
      {"a FIFO at its name",
       [](const fs::path& reply) {
         fs::remove(reply);
         ASSERT_EQ(::mkfifo(reply.c_str(), 0600), 0);
       },
       [](const fs::path& reply) { EXPECT_TRUE(fs::is_fifo(reply)); },
       " is no longer the file that was read; it is left as it is, and the reply is kept in "},
      {"its folder removed", [](const fs::path& reply) { fs::remove_all(reply.parent_path()); },
       [](const fs::path& reply) { EXPECT_FALSE(fs::exists(reply.parent_path())); },
       ": No such file or directory; it went away, and the reply is kept in "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path reply = dir.Write("mail/reply.txt", file);
    const fs::path kept_in = dir.MakeDirectory("tmp");
    // The editor does not open what it is given: a FIFO would hold it.
    const fs::path editor = dir.Write("vi", "#!/bin/sh\n: > \"$(dirname \"$0\")/edited\"\n");
    fs::permissions(editor, fs::perms::owner_all);
    PtyTerminal t(PtyOptions()
                      .Arguments({"VISUAL=" + editor.string(), "TMPDIR=" + kept_in.string(),
                                  PARROTLY_MAIL_BINARY, reply.string()})
                      .In(dir.path())
                      .Binary("/usr/bin/env"));
    ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Which style?"); })) << t.output();
    c.change(reply);
    t.Type("1");
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.exit_code(), 0);
    c.check(reply);
    EXPECT_TRUE(fs::exists(dir.path() / "edited")) << "the editor did not open";
    const std::string& said = t.error_output();
    const auto at = said.find(c.said);
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_TRUE(said.starts_with("parrotly-mail: ")) << said;
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(kept_in)) kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(said.substr(at + c.said.size()), kept[0].string() + "\n");
    std::ifstream in(kept[0]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kHeaders + kSimple + "> Hi\n");
  }
}

// The one settings file, in UTF-8, written in the locale's charset; what the
// charset lacks is a stand-in, named on standard error.
TEST(ParrotlyMailSettings, OwnStylesInTheLocalesCharset) {
  const std::string settings =
      "[style \xc3\x9c"
      "ber]\nheader = {first} schrieb \xc3\xbc"
      "ber {subject} \xe2\x82\xac:\n";
  const struct {
    const char* locale;
    std::string header;
    std::string error;
  } kCases[] = {
      {"C.UTF-8",
       "Joe schrieb \xc3\xbc"
       "ber Tea \xe2\x82\xac:",
       ""},
      {"en_US.ISO-8859-1",
       "Joe schrieb \xfc"
       "ber Tea EUR:",
       "parrotly-mail: PATH:2: ISO-8859-1 has no \"\xe2\x82\xac\" (U+20AC); \"EUR\" stands in for "
       "it\n"},
      {"en_US.IBM437",
       "Joe schrieb \x81"
       "ber Tea EUR:",
       "parrotly-mail: PATH:2: IBM437 has no \"\xe2\x82\xac\" (U+20AC); \"EUR\" stands in for "
       "it\n"},
  };
  static const TestLocales locales;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.locale);
    TempDir dir;
    const fs::path conf = dir.Write("parrotly.conf", settings);
    const fs::path file = dir.Write("reply.txt", kHeaders + kMarker + "> Hi\n");
    PtyTerminal t(
        PtyOptions()
            .Arguments({"LOCPATH=" + locales.path().string(), "LC_ALL=" + std::string(c.locale),
                        "VISUAL=true", "PARROTLY_SETTINGS=" + conf.string(), PARROTLY_MAIL_BINARY,
                        file.string()})
            .In(dir.path())
            .Binary("/usr/bin/env"));
    ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Which style?"); })) << t.output();
    t.Type("6");
    ASSERT_TRUE(t.WaitForExit());
    std::string error = c.error;
    if (const auto at = error.find("PATH"); at != std::string::npos) {
      error.replace(at, 4, conf.string());
    }
    EXPECT_EQ(t.error_output(), error);
    EXPECT_EQ(dir.Read(file.filename()), kHeaders + c.header + "\n> Hi\n");
  }
}

// Past 64 MiB the file goes to the editor as it is, never read: a sparse
// file, so that the test holds none of it.
TEST(ParrotlyMailCap, AFileOverTheCapIsOpenedAsItIs) {
  TempDir dir;
  const fs::path file = dir.Write("reply.txt", kHeaders + kMarker + "> Hi\n");
  fs::resize_file(file, (std::uintmax_t{64} << 20) + 1);
  PtyTerminal t(
      PtyOptions()
          .Arguments({"LC_ALL=C.UTF-8", "VISUAL=true", PARROTLY_MAIL_BINARY, file.string()})
          .In(dir.path())
          .Binary("/usr/bin/env"));
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_NE(t.error_output().find("larger than 64 MiB; it is opened as it is"), std::string::npos)
      << t.error_output();
  EXPECT_EQ(t.output().find("Parrotly v1.0"), std::string::npos) << "a menu came";
  EXPECT_EQ(fs::file_size(file), (std::uintmax_t{64} << 20) + 1);
}

}  // namespace
}  // namespace parrotly::testing
