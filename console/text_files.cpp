// SPDX-License-Identifier: MIT
#include "console/text_files.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "console/dos_names.h"
#include "console/failure.h"
#include "console/file_system.h"
#include "console/string_rules.h"

namespace parrotly {

namespace {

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

// The first line stop in [from, to), or to. Every stop is a control byte, so
// whole words of eight bytes are passed over while none of them is below 32.
const char* FindLineStop(const char* from, const char* to) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  while (from < to) {
    while (to - from >= 8) {
      std::uint64_t word;
      std::memcpy(&word, from, sizeof word);
      if (((word - kOnes * 32) & ~word & kHighBits) != 0) break;
      from += 8;
    }
    for (const char* const word_end = from + std::min<std::ptrdiff_t>(8, to - from);
         from < word_end; ++from) {
      if (kLineStops[static_cast<unsigned char>(*from)]) return from;
    }
  }
  return to;
}

// What the scan for lines without the words looks for: the bytes that leave
// a line to ReadLine (0 and the end-of-file mark, which it drops or stops
// at) and the first letter of each word in both cases, each once. A line
// that holds none of them cannot hold a word.
class WordSearch {
 public:
  explicit WordSearch(std::span<const std::string_view> words) {
    Add(0);
    Add(static_cast<char>(kEndOfFileMark));
    for (const std::string_view word : words) {
      Add(UpperCaseOf(word.front()));
      Add(LowerCaseOf(word.front()));
    }
  }

  // The first of the bytes in [from, to), or to. Each search stops where an
  // earlier one did, so a scan costs at most one pass a byte over the text
  // it passes.
  const char* FindStop(const char* from, const char* to) const {
    for (const char c : bytes_) {
      const void* found = std::memchr(from, c, static_cast<std::size_t>(to - from));
      if (found != nullptr) to = static_cast<const char*>(found);
    }
    return to;
  }

 private:
  void Add(char c) {
    if (bytes_.find(c) == std::string::npos) bytes_ += c;
  }

  std::string bytes_;
};

// The first byte in [from, to) that is not 0, or to; eight at a time, so that
// a file of nothing but byte 0s (a sparse file) is passed over quickly.
const char* SkipZeros(const char* from, const char* to) {
  while (to - from >= 8) {
    std::uint64_t word;
    std::memcpy(&word, from, sizeof word);
    if (word != 0) break;
    from += 8;
  }
  while (from < to && *from == 0) ++from;
  return from;
}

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
  FileColumn column;
  Clock::TimePoint shown_at{};  // input: the open, or the last show since
};

TextFiles::TextFiles(FileSystem& file_system) : file_system_(file_system) {}

TextFiles::~TextFiles() {
  // Whatever is still open now was never closed by the run: no output put
  // half written in a file's place.
  try {
    for (int channel = 1; channel <= 255; ++channel) DiscardChannel(channel);
  } catch (...) {
    // Every number is a channel number: nothing is raised.
  }
}

void TextFiles::ShowWhileReading(Clock* clock, std::function<void()> show) {
  clock_ = clock;
  show_ = clock != nullptr ? std::move(show) : nullptr;
}

DosPath TextFiles::Resolve(std::string_view name) {
  return ResolveDosName(
      name, file_system_.CurrentDrive(), file_system_.Drives(),
      [this](char drive, std::span<const std::string> directory, std::string_view part) {
        return file_system_.HasHostEntry(drive, directory, part);
      });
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
  DosPath path = Resolve(name);
  CheckNumber(channel);
  if (channels_[channel]) throw Failure(kFileAlreadyOpen);

  std::unique_ptr<Channel> open;
  try {
    // Default-initialized: the buffer's pages are touched only as it fills.
    open.reset(new Channel);
  } catch (const std::bad_alloc&) {
    throw Failure(kOutOfMemory);
  }
  open->mode = Channel::Mode::kInput;
  open->file = file_system_.OpenInput(path);
  if (show_) open->shown_at = clock_->Now();
  open->full_path = std::move(path.full);
  channels_[channel] = std::move(open);
}

void TextFiles::OpenOutput(std::string_view name, int channel) {
  if (name.empty()) throw Failure(kBadFileNameOrNumber);
  DosPath path = Resolve(name);
  CheckNumber(channel);
  if (channels_[channel]) throw Failure(kFileAlreadyOpen);
  for (const auto& other : channels_) {
    if (other && other->full_path == path.full) throw Failure(kFileAlreadyOpen);
  }

  std::unique_ptr<Channel> open;
  try {
    // Default-initialized: the buffer's pages are touched only as it fills.
    open.reset(new Channel);
  } catch (const std::bad_alloc&) {
    throw Failure(kOutOfMemory);
  }
  open->mode = Channel::Mode::kOutput;
  open->file = file_system_.OpenOutput(path);
  open->full_path = std::move(path.full);
  channels_[channel] = std::move(open);
}

int TextFiles::ReadCharacter(Channel& open) {
  if (open.at_end) return kEnd;
  if (open.position == open.length) {
    open.length = file_system_.Read(open.file, open.buffer);
    open.position = 0;
    if (show_) {
      const Clock::TimePoint now = clock_->Now();
      if (now - open.shown_at >= kShowAfter) {
        open.shown_at = now;
        show_();
      }
    }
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

void TextFiles::PassOverLinesWithout(int channel, std::span<const std::string_view> words) {
  Channel& open = InputChannel(channel);
  const WordSearch search(words);
  while (true) {
    if (ReadCharacter(open) == kEnd) return;
    --open.position;
    const char* const bytes = open.buffer.data();
    const char* const end = bytes + open.length;
    const std::string_view rest(bytes + open.position, open.length - open.position);
    const std::size_t stop =
        static_cast<std::size_t>(search.FindStop(rest.data(), end) - rest.data());
    // The lines before the one that holds the stop, each whole inside the
    // buffer (so none is longer than a text may be), ended by a LF or by a
    // CR whose follower is in sight and not 0; ReadLine takes the rest.
    std::size_t line_end = stop == 0 ? std::string_view::npos : rest.find_last_of("\r\n", stop - 1);
    if (line_end != std::string_view::npos && rest[line_end] == '\r' &&
        (line_end + 1 == rest.size() || rest[line_end + 1] == 0)) {
      line_end = line_end == 0 ? std::string_view::npos : rest.find_last_of("\r\n", line_end - 1);
    }
    if (line_end == std::string_view::npos) return;
    open.position += line_end + 1;
    if (stop < rest.size() || line_end + 1 < rest.size()) return;
  }
}

std::string TextFiles::ReadLine(int channel) {
  Channel& open = InputChannel(channel);
  if (ReadCharacter(open) == kEnd) throw Failure(kInputPastEndOfFile);
  --open.position;

  try {
    std::string line;
    while (true) {
      if (open.position == open.length) {
        if (ReadCharacter(open) == kEnd) return line;
        --open.position;
      }
      const char* const bytes = open.buffer.data();
      const std::size_t run_end = static_cast<std::size_t>(
          FindLineStop(bytes + open.position, bytes + open.length) - bytes);
      if (run_end > open.position) {
        Append(line, bytes + open.position, run_end - open.position);
        open.position = run_end;
        continue;
      }
      switch (static_cast<unsigned char>(bytes[open.position++])) {
        case kEndOfFileMark:
          --open.position;  // the mark stays unread
          open.at_end = true;
          return line;
        case 0:  // dropped as if it were not there, and so is the run it starts
          open.position = static_cast<std::size_t>(
              SkipZeros(bytes + open.position, bytes + open.length) - bytes);
          break;
        case '\n':
          return line;
        default: {  // '\r': one LF after it (byte 0s between them dropped) is part of the line end
          int next = ReadCharacter(open);
          while (next == 0) next = ReadCharacter(open);
          if (next != kEnd && next != '\n') --open.position;
          return line;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    throw Failure(kOutOfStringSpace);
  }
}

void TextFiles::Flush(Channel& open) {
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
    open.column.Advance(bytes.substr(0, count));
    bytes.remove_prefix(count);
  }
}

void TextFiles::WriteText(int channel, std::string_view text) {
  Channel& open = OutputChannel(channel);
  try {
    Put(open, text);
  } catch (const Failure& failure) {
    if (failure.number() == kDiskFull) DiscardChannel(channel);
    throw;
  }
}

void TextFiles::EndLine(int channel) {
  WriteText(channel, "\r\n");
}

void TextFiles::TabTo(int channel, int column) {
  const FileColumn::Move move = OutputChannel(channel).column.TabTo(column);
  std::string pad = move.new_line ? "\r\n" : "";
  pad.append(move.spaces, ' ');
  WriteText(channel, pad);
}

void TextFiles::CloseChannel(int channel) {
  CheckNumber(channel);
  std::unique_ptr<Channel> open = std::move(channels_[channel]);
  if (!open) return;
  if (open->mode == Channel::Mode::kOutput) {
    try {
      Flush(*open);
    } catch (...) {
      file_system_.Discard(open->file);
      throw;
    }
  }
  file_system_.Close(open->file);
}

void TextFiles::DiscardChannel(int channel) {
  CheckNumber(channel);
  const std::unique_ptr<Channel> open = std::move(channels_[channel]);
  if (!open) return;
  try {
    if (open->mode == Channel::Mode::kOutput) {
      file_system_.Discard(open->file);
    } else {
      file_system_.Close(open->file);
    }
  } catch (...) {
    // Closed all the same; there is nothing left to keep.
  }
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
