// SPDX-License-Identifier: MIT
#include "multimail/command_line.h"

#include <string_view>

namespace parrotly::multimail {

// Turns the argument vector into a file name and an optional charset name, then settles
// MultiMail's charset from that name, the .mmailrc or a default. ReadOptions does not check the
// name, so an unknown one surfaces only in FindCharset, as none.
std::optional<Options> ReadOptions(int argc, const char* const* argv) {
  Options options;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--charset" && i + 1 < argc) {
      options.charset = argv[++i];
    } else if (arg.starts_with("--charset=")) {
      options.charset = std::string(arg.substr(10));
    } else if (arg.starts_with("--")) {
      return std::nullopt;
    } else {
      break;
    }
  }
  // One argument must be left: for "parrotly-mm --charset CP437 f", argc is 4 and the loop stops
  // at i = 3.
  if (i + 1 != argc) return std::nullopt;
  options.file = argv[i];
  return options;
}

std::optional<MailCharset> FindCharset(const Options& options, const Environment& environment) {
  if (options.charset) return CharsetNamed(*options.charset);
  std::optional<std::string> home = environment.Variable("MMAIL");
  if (!home || home->empty()) home = environment.Variable("HOME");
  if (!home || home->empty()) return MailCharset::kLatin1;
  const HostFileRead rc = environment.ReadFile(*home + "/.mmailrc");
  if (rc.status != HostFileRead::Status::kRead) return MailCharset::kLatin1;
  return CharsetOfSetting(MmailrcCharset(rc.bytes).value_or(""));
}

}  // namespace parrotly::multimail
