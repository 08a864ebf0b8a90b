// SPDX-License-Identifier: MIT
#include "editor/editor_step.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/failure.h"
#include "console/text_lines.h"
#include "console/visible_text.h"
#include "driver/run_settings.h"
#include "posix/posix_environment.h"
#include "posix/posix_platform.h"
#include "posix/terminal_guard.h"

namespace parrotly::editor {

std::optional<std::string> FrontEnd::Problem(const std::string& /*path*/) const {
  return std::nullopt;
}

std::optional<CharsetPolicy> FrontEnd::Charset() const {
  return std::nullopt;
}

bool FrontEnd::ParseStart(std::string_view /*start*/) {
  return false;
}

void FrontEnd::ShowTold(Display& /*display*/, Keyboard& /*keyboard*/,
                        const std::vector<std::string>& /*told*/) const {}

namespace {

class Step {
 public:
  Step(const std::string& path, FrontEnd& front_end, StepHost& host)
      : path_(path), front_end_(front_end), traits_(front_end.traits()), host_(host) {}

  int Run();

 private:
  // File names, charset names and the marker's text come from outside: their
  // control bytes are shown, not sent to the terminal. Each line is also kept
  // for the front end's own screen.
  void Tell(const std::string& line) {
    host_.standard_error().Write(MessageLine(traits_.program, line));
    told_.push_back(std::string(traits_.program) + ": " + line);
  }
  editor::Tell Teller() {
    return [this](const std::string& line) { Tell(line); };
  }

  RoundEnd Edit(const std::string& command = {}) {
    return host_.Edit(path_, command, std::string(traits_.editing_variable), Teller());
  }
  // The round on the text made, never held whole: the round makes it again
  // where it needs it, converted as it is written where the editor gets
  // another charset.
  RoundEnd EditRound(const std::optional<struct stat>& original, std::string_view on_disk,
                     const TextMaker& make) {
    const Round round{.path = path_,
                      .original = original,
                      .on_disk = on_disk,
                      .new_text = {},
                      .make_text = make,
                      .charset = front_end_.Charset(),
                      .save_sign = traits_.save_sign,
                      .editing_variable = std::string(traits_.editing_variable)};
    return host_.Round(round, Teller());
  }
  RoundEnd EditRound(const std::optional<struct stat>& original, std::string_view text) {
    return EditRound(original, text, [text](const BytePut& put) { put(text); });
  }

  // The file's start, or the whole file up to a byte past the cap: one that
  // grew after its stat, or behind the menu, is never held whole.
  std::optional<std::string> Read(bool start_only) {
    int error = 0;
    std::optional<std::string> bytes =
        host_.ReadStart(path_, start_only ? kScreenStartBytes : kMaxReplyBytes + 1, error);
    if (!bytes) {
      Tell("cannot read " + path_ + ": " + std::strerror(error) + "; it is opened as it is");
    } else if (bytes->size() > kMaxReplyBytes) {
      Tell(path_ + " is larger than " + kMaxReplySize + "; it is opened as it is");
      bytes.reset();
    }
    return bytes;
  }
  // The file without a usable marker: the editor gets it as it is, in its
  // own charset where that is another.
  RoundEnd AsItIs(const std::optional<struct stat>& original, std::string_view bytes) {
    return front_end_.Charset() ? EditRound(original, bytes) : Edit();
  }

  std::optional<ReplyStyle> Menu(const ReplySettings& in_reply);
  int Handed(const RoundEnd& end);

  const std::string& path_;
  FrontEnd& front_end_;
  const FrontEnd::Traits& traits_;
  StepHost& host_;
  std::vector<std::string> told_;
  bool settings_told_ = false;
};

int Step::Run() {
  if (const std::optional<RoundEnd> end =
          AsItsOwnEditor(path_, traits_.program, traits_.editing_variable, host_, Teller())) {
    return Handed(*end);
  }
  const std::optional<std::string> problem = front_end_.Problem(path_);
  if (problem) Tell(*problem);

  const std::optional<struct stat> original = host_.Stat(path_);
  if (!original) {
    // A new letter: a reader may hand over a name with no file behind it.
    return Handed(EditRound(std::nullopt, {}));
  }
  if (!S_ISREG(original->st_mode)) {
    if (traits_.tells_not_regular) Tell(path_ + " is not a regular file; it is opened as it is");
    return Handed(Edit());
  }
  if (static_cast<std::size_t>(original->st_size) > kMaxReplyBytes) {
    Tell(path_ + " is larger than " + kMaxReplySize + "; it is opened as it is");
    return Handed(Edit());
  }
  // A longer file's start first, where the front end can make its screen
  // of that: the whole file is read once the menu is gone, so that the menu
  // comes as soon for 4 MB as for 10 KB.
  const bool start_only =
      traits_.parses_start && static_cast<std::size_t>(original->st_size) > kScreenStartBytes;
  std::optional<std::string> bytes = Read(start_only);
  if (!bytes) return Handed(Edit());
  if (problem) return Handed(Edit());

  const bool shown_of_start = start_only && front_end_.ParseStart(*bytes);
  if (!shown_of_start) {
    // The start does not hold what the screen shows (a long header block,
    // long lines): the whole file decides everything.
    if (start_only && !(bytes = Read(false))) return Handed(Edit());
    const Parsed parsed = front_end_.Parse(*bytes);
    if (parsed.status == Parsed::Status::kMalformed) {
      Tell(path_ + ": " + parsed.problem + "; it is opened as it is");
    }
    if (parsed.status != Parsed::Status::kMarked) return Handed(AsItIs(original, *bytes));
  }
  // The settings file is UTF-8, the reply in the front end's charset; what
  // the file could not give is told once the menu has given the terminal back.
  DeferredOutput settings_problems(host_.standard_error());
  const ReplySettings in_reply = LoadRunSettings(host_.environment(), settings_problems,
                                                 traits_.program, true, front_end_.ReplyTarget());
  const std::optional<ReplyStyle> style = Menu(in_reply);
  for (std::string& line : SplitLines(settings_problems.held())) told_.push_back(std::move(line));
  settings_told_ = !settings_problems.held().empty();
  settings_problems.Flush();
  if (shown_of_start) {
    // The reply is made of the whole file as it is now, and the round
    // compares what it replaces with these bytes and the first look at the
    // file: one changed behind the menu is left as it is (the reply kept
    // elsewhere), one no longer marked goes to the editor as it is.
    if (!(bytes = Read(false))) return Handed(Edit());
    if (front_end_.Parse(*bytes).status != Parsed::Status::kMarked) {
      Tell(path_ + " is no longer the file that was read; it is opened as it is");
      return Handed(AsItIs(original, *bytes));
    }
  }
  // The reply is written as it is made, never held whole. The reader tells
  // a written reply from one left alone by the file's time: the round gives
  // it the reader's time back when the editor did not save.
  return Handed(EditRound(original, *bytes,
                          [&](const BytePut& put) { front_end_.Compose(style, in_reply, put); }));
}

// The menu on the alternate screen: the style picked, if any. A stop at the
// menu (SIGTERM, SIGHUP, SIGQUIT) ends the run once the terminal is back, as
// it does while the editor runs: the file as the reader wrote it, and no
// editor on a terminal that may have gone.
std::optional<ReplyStyle> Step::Menu(const ReplySettings& in_reply) {
  std::optional<ReplyStyle> style;
  try {
    const ShownReply shown = front_end_.Shown(in_reply);
    const ReplySettings on_screen = front_end_.SettingsOnScreen(in_reply);
    const int stop = host_.OnScreen(traits_.program, [&](Display& display, Keyboard& keyboard) {
      style = PickStyle(display, keyboard, shown, on_screen);
    });
    if (stop != 0) host_.EndBySignal(stop);
  } catch (const Failure& failure) {
    Tell(std::string("the menu failed: ") + failure.what() + "; " + front_end_.WithoutMenu(path_));
    style = std::nullopt;
  }
  return style;
}

// The end of a step: where the reader repaints over standard error, what was
// told waits on the front end's own screen when the editor could not be run
// or the settings file had problems. The settings' lines wait after the
// editor, not before it, so that the wait ends where its line says: back in
// the reader.
int Step::Handed(const RoundEnd& end) {
  if (traits_.shows_told && (!end.editor_ran || settings_told_) && !told_.empty()) {
    try {
      host_.OnScreen(traits_.program, [&](Display& display, Keyboard& keyboard) {
        front_end_.ShowTold(display, keyboard, told_);
      });
    } catch (const Failure&) {
      // No screen to show it on: standard error has it.
    }
  }
  return traits_.exits_as_editor ? end.editor_status : 0;
}

class PosixStepHost : public StepHost {
 public:
  PosixStepHost() : standard_error_(STDERR_FILENO) {}
  const Environment& environment() const override { return environment_; }
  StandardOutput& standard_error() override { return standard_error_; }
  std::optional<struct stat> Stat(const std::string& path) const override {
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0) return std::nullopt;
    return s;
  }
  std::optional<std::string> Read(const std::string& path, int& error) const override {
    return ReadWholeFile(path, error);
  }
  std::optional<std::string> ReadStart(const std::string& path, std::size_t most,
                                       int& error) const override {
    return ReadFileStart(path, most, error);
  }
  int OnScreen(std::string_view program,
               const std::function<void(Display&, Keyboard&)>& show) override {
    // In the alternate screen, as the readers are: their screen comes back
    // afterwards and while the job is stopped.
    PosixPlatform platform(PosixPlatform::Options{.alternate_screen = true, .program = program});
    show(platform.display(), platform.keyboard());
    return platform.stop_signal();
  }
  void EndBySignal(int signal_number) override { parrotly::EndBySignal(signal_number); }
  RoundEnd Edit(const std::string& path, const std::string& command,
                const std::string& editing_variable, const Tell& tell) override {
    return RunEditor(path, command.empty() ? EditorCommand() : command, editing_variable, tell);
  }
  RoundEnd Round(const editor::Round& round, const Tell& tell) override {
    return EditorRound(round, tell);
  }

 private:
  PosixEnvironment environment_;
  DescriptorOutput standard_error_;
};

}  // namespace

std::optional<RoundEnd> AsItsOwnEditor(const std::string& path, std::string_view program,
                                       std::string_view editing_variable, StepHost& host,
                                       const Tell& tell) {
  if (!host.environment().Variable(editing_variable)) return std::nullopt;
  // The outer run does the rest.
  tell("$VISUAL or $EDITOR names " + std::string(program) + " itself; vi opens the file");
  return host.Edit(path, "vi", std::string(editing_variable), tell);
}

int RunEditorStep(const std::string& path, FrontEnd& front_end, StepHost& host) {
  return Step(path, front_end, host).Run();
}

std::unique_ptr<StepHost> PosixHost() {
  return std::make_unique<PosixStepHost>();
}

}  // namespace parrotly::editor
