#include "readers/message_loading.h"

#include "console/string_rules.h"
#include "console/text_files.h"

namespace parrotly {

namespace {
constexpr int kHeaderChannel = 1;
constexpr int kMessageChannel = 2;
}  // namespace

void ReadHeader(Program& program) {
  TextFiles& files = program.files;
  files.OpenInput(JoinText(program.WorkDir, "Header.Dat"), kHeaderChannel);
  // No end test: a Header.Dat of fewer than four lines is a failure.
  Header& header = program.MessageHeader;
  header.Line1 = files.ReadLine(kHeaderChannel);
  header.ToName = files.ReadLine(kHeaderChannel);
  header.FromName = files.ReadLine(kHeaderChannel);
  header.Subject = files.ReadLine(kHeaderChannel);
  files.CloseChannel(kHeaderChannel);
}

void LoadMessage(Program& program) {
  TextFiles& files = program.files;
  files.OpenInput(JoinText(program.WorkDir, program.QuotedFile), kMessageChannel);
  // The table holds 200 lines. Reading stops after the 200th: the first 200
  // lines are quoted and a longer message still gets its reply.
  while (program.LineCount < kMaxMessageLines && !files.AtEnd(kMessageChannel)) {
    ++program.LineCount;
    program.MessageLines[program.LineCount - 1] = files.ReadLine(kMessageChannel);
  }
  files.CloseChannel(kMessageChannel);
}

void ReloadMessage(Program& program) {
  program.LineCount = 0;
  LoadMessage(program);
}

}  // namespace parrotly
