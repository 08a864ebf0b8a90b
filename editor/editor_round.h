// SPDX-License-Identifier: MIT
#pragma once

// The editor round of a front end that sits between a reader and the user's
// editor (parrotly-mm for MultiMail, parrotly-mail for mail and news
// readers): the text Parrotly made goes into the reader's file, the user's
// editor ($VISUAL, else $EDITOR, else vi) opens it, in the locale's charset
// where the file's is another, and what the editor saves goes back, so that
// the reader sees a written letter as written and an abandoned one as left
// alone. Whatever goes wrong, the editor still opens and no text is lost.

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace parrotly::editor {

// The front end's voice: one line to the user, without the program's name
// or a line end (the front end adds them).
using Tell = std::function<void(const std::string& line)>;

// The file's charset and the editor's, when the editor is to get the text in
// its own (MultiMail's Latin-1 or CP437 file, a UTF-8 locale).
struct CharsetPolicy {
  std::string file;        // iconv's name of the file's charset
  std::string file_shown;  // the same as the user writes it ("Latin-1")
  std::string editor;      // the locale's charset (iconv's name)
};

// How the reader tells a saved file from one left alone, by its
// modification time. Either way the round gives the file the reader's time
// back when the editor did not save.
enum class SaveSign {
  kTimeChanged,  // any change of the time (mail and news readers)
  kSecondLater,  // a later time in whole seconds (MultiMail): a save moves
                 // it past the reader's by a second at least
};

// Takes the bytes of a text as they are made, in order.
using BytePut = std::function<void(std::string_view bytes)>;
// Makes a text, putting its bytes into put: a text written as it is made,
// never held whole.
using TextMaker = std::function<void(const BytePut& put)>;

// Longer files go to the editor untouched. Shaping streams, so a reply
// costs its file's size in memory and little more; the cap only keeps a
// mistaken path (a mailbox, an image) from being read whole.
inline constexpr std::size_t kMaxReplyBytes = std::size_t{64} << 20;
inline constexpr const char* kMaxReplySize = "64 MiB";

// What a front end hands over.
struct Round {
  std::string path = {};
  // The file as the reader left it; none: the reader named a file not there
  // yet (a new letter), which the editor may create.
  std::optional<struct stat> original = {};
  std::string_view on_disk;  // its bytes, which the caller holds
  std::string new_text;      // the text for the editor (on_disk when nothing changed)
  // When given, makes the text for the editor in place of new_text, in the
  // file's charset, as it is written into the file (converted into the
  // editor's on the way), and again wherever the round needs it (put back
  // after an editor that did not save, kept elsewhere): nothing of it is
  // held. It makes the same text each time.
  TextMaker make_text = {};
  std::optional<CharsetPolicy> charset = {};  // none: the editor gets the bytes as they are
  SaveSign save_sign = SaveSign::kTimeChanged;
  // Set in the editor's environment, so that an editor setting that names
  // the front end itself cannot start it again and again.
  std::string editing_variable = {};
  std::string editor_command = {};  // empty: EditorCommand()
};

// What the round hands back.
struct RoundEnd {
  int editor_status = 0;   // the editor's exit status; 128 + N when signal N ended it
  bool editor_ran = true;  // false: it could not be started (sh's 127, a failed fork)
  bool saved = false;      // the editor saved the file
};

// $VISUAL, else $EDITOR, else vi. It may carry options and is read by the
// shell, as other programs read these variables.
std::string EditorCommand();

// Runs the editor command on the file and waits for it, with the terminal's
// own interrupt (Ctrl+C, Ctrl+\) left to the editor. Says so when it cannot
// be run. A stop (SIGTERM, SIGHUP) is passed on to the editor (what the shell
// started for it), and once the editor has ended the run ends by that
// signal.
RoundEnd RunEditor(const std::string& path, const std::string& editor,
                   const std::string& editing_variable, const Tell& tell);

// The whole round: the text written into the file (in the editor's charset;
// where the locale lacks one of its characters, in the file's, and the user
// is told), the editor run, what it saved turned back into the file's
// charset, the time set as the reader reads it. A stop (SIGTERM, SIGHUP) on the way goes
// to the editor; the file is put back as after any editor, and then the run
// ends by that signal, so it never leaves the file in the editor's charset.
RoundEnd EditorRound(const Round& round, const Tell& tell);

// The whole content of a file; none, with the errno in error, when it cannot
// be read.
std::optional<std::string> ReadWholeFile(const std::string& path, int& error);
// The same for the file's first bytes, most of them at the most (all of a
// shorter file).
std::optional<std::string> ReadFileStart(const std::string& path, std::size_t most, int& error);

// What a write of the file did, as the user is told it.
struct Unwritten {
  std::string told;       // "cannot write PATH: WHY", and what became of the file
  bool as_it_was = true;  // the file's text and time are as before
};

// Replaces the file by one holding bytes, through a new file beside it that
// takes its place only when whole, with the permission bits of mode. A folder
// that takes no new files gets the file written where it stands (see
// WriteInPlace); should that leave it cut short, its old text is kept
// elsewhere and told. None when written.
std::optional<Unwritten> WriteFile(const std::string& path, std::string_view bytes, mode_t mode);

}  // namespace parrotly::editor
