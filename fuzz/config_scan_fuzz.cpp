// SPDX-License-Identifier: MIT
// The configuration scan over an arbitrary file, checked against the scan
// rules worked out on plain strings: every line upper-cased, each key found
// anywhere in it, the value after the first "=" of the whole line and the
// spaces that follow it, the last matching line winning.
// Input: one byte of read pattern (bit 7: repeat the file past the longest
// text), then the configuration file.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/failure.h"
#include "console/string_rules.h"
#include "console/text_files.h"
#include "fuzz/fuzz_support.h"
#include "readers/configuration_reader.h"

namespace {

using parrotly::fuzzing::Check;

struct Values {
  std::string work;
  std::string quoted;
  std::string reply;
};

Values ModelScan(const parrotly::fuzzing::ModelLines& model) {
  Values values;
  for (const std::string& raw : model.lines) {
    const std::string line = parrotly::UpperCase(raw);
    const auto value = [&line] {
      std::size_t p = line.find('=');
      p = p == std::string::npos ? 0 : p + 1;
      while (p < line.size() && line[p] == ' ') ++p;
      return line.substr(p);
    };
    if (line.find("WORK") != std::string::npos) values.work = value() + "\\";
    if (line.find("QUOTEDFILE") != std::string::npos) values.quoted = value();
    if (line.find("REPLYFILE") != std::string::npos) values.reply = value();
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  parrotly::fuzzing::MemoryFileSystem host;
  for (unsigned chunk = 1; chunk <= data[0] % 8; ++chunk) host.read_chunks.push_back(chunk * 61);
  const std::string bytes = parrotly::fuzzing::FileBytes(data + 1, size - 1, data[0] & 0x80);
  host.files["C:\\OLX\\CONFIG.OLX"] = bytes;
  const auto model = parrotly::fuzzing::SplitLines(bytes);

  parrotly::TextFiles files(host);
  const std::string path = parrotly::ResolveConfigPath("C:\\OLX\\");
  parrotly::ConfigNames names;
  try {
    names = parrotly::ReadConfiguration(files, path);
  } catch (const parrotly::Failure& failure) {
    Check(failure.number() == parrotly::kOutOfStringSpace && model.too_long,
          "the scan raised a failure the file does not call for");
    return 0;
  }
  Check(!model.too_long, "a line longer than a text was scanned");
  Check(path == "C:\\OLX\\Config.Olx", "ConfigPath not resolved");
  const Values want = ModelScan(model);
  Check(names.WorkDir == want.work, "WorkDir differs from the scan rules");
  Check(names.QuotedFile == want.quoted, "QuotedFile differs from the scan rules");
  Check(names.ReplyFile == want.reply, "ReplyFile differs from the scan rules");
  // The channel stays open at the end of the file for the main sequence to close.
  Check(files.AtEnd(1), "channel 1 is not at the end");
  files.CloseAll();
  Check(host.AllClosed(), "a channel stayed open");
  return 0;
}
