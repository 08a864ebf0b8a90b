// SPDX-License-Identifier: MIT
// parrotly-mm on its own on a pseudo-terminal, as MultiMail runs it: a reply
// file, keys at the menu, a scripted editor; then the file's bytes and its
// modification time, which MultiMail reads as "written or not".

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "driver/run_settings.h"
#include "multimail/charset.h"
#include "multimail/marker_header.h"
#include "multimail/reply_menu.h"
#include "readers/settings_reader.h"
#include "tests/support/big_text.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_locales.h"

namespace parrotly::testing {
namespace {

namespace fs = std::filesystem;

// Latin-1, as MultiMail writes a reply by default (0xE9 is e acute).
const std::string kMarked =
    "@@PARROTLY\n@FROM Jos\xe9 Ramirez\n@TO Marta\n@SUBJ Caf\xe9s\n@AREA Main\n@@END\n\n"
    " JR> Hi Marta,\n JR> The caf\xe9 sells them.\n";
const std::string kSimpleReply =
    "Quoting Jos\xe9 Ramirez in a message to Marta, re: Caf\xe9s\n\n"
    " JR> Hi Marta,\n JR> The caf\xe9 sells them.\n";
const std::string kInterrupt = "SIGINT";
// What the editor adds when it saves: an e acute typed in UTF-8.
const std::string kTyped = "Caf\xc3\xa9\n";
const std::string kTypedLatin1 = "Caf\xe9\n";

// A marked file of 205 lines of 80 characters, and what None makes of it: the
// first 200 cut to 75 characters, the rest kept whole after them.
std::pair<std::string, std::string> LongReply() {
  std::string file = "@@PARROTLY\n@FROM A\n@TO B\n@SUBJ S\n@@END\n\n";
  std::string reply;
  for (int i = 1; i <= 205; ++i) {
    std::string line = " AB> line " + std::to_string(i) + " ";
    line.resize(80, 'x');
    file += line + "\n";
    reply += (i <= 200 ? line.substr(0, 75) : line) + "\n";
  }
  return {file, reply};
}

// Quoted lines of some 5 MiB, each short enough to stay whole.
const BigText kFiveMiB{"<5 MiB of quote>", " JR> They like sunflower seeds best.\n",
                       std::size_t{5} << 20};
// 8,000 quoted lines in Latin-1, a character past ASCII in each (many of the
// round's blocks), and the same lines in UTF-8, as the editor gets them.
const BigText kLatin1Quote{"<Latin-1 quote>", " JR> The caf\xe9 sells them.\n",
                           std::size_t{26} * 8000};
const BigText kUtf8Quote{"<the quote in UTF-8>", " JR> The caf\xc3\xa9 sells them.\n",
                         std::size_t{27} * 8000};

// A case's text with its marks replaced by the big texts.
std::string Big(const std::string& text) {
  return kFiveMiB.In(kLatin1Quote.In(kUtf8Quote.In(text)));
}

struct Case {
  const char* name;
  std::optional<std::string> file;  // none: MultiMail handed over a name alone
  std::vector<std::string> options = {};
  // The screen text to wait for, then the keys to type, in turn.
  std::vector<std::pair<std::string, std::string>> steps = {};
  bool editor_saves = false;
  std::string typed = kTyped;  // what a saving editor appends
  std::string after = {};      // the file afterwards
  std::string seen = {};       // what the editor was given (empty: not checked)
  std::string error = {};      // a part of standard error (empty: nothing on it)
  std::string mmailrc = "Version: 0.52\n";
  bool remove_at_menu = false;  // the file goes away while the menu is shown
  // $VISUAL, with EDITOR standing for the scripted editor (also the only vi on
  // the PATH) and SELF for parrotly-mm.
  std::string visual = "EDITOR";
  std::string arguments = {};  // what the editor was given before the file
  // MultiMail's time a little ahead of the clock: the editor then saves within
  // (or before) MultiMail's second, as a quick save does.
  bool written_ahead = false;
  bool mmail_unset = false;  // the .mmailrc is found through $HOME
  // The locale; en_US.ISO-8859-1 and en_US.IBM437 are made for the test.
  std::string locale = "C.UTF-8";
  std::string term = "xterm-256color";
  long file_size_limit = -1;  // bytes, as `ulimit -f` sets it
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ParrotlyMm : public ::testing::TestWithParam<Case> {};

TEST_P(ParrotlyMm, EditorRound) {
  const Case& c = GetParam();
  TempDir dir;
  dir.Write(".mmailrc", c.mmailrc);
  const fs::path file = dir.path() / "tmp00001.txt";
  // MultiMail's time: well in the past, so a changed time shows.
  const timespec written{c.written_ahead ? std::time(nullptr) + 3 : 1700000000, 123456789};
  if (c.file) {
    dir.Write(file.filename(), Big(*c.file));
    const timespec times[2] = {written, written};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  }
  const fs::path seen = dir.path() / "seen.txt";
  // The file is the editor's last argument; the ones before it are noted.
  std::string editor = "#!/bin/sh\nwhile [ $# -gt 1 ]; do printf '%s ' \"$1\" >> '" +
                       (dir.path() / "arguments.txt").string() + "'; shift; done\n" +
                       "cp \"$1\" '" + seen.string() + "' 2>/dev/null || : > '" + seen.string() +
                       "'\n";
  if (c.editor_saves) {
    std::string octal;
    for (const char ch : c.typed) {
      char code[8];
      std::snprintf(code, sizeof code, "\\%03o", static_cast<unsigned char>(ch));
      octal += code;
    }
    editor += "printf '" + octal + "' >> \"$1\"\n";
  }
  const fs::path editor_path = dir.Write("bin/vi", editor);
  fs::permissions(editor_path, fs::perms::owner_all);
  std::string visual = c.visual;
  for (const auto& [name, value] :
       {std::pair<std::string, std::string>{"EDITOR", editor_path.string()},
        {"SELF", PARROTLY_MM_BINARY}}) {
    if (const auto at = visual.find(name); at != std::string::npos)
      visual.replace(at, name.size(), value);
  }

  std::vector<std::string> arguments = {
      "MMAIL=" + (c.mmail_unset ? std::string() : dir.path().string()),
      "HOME=" + dir.path().string(),
      "LC_ALL=" + c.locale,
      "TERM=" + c.term,
      "VISUAL=" + visual,
      "PATH=" + (dir.path() / "bin").string() + ":/usr/bin:/bin",
      PARROTLY_MM_BINARY};
  if (c.locale.starts_with("en_US.")) {
    static const TestLocales locales;
    arguments.insert(arguments.begin(), "LOCPATH=" + locales.path().string());
  }
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  arguments.push_back(file.string());
  PtyOptions options = PtyOptions().Arguments(arguments).In(dir.path()).Binary("/usr/bin/env");
  options.file_size_limit = c.file_size_limit;
  PtyTerminal terminal(options);
  for (const auto& [shown, keys] : c.steps) {
    ASSERT_TRUE(terminal.WaitUntil([&, &text = shown] { return terminal.Shows(text); }))
        << "waiting for " << shown;
    if (c.remove_at_menu) fs::remove(file);
    if (keys == kInterrupt) {
      terminal.Signal(SIGINT);
    } else {
      terminal.Type(keys);
    }
  }
  ASSERT_TRUE(terminal.WaitForExit());
  EXPECT_EQ(terminal.exit_code(), 0);

  if (c.error.empty()) {
    EXPECT_EQ(terminal.error_output(), "");
  } else {
    EXPECT_NE(terminal.error_output().find(c.error), std::string::npos) << terminal.error_output();
    EXPECT_EQ(std::count(terminal.error_output().begin(), terminal.error_output().end(), '\n'), 1)
        << "one line: " << terminal.error_output();
  }
  if (!c.arguments.empty()) {
    EXPECT_EQ(dir.Read("arguments.txt"), c.arguments);
  }
  if (!c.seen.empty()) {
    EXPECT_EQ(dir.Read(seen.filename()), Big(c.seen));
  }
  EXPECT_TRUE(fs::exists(seen)) << "the editor did not run";
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".parrotly-"), std::string::npos)
        << "a stray file: " << entry.path();
  }
  EXPECT_EQ(dir.Read(file.filename()), Big(c.after));

  if (!c.steps.empty() && c.term == "dumb") {
    EXPECT_EQ(terminal.output().find('\x1b'), std::string::npos) << "escapes for a dumb terminal";
  } else if (!c.steps.empty()) {
    // The menu had the alternate screen, and gave it back before the editor.
    const std::string& out = terminal.output();
    const auto entered = out.find("\x1b[?1049h");
    ASSERT_NE(entered, std::string::npos);
    EXPECT_NE(out.find("\x1b[?1049l", entered), std::string::npos);
  }

  struct stat after {};
  if (!c.file || ::stat(file.c_str(), &after) != 0) return;
  if (c.editor_saves) {
    EXPECT_GT(after.st_mtim.tv_sec, written.tv_sec) << "MultiMail would take it as not written";
  } else {
    EXPECT_EQ(after.st_mtim.tv_sec, written.tv_sec) << "MultiMail would take it as written";
    EXPECT_EQ(after.st_mtim.tv_nsec, written.tv_nsec);
  }
}

// In the steps: SIGINT sent from outside instead of keys.
const std::vector<std::pair<std::string, std::string>> kPickSimple = {{"Which style?", "1"}};

INSTANTIATE_TEST_SUITE_P(
    Files, ParrotlyMm,
    ::testing::Values(
        Case{.name = "NoMarkerNotSaved",
             .file = "Hello caf\xe9\n",
             .after = "Hello caf\xe9\n",
             .seen = "Hello caf\xc3\xa9\n"},
        Case{.name = "NoMarkerSaved",
             .file = "Hello caf\xe9\n",
             .editor_saves = true,
             .after = "Hello caf\xe9\n" + kTypedLatin1},
        // The preview shows the Latin-1 fields in code page 437 (0x82).
        Case{.name = "SimpleAfterPreviewSaved",
             .file = kMarked,
             .steps = {{"Which style?", "51"}, {"Quoting Jos\x82 Ramirez", "y"}},
             .editor_saves = true,
             .after = kSimpleReply + kTypedLatin1,
             .seen = "Quoting Jos\xc3\xa9 Ramirez in a message to Marta, re: Caf\xc3\xa9s\n\n"
                     " JR> Hi Marta,\n JR> The caf\xc3\xa9 sells them.\n"},
        Case{.name = "SavedWithinMultiMailsSecond",
             .file = kMarked,
             .steps = kPickSimple,
             .editor_saves = true,
             .after = kSimpleReply + kTypedLatin1,
             .written_ahead = true},
        Case{
            .name = "SimpleNotSaved", .file = kMarked, .steps = kPickSimple, .after = kSimpleReply},
        Case{.name = "LinesPastThe200thKept",
             .file = LongReply().first,
             .steps = {{"Which style?", "4"}},
             .editor_saves = true,
             .after = LongReply().second + kTypedLatin1},
        Case{.name = "CtrlCAtTheMenu",
             .file = kMarked,
             .steps = {{"Which style?", "\x03"}},
             .after = kMarked},
        Case{.name = "InterruptSignalAtTheMenu",
             .file = kMarked,
             .steps = {{"Which style?", kInterrupt}},
             .after = kMarked},
        Case{.name = "CtrlCAtThePreview",
             .file = kMarked,
             .steps = {{"Which style?", "5"}, {"Which style?", "3"}, {"[Y/n]", "\x03"}},
             .editor_saves = true,
             .after = kMarked + kTypedLatin1},
        // CP437 from the .mmailrc: the Window box in its own characters.
        Case{.name = "WindowInCp437",
             .file = "@@PARROTLY\n@FROM Ann\n@TO B\n@SUBJ S\n@@END\n\n 1. Hello\n",
             .steps = {{"Which style?", "3"}},
             .after = "    \xc9" + std::string(11, '\xcd') +
                      "\xbb\n"
                      "\xc9\xcd\xcd\xcd\xb9 Ann said: \xcc" +
                      std::string(59, '\xcd') +
                      "\xbb\n"
                      "\xba   \xc8" +
                      std::string(11, '\xcd') + "\xbc" + std::string(59, ' ') +
                      "\xba\n\xba  Hello" + std::string(68, ' ') + "\xba\n\xc8" +
                      std::string(75, '\xcd') + "\xbc\n\n",
             .mmailrc = "Version: 0.52\nCharset: CP437\n"},
        Case{.name = "FileGoneDuringTheMenu",
             .file = kMarked,
             .steps = kPickSimple,
             .after = kSimpleReply,
             .error = "went away",
             .remove_at_menu = true},
        // Written again as MultiMail made it: still not written by the user.
        Case{.name = "FileGoneThenCtrlCNotSaved",
             .file = "@@PARROTLY\n@FROM A\n@TO B\n@SUBJ S\n@@END\n\n AB> plain\n",
             .steps = {{"Which style?", "\x03"}},
             .after = "@@PARROTLY\n@FROM A\n@TO B\n@SUBJ S\n@@END\n\n AB> plain\n",
             .error = "went away",
             .remove_at_menu = true},
        Case{
            .name = "NoFileYet", .file = std::nullopt, .editor_saves = true, .after = kTypedLatin1},
        Case{.name = "EditorWithOptions",
             .file = "Hello\n",
             .editor_saves = true,
             .after = "Hello\n" + kTypedLatin1,
             .visual = "EDITOR -c 'set nowrap'",
             .arguments = "-c set nowrap "},
        // An editor setting that names parrotly-mm: the inner run opens vi.
        Case{.name = "EditorIsParrotlyMmItself",
             .file = "Hello caf\xe9\n",
             .editor_saves = true,
             .after = "Hello caf\xe9\n" + kTypedLatin1,
             .seen = "Hello caf\xc3\xa9\n",
             .error = "names parrotly-mm itself",
             .visual = "SELF"},
        Case{.name = "MarkerWithoutEnd",
             .file = "@@PARROTLY\n@FROM A\n\n JR> text\n",
             .after = "@@PARROTLY\n@FROM A\n\n JR> text\n",
             .error = "has no @@END line"},
        Case{.name = "UnknownCharsetSetting",
             .file = kMarked,
             .options = {"--charset", "KOI8-R"},
             .after = kMarked,
             .seen = kMarked,
             .error = "unknown charset \"KOI8-R\""},
        // A setting with an OSC title in it reaches standard error escaped.
        Case{.name = "ControlBytesInTheLineAreShown",
             .file = kMarked,
             .options = {"--charset", "X\x1b]0;PWNED\x07"},
             .after = kMarked,
             .seen = kMarked,
             .error = "unknown charset \"X\\033]0;PWNED\\007\""},
        Case{.name = "CharsetSettingOverMmailrc",
             .file = "caf\x82\n",
             .options = {"--charset=CP437"},
             .after = "caf\x82\n",
             .seen = "caf\xc3\xa9\n"},
        Case{.name = "CharsetFromTheMmailrcInHome",
             .file = "caf\x82\n",
             .after = "caf\x82\n",
             .seen = "caf\xc3\xa9\n",
             .mmailrc = "Version: 0.52\nCharset: CP437\n",
             .mmail_unset = true},
        // A Latin-1 locale: the editor gets MultiMail's bytes as they are.
        Case{.name = "Latin1Locale",
             .file = kMarked,
             .steps = kPickSimple,
             .editor_saves = true,
             .typed = kTypedLatin1,
             .after = kSimpleReply + kTypedLatin1,
             .seen = kSimpleReply,
             .locale = "en_US.ISO-8859-1"},
        // CP437 from the .mmailrc into a Latin-1 locale and back.
        Case{.name = "Cp437IntoLatin1Locale",
             .file = "caf\x82\n",
             .editor_saves = true,
             .typed = "\xe9t\xe9\n",
             .after = "caf\x82\n\x82t\x82\n",
             .seen = "caf\xe9\n",
             .mmailrc = "Version: 0.52\nCharset: CP437\n",
             .locale = "en_US.ISO-8859-1"},
        // No alternate screen where the terminal type has none.
        Case{.name = "DumbTerminal",
             .file = kMarked,
             .steps = kPickSimple,
             .after = kSimpleReply,
             .term = "dumb"},
        // Past the old 4 MiB cap the menu still comes; the lines after the
        // 200th follow as they are.
        // A reply of many blocks: the editor gets it in UTF-8, MultiMail
        // gets it back in Latin-1 when the editor did not save.
        Case{.name = "Latin1ReplyOfManyBlocksNotSaved",
             .file = kMarked + kLatin1Quote.mark,
             .steps = kPickSimple,
             .after = kSimpleReply + kLatin1Quote.mark,
             .seen = "Quoting Jos\xc3\xa9 Ramirez in a message to Marta, re: Caf\xc3\xa9s\n\n"
                     " JR> Hi Marta,\n JR> The caf\xc3\xa9 sells them.\n" +
                     kUtf8Quote.mark},
        Case{.name = "FiveMiBFile",
             .file = kMarked + kFiveMiB.mark,
             .steps = kPickSimple,
             .after = kSimpleReply + kFiveMiB.mark},
        Case{.name = "TypedCharacterWithoutLatin1Form",
             .file = "Price:\n",
             .editor_saves = true,
             .typed = "5 \xe2\x82\xac\n",
             .after = "Price:\n5 EUR\n",
             .error = "1 character(s) have no form in Latin-1"},
        // Under `ulimit -f` the text cannot be written: MultiMail's stays,
        // and the editor still opens on it (which is under the limit too).
        Case{.name = "SizeLimitAfterTheMenu",
             .file = kMarked,
             .steps = kPickSimple,
             .after = kMarked,
             .error = "cannot write",
             .file_size_limit = 64},
        Case{.name = "SizeLimitWithoutMarker",
             .file = "Hello caf\xe9\n",
             .after = "Hello caf\xe9\n",
             .error = "cannot write",
             .file_size_limit = 4},
        Case{.name = "EditorSavedBytesThatAreNotUtf8",
             .file = "Price:\n",
             .editor_saves = true,
             .typed = "caf\xe9\n",
             .after = "Price:\ncaf\xe9\n",
             .error = "is not UTF-8"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A folder that takes no new files (MultiMail's own, read-only to the user):
// the file is written where it is, and a write that fails there (here under
// `ulimit -f`) leaves MultiMail's text whole, with its time, and says so. Root
// may create files anywhere, so as root the run goes as nobody.
TEST(ParrotlyMmReadOnlyFolder, AWriteInPlaceNeverCutsTheFile) {
  const struct {
    const char* name;
    std::string file;
    std::string keys;  // at the menu; none: no marker
    long file_size_limit;
    bool editor_saves;
    std::string after;
    std::string seen;
    std::string error;  // empty: nothing on standard error
  } kCases[] = {
      // Longer in UTF-8 than the limit allows: no room, nothing changed.
      {"LongerTextFindsNoRoom", "Hello caf\xe9\n", "", 11, false, "Hello caf\xe9\n",
       "Hello caf\xe9\n", ": File too large; the editor gets it as it was"},
      // Shorter, but past the limit already: the bytes written are put back.
      {"ShorterTextIsPutBack", kMarked, "1", 64, false, kMarked, kMarked,
       ": File too large; the editor gets it as it was"},
      {"WrittenInPlace", kMarked, "1", -1, true, kSimpleReply + kTypedLatin1,
       "Quoting Jos\xc3\xa9 Ramirez in a message to Marta, re: Caf\xc3\xa9s\n\n"
       " JR> Hi Marta,\n JR> The caf\xc3\xa9 sells them.\n",
       ""},
  };
  const bool root = ::geteuid() == 0;
  ASSERT_TRUE(!root || ::access("/usr/bin/setpriv", X_OK) == 0) << "setpriv is needed as root";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    dir.Write(".mmailrc", "Version: 0.52\n");
    const fs::path out = dir.MakeDirectory("out");
    fs::permissions(out, fs::perms(0777));
    // What the editor is given is compared there: it writes under the limit.
    dir.Write("out/expected.txt", c.seen);
    std::string editor = "#!/bin/sh\ncd '" + out.string() +
                         "' && { cmp -s \"$1\" expected.txt && echo same || echo differs; } > "
                         "seen.txt\n";
    if (c.editor_saves) editor += "printf 'Caf\\303\\251\\n' >> \"$1\"\n";
    fs::permissions(dir.Write("bin/vi", editor), fs::perms(0755));
    const fs::path file = dir.Write("mail/tmp00001.txt", c.file);
    const timespec written{1700000000, 123456789};
    const timespec times[2] = {written, written};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    if (root) {
      ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
      fs::permissions(file.parent_path(), fs::perms(0755));
    } else {
      fs::permissions(file.parent_path(), fs::perms(0555));
    }

    // Another user runs a copy in the folder: the build may be out of its reach.
    const std::string program =
        root ? dir.CopyProgram(PARROTLY_MM_BINARY).string() : std::string(PARROTLY_MM_BINARY);
    std::vector<std::string> arguments = {
        "MMAIL=" + dir.path().string(), "HOME=" + dir.path().string(),
        "VISUAL=" + (dir.path() / "bin/vi").string(), program, file.string()};
    if (root) {
      arguments.insert(arguments.begin(),
                       {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/env"});
    }
    PtyOptions options = PtyOptions()
                             .Arguments(arguments)
                             .In(dir.path())
                             .Binary(root ? "/usr/bin/setpriv" : "/usr/bin/env");
    options.file_size_limit = c.file_size_limit;
    PtyTerminal terminal(options);
    if (!c.keys.empty()) {
      ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Shows("Which style?"); }))
          << terminal.error_output();
      terminal.Type(c.keys);
    }
    ASSERT_TRUE(terminal.WaitForExit());
    fs::permissions(file.parent_path(), fs::perms(0755));

    EXPECT_EQ(dir.Read(file.parent_path() / file.filename()), c.after);
    EXPECT_EQ(dir.Read("out/seen.txt"), "same\n") << "the editor was given other text";
    EXPECT_EQ(dir.Entries("mail"), std::vector<std::string>{"tmp00001.txt"});
    if (c.error.empty()) {
      EXPECT_EQ(terminal.error_output(), "");
    } else {
      EXPECT_EQ(terminal.error_output(),
                "parrotly-mm: cannot write " + file.string() + c.error + "\n");
    }
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    if (c.editor_saves) {
      EXPECT_GT(after.st_mtim.tv_sec, written.tv_sec) << "MultiMail would take it as not written";
    } else {
      EXPECT_EQ(after.st_mtim.tv_sec, written.tv_sec) << "MultiMail would take it as written";
      EXPECT_EQ(after.st_mtim.tv_nsec, written.tv_nsec);
    }
  }
}

// Ctrl+Z at the menu under a shell: the shell's own screen comes back while
// the job is stopped, and the menu after fg.
TEST(ParrotlyMmJobControl, StoppedTheShellsScreenComesBackAndFgTheMenu) {
  TempDir dir;
  dir.Write(".mmailrc", "Version: 0.52\n");
  const fs::path file = dir.Write("tmp00001.txt", kMarked);
  const fs::path editor = dir.Write("bin/vi", "#!/bin/sh\nexit 0\n");
  fs::permissions(editor, fs::perms::owner_all);
  PtyOptions options;
  options.binary = "/bin/bash";
  options.arguments = {"--norc", "--noprofile", "--noediting", "-i"};
  options.In(dir.path())
      .Env("PS1", "$ ")
      .Env("HISTFILE", "/dev/null")
      .Env("MMAIL", dir.path().string())
      .Env("VISUAL", editor.string());
  options.stderr_on_terminal = true;
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("$ "); }));
  t.Type("echo before\r");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("before"); }));
  t.Type(std::string(PARROTLY_MM_BINARY) + " " + file.string() + "\r");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Which style?"); })) << t.output();
  EXPECT_FALSE(t.Shows("before")) << "the menu is not in the alternate screen";

  t.Type("\x1a");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Stopped"); })) << t.output();
  EXPECT_TRUE(t.Shows("before")) << "the shell's screen did not come back";
  EXPECT_FALSE(t.Shows("Parrotly v1.0")) << "the menu is left under the prompt";

  t.Type("fg\r");
  ASSERT_TRUE(t.WaitUntil([&] {
    return t.Shows("Parrotly v1.0") && t.Shows("Which style?") && !t.Shows("before");
  })) << t.output();
  t.Type("1");
  ASSERT_TRUE(t.WaitUntil([&] { return dir.Read(file.filename()) == kSimpleReply; }));
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("before"); })) << "not given back at the end";
  t.Type("exit\r");
  EXPECT_TRUE(t.WaitForExit());
}

// A signal whose default action ends the run, at the menu: the terminal gets
// its modes and its normal screen back, with what it showed before the run.
TEST(ParrotlyMmFatalSignal, AtTheMenuTheNormalScreenComesBack) {
  for (const int signal_number : {SIGUSR1, SIGALRM, SIGSEGV}) {
    SCOPED_TRACE(signal_number);
    TempDir dir;
    dir.Write(".mmailrc", "Version: 0.52\n");
    const fs::path file = dir.Write("tmp00001.txt", kMarked);
    PtyOptions options = PtyOptions()
                             .Arguments({"sh", "-c", "echo before; exec \"$0\" \"$1\"",
                                         PARROTLY_MM_BINARY, file.string()})
                             .In(dir.path())
                             .Binary("/usr/bin/env");
    options.Env("MMAIL", dir.path().string()).Env("VISUAL", "true");
    PtyTerminal t(options);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Which style?"); })) << t.output();
    ASSERT_FALSE(t.Shows("before")) << "the menu is not in the alternate screen";
    t.Signal(signal_number);
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_TRUE(t.ModesRestored());
    EXPECT_TRUE(t.Shows("before")) << "the normal screen did not come back";
    EXPECT_FALSE(t.Shows("Which style?"));
    EXPECT_TRUE(t.CursorVisible());
    EXPECT_EQ(dir.Read(file.filename()), kMarked);
  }
}

// A stop at the menu (SIGTERM, SIGHUP, SIGQUIT) ends the run by that
// signal once the terminal is back: MultiMail's file as it was, with its
// time, and no editor.
TEST(ParrotlyMmStop, AStopAtTheMenuEndsTheRunWithoutTheEditor) {
  for (const int stop : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(stop);
    TempDir dir;
    dir.Write(".mmailrc", "Version: 0.52\n");
    const fs::path file = dir.Write("tmp00001.txt", kMarked);
    const timespec written{1700000000, 123456789};
    const timespec times[2] = {written, written};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    const fs::path editor = dir.Write("vi", "#!/bin/sh\n: > \"$(dirname \"$1\")/edited\"\n");
    fs::permissions(editor, fs::perms::owner_all);
    PtyOptions options = PtyOptions()
                             .Arguments({"sh", "-c", "echo before; exec \"$0\" \"$1\"",
                                         PARROTLY_MM_BINARY, file.string()})
                             .In(dir.path())
                             .Binary("/usr/bin/env");
    options.Env("MMAIL", dir.path().string()).Env("VISUAL", editor.string());
    PtyTerminal t(options);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Which style?"); })) << t.output();
    ASSERT_TRUE(t.WaitUntil([&] { return t.WaitingWithoutTimeout(); }));
    t.Signal(stop);
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.term_signal(), stop) << "exit code " << t.exit_code();
    EXPECT_TRUE(t.ModesRestored());
    EXPECT_TRUE(t.Shows("before")) << "the normal screen did not come back";
    EXPECT_EQ(dir.Read(file.filename()), kMarked);
    EXPECT_FALSE(fs::exists(dir.path() / "edited")) << "the editor ran";
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, written.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, written.tv_nsec);
  }
}

// MultiMail's file rewritten by another program while the menu shows: it
// stays as that program left it, the editor gets it so, and the reply
// Parrotly made (in MultiMail's charset) is kept in $TMPDIR, named in the
// line.
TEST(ParrotlyMmChanged, AFileRewrittenAtTheMenuStaysAndTheReplyIsKept) {
  TempDir dir;
  dir.Write(".mmailrc", "Version: 0.52\n");
  const fs::path file = dir.Write("tmp00001.txt", kMarked);
  const fs::path kept_in = dir.MakeDirectory("tmp");
  const fs::path editor = dir.Write("vi", "#!/bin/sh\ncp \"$1\" \"$(dirname \"$0\")/seen\"\n");
  fs::permissions(editor, fs::perms::owner_all);
  PtyOptions options = PtyOptions().Arguments({file.string()}).In(dir.path());
  options.binary = PARROTLY_MM_BINARY;
  options.Env("MMAIL", dir.path().string())
      .Env("VISUAL", editor.string())
      .Env("TMPDIR", kept_in.string());
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Which style?"); })) << t.output();
  dir.Write(file.filename(), "theirs\n");
  t.Type("1");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_EQ(dir.Read(file.filename()), "theirs\n");
  EXPECT_EQ(dir.Read("seen"), "theirs\n");
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(kept_in)) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(t.error_output(), "parrotly-mm: " + file.string() +
                                  " is no longer the file that was read; it is left as it is, and "
                                  "the reply is kept in " +
                                  kept[0].string() + "\n");
  EXPECT_EQ(dir.Read(fs::relative(kept[0], dir.path())), kSimpleReply);
}

// An editor that cannot be run: MultiMail repaints its screen over standard
// error at once, so the line is also shown on parrotly-mm's own screen until
// a key comes; then MultiMail's screen is back and the file is as Parrotly
// left it, with MultiMail's time.
TEST(ParrotlyMmEditorMissing, TheLineWaitsOnTheScreenForAKey) {
  const struct {
    const char* name;
    std::string file;
    std::string keys;  // at the menu; none: no marker
    std::string after;
  } kCases[] = {
      {"no marker", "Hello caf\xe9\n", "", "Hello caf\xe9\n"},
      {"after the menu", kMarked, "1", kSimpleReply},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write(".mmailrc", "Version: 0.52\n");
    const fs::path file = dir.Write("tmp00001.txt", c.file);
    const timespec written{1700000000, 123456789};
    const timespec times[2] = {written, written};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    PtyOptions options = PtyOptions()
                             .Arguments({"sh", "-c", "echo before; exec \"$0\" \"$1\"",
                                         PARROTLY_MM_BINARY, file.string()})
                             .In(dir.path())
                             .Binary("/usr/bin/env");
    options.Env("MMAIL", dir.path().string()).Env("VISUAL", "no-such-editor -w");
    PtyTerminal t(options);
    if (!c.keys.empty()) {
      ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Which style?"); })) << t.output();
      t.Type(c.keys);
    }
    ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Hit any key to return to MultiMail"); }))
        << t.output() << t.error_output();
    EXPECT_TRUE(t.Shows("parrotly-mm: the editor \"no-such-editor -w\" could not be run"));
    EXPECT_TRUE(t.Shows("Parrotly v1.0"));
    EXPECT_FALSE(t.Shows("before")) << "not on parrotly-mm's own screen";
    EXPECT_FALSE(t.exited()) << "the line did not wait for a key";
    t.Type("x");
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_TRUE(t.ModesRestored());
    EXPECT_TRUE(t.Shows("before")) << "MultiMail's screen did not come back";
    EXPECT_FALSE(t.Shows("Hit any key"));
    EXPECT_NE(t.error_output().find("the editor \"no-such-editor -w\" could not be run"),
              std::string::npos)
        << t.error_output();
    EXPECT_EQ(dir.Read(file.filename()), c.after);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, written.tv_sec) << "MultiMail would take it as written";
  }
}

// A settings file with a mistake: its line goes to standard error as the
// menu gives the terminal back, and MultiMail would repaint over it, so it
// also waits on parrotly-mm's own screen for a key once the editor is done
// (or could not be run, beside the editor's line).
TEST(ParrotlyMmSettingsProblems, TheLinesWaitOnTheScreenForAKey) {
  const struct {
    const char* name;
    std::string editor;
    std::string also_shown;  // besides the settings' line; none: nothing else
  } kCases[] = {
      {"after the editor", "true", ""},
      {"beside an editor that cannot be run", "no-such-editor -w",
       "parrotly-mm: the editor \"no-such-editor -w\" could not be run"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write(".mmailrc", "Version: 0.52\n");
    const fs::path settings = dir.Write("parrotly.conf", "colour = green\n");
    const fs::path file = dir.Write("tmp00001.txt", kMarked);
    const std::string told = "parrotly-mm: " + settings.string() + ":1: unknown setting \"colour\"";
    PtyOptions options = PtyOptions()
                             .Arguments({"sh", "-c", "echo before; exec \"$0\" \"$1\"",
                                         PARROTLY_MM_BINARY, file.string()})
                             .In(dir.path())
                             .Binary("/usr/bin/env");
    options.Env("MMAIL", dir.path().string())
        .Env("VISUAL", c.editor)
        .Env("PARROTLY_SETTINGS", settings.string());
    PtyTerminal t(options);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Which style?"); })) << t.output();
    t.Type("1");
    ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Hit any key to return to MultiMail"); }))
        << t.output() << t.error_output();
    EXPECT_TRUE(t.Shows(told));
    if (!c.also_shown.empty()) {
      EXPECT_TRUE(t.Shows(c.also_shown));
    }
    EXPECT_TRUE(t.Shows("Parrotly v1.0"));
    EXPECT_FALSE(t.Shows("before")) << "not on parrotly-mm's own screen";
    EXPECT_FALSE(t.exited()) << "the lines did not wait for a key";
    t.Type("x");
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_TRUE(t.ModesRestored());
    EXPECT_TRUE(t.Shows("before")) << "MultiMail's screen did not come back";
    EXPECT_NE(t.error_output().find(told + "\n"), std::string::npos) << t.error_output();
    EXPECT_EQ(dir.Read(file.filename()), kSimpleReply);
  }
}

std::string SampleSettings() {
  std::ifstream in(std::string(PARROTLY_SOURCE_DIR) + "/examples/parrotly.conf", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The one settings file, in UTF-8, written in MultiMail's charset: the
// sample's Formal with MultiMail's date and area and without a date, umlauts
// in Latin-1 and in code page 437; and names whose control bytes never reach
// the terminal, not even before parrotly-mm has its own screen.
TEST(ParrotlyMmSettings, OwnStylesInMultiMailsCharset) {
  const std::string quote = "@@END\n\n JR> Hi Marta,\n";
  const std::string latin1 = "@@PARROTLY\n@FROM Jos\xe9 Ramirez\n@TO Marta\n@SUBJ Caf\xe9s\n";
  const std::string umlauts =
      "[style \xc3\x9c"
      "ber]\nheader = {first} schrieb \xc3\xbc"
      "ber {subject}:\n";
  const struct {
    const char* name;
    std::string settings;
    std::string file;
    std::vector<std::string> options;
    std::string key;
    std::string after;
  } kCases[] = {
      {"the sample's Formal",
       SampleSettings(),
       latin1 + "@AREA Main\n@DATE 12-20-26\n" + quote,
       {},
       "7",
       "On 12-20-26, Jos\xe9 Ramirez wrote in Main:\n\n JR> Hi Marta,\n"},
      {"the sample's Formal without a date",
       SampleSettings(),
       latin1 + "@AREA Main\n" + quote,
       {},
       "7",
       "Jos\xe9 Ramirez wrote in Main:\n\n JR> Hi Marta,\n"},
      {"umlauts in Latin-1",
       umlauts,
       latin1 + quote,
       {},
       "6",
       "Jos\xe9 schrieb \xfc"
       "ber Caf\xe9s:\n JR> Hi Marta,\n"},
      {"umlauts in code page 437",
       umlauts,
       "@@PARROTLY\n@FROM Jos\x82 Ramirez\n@TO Marta\n@SUBJ Caf\x82s\n" + quote,
       {"--charset", "CP437"},
       "6",
       "Jos\x82 schrieb \x81"
       "ber Caf\x82s:\n JR> Hi Marta,\n"},
      {"control bytes in names and texts",
       "[style X\a\a]\nheader = \a{from}\f:\n[style Evil\f\vX]\nheader = e\n",
       latin1 + quote,
       {},
       "6",
       "\aJos\xe9 Ramirez\f:\n JR> Hi Marta,\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write(".mmailrc", "Version: 0.52\n");
    const fs::path settings = dir.Write("parrotly.conf", c.settings);
    const fs::path file = dir.Write("tmp00001.txt", c.file);
    std::vector<std::string> arguments = {PARROTLY_MM_BINARY};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(file.string());
    PtyOptions options = PtyOptions().Arguments(arguments).In(dir.path()).Binary("/usr/bin/env");
    options.Env("MMAIL", dir.path().string())
        .Env("VISUAL", "true")
        .Env("PARROTLY_SETTINGS", settings.string());
    PtyTerminal t(options);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Which style?"); })) << t.output();
    EXPECT_TRUE(t.Shows("[1]  Simple"));
    EXPECT_TRUE(t.Shows("[4] None"));
    t.Type(c.key);
    ASSERT_TRUE(t.WaitForExit()) << t.error_output();
    EXPECT_EQ(t.error_output(), "");
    EXPECT_EQ(dir.Read(file.filename()), c.after);
    EXPECT_EQ(t.bells(), 0);
    for (const char code : {'\a', '\f', '\v'}) {
      EXPECT_EQ(t.output().find(code), std::string::npos) << static_cast<int>(code);
    }
  }
}

// A stand-in's line names the character: standard error in the locale's
// UTF-8, parrotly-mm's own screen in code page 437, where the euro sign is
// "?" and its code point tells it.
TEST(ParrotlyMmSettings, AStandInIsToldOnBothScreens) {
  TempDir dir;
  dir.Write(".mmailrc", "Version: 0.52\n");
  const fs::path settings = dir.Write("parrotly.conf", "[style 5 \xe2\x82\xac]\n");
  const fs::path file = dir.Write("tmp00001.txt", kMarked);
  PtyOptions options = PtyOptions()
                           .Arguments({PARROTLY_MM_BINARY, file.string()})
                           .In(dir.path())
                           .Binary("/usr/bin/env");
  options.Env("MMAIL", dir.path().string())
      .Env("VISUAL", "true")
      .Env("PARROTLY_SETTINGS", settings.string());
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("[6]  5 EUR"); })) << t.output();
  t.Type("1");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Hit any key to return to MultiMail"); }))
      << t.output() << t.error_output();
  const std::string told = "parrotly-mm: " + settings.string() + ":1: Latin-1 has no \"";
  const std::string why = "\" (U+20AC); \"EUR\" stands in for it";
  std::string screen;  // the rows one after another, as the long line wraps
  for (int row = 1; row <= t.rows(); ++row) screen += t.RowText(row);
  EXPECT_NE(screen.find(told + "?" + why), std::string::npos) << screen;
  t.Type("x");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.error_output(), told + "\xe2\x82\xac" + why + "\n");
  EXPECT_EQ(dir.Read(file.filename()), kSimpleReply);
}

// A whole run with the shipped sample settings: each own style's header and
// the Window box over the quote the sample shapes (re-flowed, its signature
// and tearline gone), as the one composer makes them in-process.
TEST(ParrotlyMmSampleSettings, OwnStylesAndTheWindow) {
  const std::string marked =
      "@@PARROTLY\n@FROM Joe Ramirez\n@TO Marta\n@SUBJ Parrots\n@AREA Main\n"
      "@DATE 12-20-26 10:00\n@@END\n\n"
      " JR> Last week you asked what the flock on my balcony eats once the frost sets in,\n"
      " JR> so here is the whole list.\n JR> They like sunflower seeds best.\n JR> \n"
      " JR> -- \n JR> Joe Ramirez, Lyon\n JR> --- GoldED+/LNX 1.1.5\n";
  const std::string sample_path = std::string(PARROTLY_SOURCE_DIR) + "/examples/parrotly.conf";
  const SettingsRead read = ReadSettings(SampleSettings(), sample_path);
  ASSERT_TRUE(read.problems.empty());
  const multimail::MarkerParse parse = multimail::ParseMarkedReply(marked);
  ASSERT_EQ(parse.status, multimail::MarkerParse::Status::kMarked);
  for (const auto& [key, style] : {std::pair<const char*, ReplyStyle>{"6", ReplyStyle::Own(0)},
                                   std::pair<const char*, ReplyStyle>{"7", ReplyStyle::Own(1)},
                                   std::pair<const char*, ReplyStyle>{"3", QuoteStyle::kWindow}}) {
    SCOPED_TRACE(key);
    TempDir dir;
    dir.Write(".mmailrc", "Version: 0.52\n");
    const fs::path file = dir.Write("tmp00001.txt", marked);
    PtyOptions options = PtyOptions()
                             .Arguments({"LC_ALL=C.UTF-8", PARROTLY_MM_BINARY, file.string()})
                             .In(dir.path())
                             .Binary("/usr/bin/env");
    options.Env("MMAIL", dir.path().string())
        .Env("VISUAL", "true")
        .Env("PARROTLY_SETTINGS", sample_path);
    PtyTerminal t(options);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Which style?"); })) << t.output();
    EXPECT_TRUE(t.Shows("[6]  Friendly"));
    t.Type(key);
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(t.error_output(), "");
    EXPECT_EQ(dir.Read(file.filename()),
              multimail::ComposeReply(style, parse.reply,
                                      multimail::ReplyCharsetOf(multimail::MailCharset::kLatin1),
                                      SettingsFor(read.settings, true)));
  }
}

// Past 64 MiB the file goes to the editor as it is, never read: a sparse
// file, so that the test holds none of it.
TEST(ParrotlyMmCap, AFileOverTheCapIsOpenedAsItIs) {
  TempDir dir;
  dir.Write(".mmailrc", "Version: 0.52\n");
  const fs::path file = dir.Write("tmp00001.txt", kMarked);
  fs::resize_file(file, (std::uintmax_t{64} << 20) + 1);
  PtyOptions options = PtyOptions()
                           .Arguments({PARROTLY_MM_BINARY, file.string()})
                           .In(dir.path())
                           .Binary("/usr/bin/env");
  options.Env("MMAIL", dir.path().string()).Env("VISUAL", "true");
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_NE(t.error_output().find("larger than 64 MiB; it is opened as it is"), std::string::npos)
      << t.error_output();
  EXPECT_EQ(t.output().find("Which style?"), std::string::npos) << "a menu came";
  EXPECT_EQ(fs::file_size(file), (std::uintmax_t{64} << 20) + 1);
}

TEST(ParrotlyMmUsage, WrongArgumentsAreTold) {
  PtyTerminal terminal(PtyOptions().Arguments({"--bogus"}).Binary(PARROTLY_MM_BINARY));
  ASSERT_TRUE(terminal.WaitForExit());
  EXPECT_EQ(terminal.exit_code(), 2);
  EXPECT_EQ(terminal.error_output(), "usage: parrotly-mm [--charset CP437|Latin-1] FILE\n");
}

}  // namespace
}  // namespace parrotly::testing
