// SPDX-License-Identifier: MIT
#pragma once

// The machine of one editor step (editor/editor_step.h) for in-process runs:
// files in a map, each screen on a recording display with scripted keys, the
// reads, the editor and its round recorded.

#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/failure.h"
#include "editor/editor_step.h"
#include "tests/support/fake_console.h"
#include "tests/support/fake_environment.h"
#include "tests/support/screens.h"

namespace parrotly::testing {

// The run ended by a signal (the fake's stand-in for not returning).
struct EndedBy {
  int signal_number;
};

class RecordedOutput : public StandardOutput {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

struct HostFile {
  struct stat facts {};
  std::optional<std::string> bytes;  // none: the read fails
};

inline HostFile Regular(std::string bytes) {
  HostFile file;
  file.facts.st_mode = S_IFREG | 0644;
  file.facts.st_size = static_cast<off_t>(bytes.size());
  file.bytes = std::move(bytes);
  return file;
}

class FakeStepHost : public editor::StepHost {
 public:
  const Environment& environment() const override { return env; }
  StandardOutput& standard_error() override { return error; }
  std::optional<struct stat> Stat(const std::string& path) const override {
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second.facts;
  }
  std::optional<std::string> Read(const std::string& path, int& read_error) const override {
    reads.push_back(Seen("whole"));
    const auto& bytes = files.at(path).bytes;
    if (!bytes) read_error = EACCES;
    return bytes;
  }
  std::optional<std::string> ReadStart(const std::string& path, std::size_t most,
                                       int& read_error) const override {
    // The step reads a whole file as its start up to a byte past the cap.
    reads.push_back(
        Seen(most > editor::kMaxReplyBytes ? "whole" : "start of " + std::to_string(most)));
    const auto& bytes = files.at(path).bytes;
    if (!bytes) {
      read_error = EACCES;
      return bytes;
    }
    return bytes->substr(0, most);
  }
  int OnScreen(std::string_view program,
               const std::function<void(Display&, Keyboard&)>& show) override {
    ++screens;
    screen_programs.emplace_back(program);
    error_on_screen.push_back(error.text);
    if (no_terminal) throw Failure(kDeviceUnavailable);
    RecordingDisplay display;
    ScriptedKeyboard keyboard;
    keyboard.Type(keys);
    for (const std::string& batch : later_keys) keyboard.ThenType(batch);
    show(display, keyboard);
    frames.insert(frames.end(), display.frames.begin(), display.frames.end());
    if (after_screen) after_screen(*this);
    return stop;
  }
  void EndBySignal(int signal_number) override { throw EndedBy{signal_number}; }
  editor::RoundEnd Edit(const std::string& path, const std::string& command,
                        const std::string& /*editing_variable*/,
                        const editor::Tell& /*tell*/) override {
    edits.push_back(path + " with " + (command.empty() ? "the user's editor" : command));
    return editor_end;
  }
  editor::RoundEnd Round(const editor::Round& r, const editor::Tell& /*tell*/) override {
    SeenRound& seen = rounds.emplace_back(SeenRound{.original = r.original,
                                                    .on_disk = std::string(r.on_disk),
                                                    .new_text = r.new_text,
                                                    .charset = r.charset,
                                                    .made = static_cast<bool>(r.make_text)});
    if (r.make_text) r.make_text([&seen](std::string_view bytes) { seen.new_text += bytes; });
    return editor_end;
  }

  FakeEnvironment env;
  RecordedOutput error;
  std::map<std::string, HostFile> files;
  std::string keys;
  std::vector<std::string> later_keys;  // each typed once the screen waits again
  int stop = 0;
  bool no_terminal = false;
  // Runs as each screen closes: another program at the file, say.
  std::function<void(FakeStepHost&)> after_screen;
  editor::RoundEnd editor_end{.editor_status = 3, .editor_ran = true, .saved = false};

  int screens = 0;
  std::vector<std::string> error_on_screen;  // standard error as each screen opened
  std::vector<Frame> frames;                 // every screen's, in order
  // Each read, and whether a screen had been shown before it.
  mutable std::vector<std::string> reads;
  std::vector<std::string> edits;
  // A round as the step handed it over; a text made as it is written is
  // made here, while the step's bytes are still there.
  struct SeenRound {
    std::optional<struct stat> original;
    std::string on_disk;
    std::string new_text;
    std::optional<editor::CharsetPolicy> charset;
    bool made = false;  // the text is made as it is written, not held
  };
  std::vector<SeenRound> rounds;
  std::vector<std::string> screen_programs;

 private:
  std::string Seen(const std::string& read) const {
    return read + (screens > 0 ? " after a screen" : "");
  }
};

}  // namespace parrotly::testing
