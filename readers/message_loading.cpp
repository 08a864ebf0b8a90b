// SPDX-License-Identifier: MIT
#include "readers/message_loading.h"

#include "console/string_rules.h"

namespace parrotly {

namespace {
constexpr int kHeaderChannel = 1;
constexpr int kMessageChannel = 2;
}  // namespace

Header ReadHeader(TextFiles& files, std::string_view work_dir) {
  files.OpenInput(JoinText(work_dir, "Header.Dat"), kHeaderChannel);
  // No end test: a Header.Dat of fewer than four lines is a failure.
  files.ReadLine(kHeaderChannel);
  Header header;
  header.ToName = files.ReadLine(kHeaderChannel);
  header.FromName = files.ReadLine(kHeaderChannel);
  header.Subject = files.ReadLine(kHeaderChannel);
  files.CloseChannel(kHeaderChannel);
  return header;
}

MessageLines LoadMessage(TextFiles& files, const ConfigNames& names) {
  files.OpenInput(JoinText(names.WorkDir, names.QuotedFile), kMessageChannel);
  // Reading stops after the 200th line: the first 200 lines are quoted and a
  // longer message still gets its reply.
  MessageLines lines;
  while (static_cast<int>(lines.size()) < kMaxMessageLines && !files.AtEnd(kMessageChannel)) {
    lines.push_back(files.ReadLine(kMessageChannel));
  }
  files.CloseChannel(kMessageChannel);
  return lines;
}

}  // namespace parrotly
