// SPDX-License-Identifier: MIT
// The channel line reader over arbitrary bytes, delivered in arbitrary read
// chunks, checked line by line against the plain model of the line rules.
// Input: one byte of read pattern (bit 7: repeat the file past the longest
// text), then the file.

#include <cstdint>
#include <string>

#include "console/failure.h"
#include "console/text_files.h"
#include "fuzz/fuzz_support.h"

using parrotly::Failure;
using parrotly::TextFiles;
using parrotly::fuzzing::Check;
using parrotly::fuzzing::MemoryFileSystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  MemoryFileSystem host;
  // 0: whole blocks; otherwise short reads cycling through the pattern.
  const unsigned pattern = data[0] % 16;
  for (unsigned chunk = 1; chunk <= pattern; ++chunk) host.read_chunks.push_back(chunk * 37 % 513);
  const std::string bytes = parrotly::fuzzing::FileBytes(data + 1, size - 1, data[0] & 0x80);
  host.files["C:\\IN.TXT"] = bytes;
  const auto model = parrotly::fuzzing::SplitLines(bytes);

  TextFiles files(host);
  files.OpenInput("in.txt", 2);
  std::size_t line = 0;
  while (!files.AtEnd(2)) {
    std::string got;
    try {
      got = files.ReadLine(2);
    } catch (const Failure& failure) {
      Check(failure.number() == parrotly::kOutOfStringSpace,
            "ReadLine raised an unexpected failure");
      Check(model.too_long && line == model.lines.size(), "a line ran out of string space early");
      files.CloseAll();
      Check(host.AllClosed(), "a channel stayed open");
      return 0;
    }
    Check(line < model.lines.size(), "more lines than the file holds");
    Check(got == model.lines[line], "a line differs from the line rules");
    ++line;
  }
  Check(!model.too_long && line == model.lines.size(), "fewer lines than the file holds");
  // Once at the end, the channel stays there.
  try {
    files.ReadLine(2);
    Check(false, "ReadLine past the end gave a line");
  } catch (const Failure& failure) {
    Check(failure.number() == parrotly::kInputPastEndOfFile,
          "ReadLine past the end: wrong failure");
  }
  Check(files.AtEnd(2), "AtEnd went back to false");
  files.CloseChannel(2);
  Check(host.AllClosed(), "a channel stayed open");
  return 0;
}
