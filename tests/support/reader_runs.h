// SPDX-License-Identifier: MIT
#pragma once

// What the runs inside real readers (MultiMail, the mail and news readers)
// share: finding the reader, reading back what it wrote, the screen for a
// failure's message, a step of keys typed once a text is on the screen, and
// a prompt answered until the reader takes the key.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_terminal.h"

namespace parrotly::testing {

// A message with a line longer than the quote's width, a signature and
// Fido's closing lines, for the runs with the shipped sample settings.
inline const std::vector<std::string> kSignedMessage = {
    "Hi Marta,",
    "",
    ("Last week you asked what the flock on my balcony eats once the frost sets in, so here is "
     "the whole list, as promised, line by line."),
    "They like sunflower seeds best.",
    "Joe",
    "-- ",
    "Joe Ramirez, Lyon",
    "--- GoldED+/LNX 1.1.5",
    " * Origin: The Parrot's Perch (7:314/159)",
};

// PARROTLY_SETTINGS naming the shipped sample settings file.
inline std::string SampleSettingsVariable() {
  return "PARROTLY_SETTINGS=" PARROTLY_SOURCE_DIR "/examples/parrotly.conf";
}

// Readers take their time to start and to paint a screen on a loaded machine.
inline constexpr std::chrono::milliseconds kReaderWait{30000};

// The program's path on $PATH; empty when it is not there.
inline std::string FindProgram(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const auto colon = dirs.find(':');
    const std::filesystem::path candidate =
        std::filesystem::path(std::string(dirs.substr(0, colon))) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
  }
  return {};
}

// The whole content of a file; empty when there is none.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The terminal's rows, for a failure's message.
inline std::string Screen(const PtyTerminal& terminal) {
  std::string rows;
  for (int row = 1; row <= terminal.rows(); ++row) rows += terminal.RowText(row) + "\n";
  return rows;
}

// Waits for the text anywhere on the screen, then types the keys.
inline ::testing::AssertionResult Step(PtyTerminal& terminal, std::string_view shown,
                                       std::string_view keys) {
  if (!terminal.WaitUntil([&] { return terminal.Shows(shown); }, kReaderWait)) {
    return ::testing::AssertionFailure() << "waiting for \"" << shown << "\"; the screen:\n"
                                         << Screen(terminal) << terminal.error_output();
  }
  terminal.Type(keys);
  return ::testing::AssertionSuccess();
}

// Waits for the prompt and for the reader to wait for a key, then types the
// key until the prompt goes: tin drops what was typed before it asks, however
// soon after its prompt shows.
inline ::testing::AssertionResult Answer(PtyTerminal& terminal, std::string_view prompt,
                                         std::string_view key) {
  if (auto step = Step(terminal, prompt, ""); !step) return step;
  terminal.WaitUntil([&] { return terminal.WaitingForKey(); }, std::chrono::seconds(2));
  terminal.Type(key);
  for (int tries = 0; tries < 5; ++tries) {
    if (terminal.WaitUntil([&] { return !terminal.Shows(prompt); }, std::chrono::seconds(2))) {
      return ::testing::AssertionSuccess();
    }
    terminal.Type(key);
  }
  return ::testing::AssertionFailure()
         << "\"" << key << "\" not taken at \"" << prompt << "\"; the screen:\n"
         << Screen(terminal);
}

}  // namespace parrotly::testing
