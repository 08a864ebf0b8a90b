#include "console/text_files.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

#include "console/dos_names.h"
#include "console/failure.h"
#include "console/file_system.h"
#include "console/string_rules.h"

namespace parrotly {

namespace {

constexpr std::size_t kBufferSize = 512;
constexpr int kEnd = -1;
constexpr unsigned char kEndOfFileMark = 26;

void CheckNumber(int channel) {
  if (channel < 1 || channel > 255) throw Failure(kBadFileNameOrNumber);
}

// The bytes that stop the run of ordinary characters of a line.
constexpr std::array<bool, 256> kLineStops = [] {
  std::array<bool, 256> stops{};
  stops[0] = stops['\n'] = stops['\r'] = stops[kEndOfFileMark] = true;
  return stops;
}();

void Append(std::string& line, const char* bytes, std::size_t count) {
  if (line.size() + count > static_cast<std::size_t>(kMaxTextLength)) {
    throw Failure(kOutOfStringSpace);
  }
  line.append(bytes, count);
}

}  // namespace

struct TextFiles::Channel {
  enum class Mode { kInput, kOutput };

  Mode mode = Mode::kInput;
  HostFile file = -1;
  std::string full_path;
  std::array<char, kBufferSize> buffer;
  std::size_t position = 0;  // input: the next byte of the buffer
  std::size_t length = 0;    // input: the bytes last read; output: the bytes not yet written
  bool at_end = false;
  bool emptying_pending = false;
  std::uint8_t column = 0;
};

TextFiles::TextFiles(FileSystem& file_system) : file_system_(file_system) {}

TextFiles::~TextFiles() {
  try {
    CloseAll();
  } catch (const Failure&) {
    // Every channel is closed all the same; nobody is left to tell.
  }
}

TextFiles::Channel& TextFiles::OpenChannel(int channel) {
  CheckNumber(channel);
  if (!channels_[channel]) throw Failure(kBadFileNameOrNumber);
  return *channels_[channel];
}

TextFiles::Channel& TextFiles::InputChannel(int channel) {
  Channel& open = OpenChannel(channel);
  if (open.mode != Channel::Mode::kInput) throw Failure(kBadFileMode);
  return open;
}

TextFiles::Channel& TextFiles::OutputChannel(int channel) {
  Channel& open = OpenChannel(channel);
  if (open.mode != Channel::Mode::kOutput) throw Failure(kBadFileMode);
  return open;
}

void TextFiles::OpenInput(std::string_view name, int channel) {
  if (name.empty()) throw Failure(kBadFileNameOrNumber);
  DosPath path = ResolveDosName(name, file_system_.CurrentDrive(), file_system_.Drives());
  CheckNumber(channel);
  if (channels_[channel]) throw Failure(kFileAlreadyOpen);

  std::unique_ptr<Channel> open;
  try {
    open = std::make_unique<Channel>();
  } catch (const std::bad_alloc&) {
    throw Failure(kOutOfMemory);
  }
  open->mode = Channel::Mode::kInput;
  open->file = file_system_.OpenInput(path);
  open->full_path = std::move(path.full);
  channels_[channel] = std::move(open);
}

void TextFiles::OpenOutput(std::string_view name, int channel) {
  if (name.empty()) throw Failure(kBadFileNameOrNumber);
  DosPath path = ResolveDosName(name, file_system_.CurrentDrive(), file_system_.Drives());
  CheckNumber(channel);
  if (channels_[channel]) throw Failure(kFileAlreadyOpen);
  for (const auto& other : channels_) {
    if (other && other->full_path == path.full) throw Failure(kFileAlreadyOpen);
  }

  std::unique_ptr<Channel> open;
  try {
    open = std::make_unique<Channel>();
  } catch (const std::bad_alloc&) {
    throw Failure(kOutOfMemory);
  }
  open->mode = Channel::Mode::kOutput;
  const FileSystem::Output output = file_system_.OpenOutput(path);
  open->file = output.file;
  open->emptying_pending = output.existed;
  open->full_path = std::move(path.full);
  channels_[channel] = std::move(open);
}

int TextFiles::ReadCharacter(Channel& open) {
  if (open.at_end) return kEnd;
  if (open.position == open.length) {
    open.length = file_system_.Read(open.file, open.buffer);
    open.position = 0;
    if (open.length == 0) {
      open.at_end = true;
      return kEnd;
    }
  }
  const auto byte = static_cast<unsigned char>(open.buffer[open.position]);
  if (byte == kEndOfFileMark) {
    open.at_end = true;  // the mark stays unread
    return kEnd;
  }
  ++open.position;
  return byte;
}

bool TextFiles::AtEnd(int channel) {
  Channel& open = InputChannel(channel);
  if (ReadCharacter(open) == kEnd) return true;
  --open.position;
  return false;
}

std::string TextFiles::ReadLine(int channel) {
  Channel& open = InputChannel(channel);
  if (ReadCharacter(open) == kEnd) throw Failure(kInputPastEndOfFile);
  --open.position;

  try {
    std::string line;
    // A carriage return right after a line feed belongs to the line.
    bool after_line_feed = false;
    while (true) {
      if (open.position == open.length) {
        if (ReadCharacter(open) == kEnd) return line;
        --open.position;
      }
      const char* const bytes = open.buffer.data();
      std::size_t run_end = open.position;
      while (run_end < open.length && !kLineStops[static_cast<unsigned char>(bytes[run_end])]) {
        ++run_end;
      }
      if (run_end > open.position) {
        Append(line, bytes + open.position, run_end - open.position);
        open.position = run_end;
        after_line_feed = false;
        continue;
      }
      switch (static_cast<unsigned char>(bytes[open.position])) {
        case kEndOfFileMark:
          open.at_end = true;
          return line;
        case 0:  // dropped as if it were not there
          ++open.position;
          break;
        case '\n':
          Append(line, "\n", 1);
          ++open.position;
          after_line_feed = true;
          break;
        default:  // '\r'
          ++open.position;
          if (after_line_feed) {
            Append(line, "\r", 1);
            after_line_feed = false;
            break;
          }
          if (const int next = ReadCharacter(open); next != kEnd && next != '\n') --open.position;
          return line;
      }
    }
  } catch (const std::bad_alloc&) {
    throw Failure(kOutOfStringSpace);
  }
}

void TextFiles::Flush(Channel& open) {
  if (open.emptying_pending) {
    file_system_.Truncate(open.file);
    open.emptying_pending = false;
  }
  if (open.length == 0) return;
  const std::size_t taken = file_system_.Write(open.file, {open.buffer.data(), open.length});
  if (taken < open.length) throw Failure(kDiskFull);
  open.length = 0;
}

void TextFiles::Put(Channel& open, std::string_view bytes) {
  while (!bytes.empty()) {
    if (open.length == kBufferSize) Flush(open);
    const std::size_t count = std::min(kBufferSize - open.length, bytes.size());
    std::memcpy(open.buffer.data() + open.length, bytes.data(), count);
    open.length += count;
    for (const char c : bytes.substr(0, count)) {
      if (c == '\r') {
        open.column = 0;
      } else if (static_cast<unsigned char>(c) >= 32) {
        ++open.column;  // wraps at 256
      }
    }
    bytes.remove_prefix(count);
  }
}

void TextFiles::WriteText(int channel, std::string_view text) {
  Channel& open = OutputChannel(channel);
  try {
    Put(open, text);
  } catch (const Failure& failure) {
    if (failure.number() == kDiskFull) {
      file_system_.Close(open.file);
      channels_[channel].reset();
    }
    throw;
  }
}

void TextFiles::EndLine(int channel) {
  WriteText(channel, "\r\n");
}

void TextFiles::TabTo(int channel, int column) {
  const Channel& open = OutputChannel(channel);
  int target = column <= 0 ? 0 : column - 1;
  if (column > 255) target = (column - 1) % 255;
  std::string pad;
  if (open.column <= target) {
    pad.assign(static_cast<std::size_t>(target - open.column), ' ');
  } else {
    pad = "\r\n";
    pad.append(static_cast<std::size_t>(target), ' ');
  }
  WriteText(channel, pad);
}

void TextFiles::CloseChannel(int channel) {
  CheckNumber(channel);
  std::unique_ptr<Channel> open = std::move(channels_[channel]);
  if (!open) return;
  try {
    if (open->mode == Channel::Mode::kOutput) Flush(*open);
  } catch (const Failure&) {
    file_system_.Close(open->file);
    throw;
  }
  file_system_.Close(open->file);
}

void TextFiles::CloseAll() {
  std::optional<Failure> first;
  for (int channel = 1; channel <= 255; ++channel) {
    try {
      CloseChannel(channel);
    } catch (const Failure& failure) {
      if (!first) first = failure;
    }
  }
  if (first) throw *first;
}

}  // namespace parrotly
