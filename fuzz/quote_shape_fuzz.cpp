// SPDX-License-Identifier: MIT
// The quote engine over arbitrary lines and settings, asserting what every
// shaped quote must hold (tests/quoting/quote_invariants.h): each line
// holding quoted words starts with their line's mark and no word reads as
// part of it; the words come out once each and in order but the whole lines
// a trim names; with wrap or reflow no line that could have broken is wider
// than the width; UTF-8 stays whole. A stream stopped early gives the first
// lines, and the lines as one block of text shape alike.
// Input: one byte of trims (bits 0-5) and long-lines (bits 6-7: cut, wrap,
// reflow, reflow), one byte of width (20 + bits 0-5), UTF-8 (bit 7) and the
// reader's own mark taken from the first line (bit 6), then the lines,
// apart at LF.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "quoting/quote_shape.h"
#include "tests/quoting/quote_invariants.h"

using parrotly::fuzzing::Broken;
using parrotly::fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  parrotly::QuoteShape shape;
  shape.trims = {static_cast<bool>(data[0] & 1),  static_cast<bool>(data[0] & 2),
                 static_cast<bool>(data[0] & 4),  static_cast<bool>(data[0] & 8),
                 static_cast<bool>(data[0] & 16), static_cast<bool>(data[0] & 32)};
  const int mode = data[0] >> 6;
  shape.long_lines = mode == 0   ? parrotly::LongLines::kCut
                     : mode == 1 ? parrotly::LongLines::kWrap
                                 : parrotly::LongLines::kReflow;
  shape.width = 20 + (data[1] & 0x3F);
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  const parrotly::ShapeOptions options{.utf8 = (data[1] & 0x80) != 0,
                                       .outer_mark = (data[1] & 0x40) != 0
                                                         ? parrotly::OuterMark(lines.front())
                                                         : std::string_view{}};

  const parrotly::QuoteLines quote(lines);
  const parrotly::MessageLines shaped = parrotly::ShapeQuote(quote, shape, options);
  const std::string broken = parrotly::testing::BrokenInvariant(lines, shaped, shape, options);
  if (!broken.empty()) Broken(broken.c_str());

  // Stopped after half of them, the stream has given the first half.
  const std::size_t wanted = shaped.size() / 2 + 1;
  std::size_t taken = 0;
  const bool ended = parrotly::ShapeQuote(quote, shape, options, [&](std::string_view out) {
    Check(taken < shaped.size() && out == shaped[taken], "the stream gives the same lines");
    return ++taken < wanted;
  });
  Check(ended == (shaped.size() < wanted) && taken == std::min(wanted, shaped.size()),
        "the stream stops when the sink says so");

  // The lines each ended by a LF as one block; a CR before a LF belongs to
  // the line end, so only where no line ends in one.
  bool cr_at_end = false;
  for (const std::string& each : lines) cr_at_end = cr_at_end || each.ends_with('\r');
  if (!cr_at_end) {
    const std::string block = std::string(text) + "\n";
    Check(parrotly::ShapeQuote(parrotly::QuoteLines(block), shape, options) == shaped,
          "a block of text shapes as its lines");
  }
  return 0;
}
