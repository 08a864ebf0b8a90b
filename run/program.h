#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "console/standard_output.h"

namespace parrotly {

class TextScreen;
class TextFiles;

// What a failure does at this point of the run. It only moves forward.
enum class ErrorTrap { Untrapped, ToHelpScreen, ToFinish };

inline constexpr int kMaxMessageLines = 200;

// The four lines of Header.Dat; the first is read and not used.
struct Header {
  std::string Line1{};
  std::string ToName{};
  std::string FromName{};
  std::string Subject{};
};

// The program-wide values of one run, owned by the main sequence and handed to
// every stage, with the console, the files and the process they work on.
struct Program {
  TextScreen& screen;
  TextFiles& files;
  StandardOutput& standard_output;
  // Both standard input and standard output are the terminal: the failure
  // report ends with the closing wait.
  bool console_in_and_out = false;
  std::chrono::milliseconds closing_pause{500};

  std::string ConfigPath{};
  std::string WorkDir{};
  std::string QuotedFile{};
  std::string ReplyFile{};
  Header MessageHeader{};
  std::array<std::string, kMaxMessageLines> MessageLines{};  // lines 1 to LineCount at [0..)
  std::int16_t LineCount = 0;
  int QuoteStyle = 0;
  int StyleChoice = 0;
  std::string Answer{};
  ErrorTrap error_trap = ErrorTrap::Untrapped;
};

}  // namespace parrotly
