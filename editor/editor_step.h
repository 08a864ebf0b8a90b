// SPDX-License-Identifier: MIT
#pragma once

// One editor step, as every front end between a reader and the user's editor
// runs it: the reader's file looked at and read, the front end's parse of it,
// the style menu on the alternate screen over what the front end shows, the
// reply the front end composes, then the editor round. Whatever goes wrong,
// the editor still opens and no text is lost. A front end is one adapter
// (FrontEnd); the machine is a StepHost, the POSIX one or a test's.

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/environment.h"
#include "console/standard_output.h"
#include "console/text_screen.h"
#include "editor/editor_round.h"
#include "quoting/style_screen.h"
#include "readers/settings_reader.h"
#include "run/run_values.h"
#include "run/settings.h"

namespace parrotly::editor {

// How much of a longer file is read before the menu, for a front end that
// makes its screen of the file's start: a header block of some KiB and the
// 200 quoted lines the previews are made of, at up to 300 bytes a line (mail
// is wrapped at 72 to 80), fit in it. It is kept small: each of its pages is
// a fault before the first frame. A start that holds less is no error: the
// whole file is read first, as a short one is.
inline constexpr std::size_t kScreenStartBytes = std::size_t{64} << 10;

// What a front end's parser made of the file.
struct Parsed {
  enum class Status {
    kNoMarker,   // a new letter, a forward, a re-edit: the file stays as it is
    kMarked,     // the front end holds the reply for the menu and the composer
    kMalformed,  // the marker is there but cannot be used; problem says why
  };
  Status status = Status::kNoMarker;
  std::string problem = {};
};

// A front end parser's result as the step reads it: its Status has the same
// three values, its problem says why it cannot be used.
template <class Parse>
Parsed ParsedOf(const Parse& parse) {
  switch (parse.status) {
    case Parse::Status::kMarked:
      return {Parsed::Status::kMarked};
    case Parse::Status::kMalformed:
      return {Parsed::Status::kMalformed, parse.problem};
    case Parse::Status::kNoMarker:
      break;
  }
  return {};
}

// One front end: how it reads its reader's file, what it shows of it, its
// charset, and how its reader tells a saved letter. The next reader's front
// end is one more of these.
class FrontEnd {
 public:
  struct Traits {
    std::string_view program;           // the name before each line told
    std::string_view editing_variable;  // set for the editor it starts
    SaveSign save_sign = SaveSign::kTimeChanged;
    // A name that is there but no regular file (a folder, a FIFO) is told,
    // not only handed to the editor.
    bool tells_not_regular = false;
    // The reader repaints its screen over standard error at once: what was
    // told waits on the front end's own screen (ShowTold) when the editor
    // could not be run or the settings file had problems.
    bool shows_told = false;
    // The exit status is the editor's; else always 0.
    bool exits_as_editor = true;
    // The screen is made of the file's start (ParseStart) where the file is
    // longer than kScreenStartBytes, the whole read once the menu is gone.
    bool parses_start = false;
  };

  virtual ~FrontEnd() = default;
  virtual const Traits& traits() const = 0;

  // A problem known before the file is read that leaves it as it is (a
  // charset named that the front end does not know); told first.
  virtual std::optional<std::string> Problem(const std::string& path) const;
  // The file's charset and the editor's, when they differ; none: the editor
  // gets the bytes as they are.
  virtual std::optional<CharsetPolicy> Charset() const;
  // Reads the file; a marked one is kept for what follows.
  virtual Parsed Parse(std::string_view bytes) = 0;
  // Reads the file's first bytes (traits().parses_start), kept until the
  // menu is gone: true when they hold all that the screen shows of it, just
  // as a parse of the whole file would; the menu then runs on them, and the
  // whole file is read and parsed (Parse) for the reply after it. False: the
  // whole file is read first.
  virtual bool ParseStart(std::string_view start);
  // Where the settings' own texts go: the reply's charset.
  virtual TextTarget ReplyTarget() = 0;
  // What the screen shows of the marked file, and the settings as it shows
  // them (their texts, given in the reply's charset), in code page 437.
  virtual ShownReply Shown(const ReplySettings& in_reply) = 0;
  virtual ReplySettings SettingsOnScreen(const ReplySettings& in_reply) = 0;
  // The file's new text in the style, put as it is made; no style: the menu
  // was left without one, or failed.
  virtual void Compose(std::optional<ReplyStyle> style, const ReplySettings& in_reply,
                       const BytePut& put) = 0;
  // What the file becomes when the menu fails, as the line tells it.
  virtual std::string WithoutMenu(const std::string& path) const = 0;
  // What was told (each line with the program's name), on the front end's
  // own screen until a key comes (traits().shows_told).
  virtual void ShowTold(Display& display, Keyboard& keyboard,
                        const std::vector<std::string>& told) const;
};

// What an editor step needs of the machine.
class StepHost {
 public:
  virtual ~StepHost() = default;
  virtual const Environment& environment() const = 0;
  virtual StandardOutput& standard_error() = 0;
  // The file as it is, or nothing.
  virtual std::optional<struct stat> Stat(const std::string& path) const = 0;
  // The file's bytes; none, with the errno in error, when it cannot be read.
  virtual std::optional<std::string> Read(const std::string& path, int& error) const = 0;
  // The same for its first bytes, most of them at the most.
  virtual std::optional<std::string> ReadStart(const std::string& path, std::size_t most,
                                               int& error) const = 0;
  // Runs show on the terminal's alternate screen, the reader's screen back
  // afterwards; the stop signal that came while it ran, or 0. Failure when
  // there is no terminal to show it on. program: the name the terminal's
  // own lines begin with.
  virtual int OnScreen(std::string_view program,
                       const std::function<void(Display&, Keyboard&)>& show) = 0;
  // Ends the run by the signal, as it would have ended without Parrotly.
  virtual void EndBySignal(int signal_number) = 0;
  // The editor on the file as it is (an empty command: $VISUAL, $EDITOR, vi).
  virtual RoundEnd Edit(const std::string& path, const std::string& command,
                        const std::string& editing_variable, const Tell& tell) = 0;
  virtual RoundEnd Round(const Round& round, const Tell& tell) = 0;
};

// The process's environment and standard error, the terminal, the user's
// editor.
std::unique_ptr<StepHost> PosixHost();

// A program started by its own run's editor setting (editing_variable set,
// by that run): told, and vi opens the file in its place, so that the
// setting cannot start it again and again; the editor's end. None when it was
// not started so.
std::optional<RoundEnd> AsItsOwnEditor(const std::string& path, std::string_view program,
                                       std::string_view editing_variable, StepHost& host,
                                       const Tell& tell);

// The step on the file at path; the program's exit status.
int RunEditorStep(const std::string& path, FrontEnd& front_end, StepHost& host);

}  // namespace parrotly::editor
