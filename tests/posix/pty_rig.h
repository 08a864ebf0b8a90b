// SPDX-License-Identifier: MIT
#pragma once

// build/parrotly on a pseudo-terminal in a work directory of its own: the
// setting, the places where a run waits for a key, and what a terminal given
// back looks like.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tests/support/pty_terminal.h"
#include "tests/support/screens.h"
#include "tests/support/temp_dir.h"

namespace parrotly::testing {

namespace fs = std::filesystem;

// A work directory that is also the current directory of the run (a
// TempDir's name is a DOS name of its own, so relative names cannot resolve
// into another test's folder). CONFIG.OLX without WORK: every file is in it.
struct WorkDirectory : TempDir {
  void WriteSetting(const std::vector<std::string>& header,
                    const std::vector<std::string>& message) const {
    Write("CONFIG.OLX", Lines({"QuotedFile = OLD.MSG", "ReplyFile = NEW.MSG"}));
    Write("HEADER.DAT", Lines(header));
    Write("OLD.MSG", Lines(message));
  }
  PtyOptions Options() const { return PtyOptions().Arguments({"CONFIG.OLX"}).In(path()); }
};

// Makes the file a sparse one of terabytes of byte 0s, read at full speed for
// hours: the largest the file system takes (8 TiB on ext4, more elsewhere).
inline std::error_code MakeHuge(const fs::path& file) {
  std::error_code error;
  for (const int bits : {50, 46, 43}) {
    fs::resize_file(file, 1ull << bits, error);
    if (!error) break;
  }
  return error;
}

inline const std::vector<std::string> kHeader{"1", "Polly Perch", "Captain Flint", "Crackers"};

// Where a run waits for a key, with the keys that lead there and the text
// that shows it has arrived.
struct WaitPoint {
  const char* name;
  std::string keys;
  int row;
  std::string text;
  bool header = true;  // Header.Dat exists (without it: the failure report)
};

// For a parameterised test's messages.
inline void PrintTo(const WaitPoint& at, std::ostream* out) {
  *out << at.name;
}

inline const std::vector<WaitPoint> kWaitPoints{
    {"the style menu", "", 13, "      Which style? "},
    {"the preview question", "51", 13, "Is this the style you want? [Y/n] "},
    {"the failure report's closing wait", "", 10, "Hit any key to return to system", false},
};

inline void StartAt(const WaitPoint& at, PtyTerminal& t) {
  ASSERT_TRUE(t.WaitForText(3, 34, "Parrotly v1.0")) << t.error_output();
  t.Type(at.keys);
  ASSERT_TRUE(t.WaitForText(at.row, 1, at.text)) << t.RowText(at.row);
  ASSERT_TRUE(t.WaitUntil([&] { return t.WaitingInPoll(); }));
}

// Types the keys and waits until the run has read them all and sleeps in
// poll() without a timeout: every key has been acted on, a lone Esc after its
// wait included.
inline void TypeAndWaitTillTaken(PtyTerminal& t, std::string_view keys) {
  const std::uint64_t before = t.BytesRead();
  t.Type(keys);
  ASSERT_TRUE(t.WaitUntil(
      [&] { return t.BytesRead() >= before + keys.size() && t.WaitingWithoutTimeout(); }));
}

inline void Prepare(const WaitPoint& at, const WorkDirectory& work) {
  work.WriteSetting(kHeader, {"Hello", "there"});
  work.Write("NEW.MSG", "an old reply\r\n");
  if (!at.header) fs::remove(work.path() / "HEADER.DAT");
}

// The terminal as it was: modes, a visible cursor, and the colours reset
// after the last colour the run set.
inline void ExpectTerminalRestored(const PtyTerminal& t) {
  EXPECT_TRUE(t.ModesRestored());
  EXPECT_TRUE(t.CursorVisible());
  const std::string& out = t.output();
  std::size_t last_colour = std::string::npos;
  bool last_is_reset = false;
  for (std::size_t i = out.find("\x1b["); i != std::string::npos; i = out.find("\x1b[", i + 1)) {
    std::size_t end = i + 2;
    while (end < out.size() && !(out[end] >= 0x40 && out[end] <= 0x7e)) ++end;
    if (end < out.size() && out[end] == 'm') {
      last_colour = i;
      const std::string params = out.substr(i + 2, end - i - 2);
      last_is_reset = params.empty() || params == "0";
    }
  }
  ASSERT_NE(last_colour, std::string::npos) << "no colours at all";
  EXPECT_TRUE(last_is_reset) << "the terminal is left in the run's colours";
}

}  // namespace parrotly::testing
