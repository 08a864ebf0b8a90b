#include "console/text_files.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#define PARROTLY_X86_VECTORS 1
#include <emmintrin.h>
#else
#define PARROTLY_X86_VECTORS 0
#endif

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

// Letters a to z matched without regard to case, every other byte as it is:
// the line as the readers upper-case it.
bool HoldsWordAt(const char* at, const char* to, std::string_view word) {
  return static_cast<std::size_t>(to - at) >= word.size() &&
         SameIgnoringCase(std::string_view(at, word.size()), word);
}

// The words a line is searched for, with what the search needs of each.
//
// Where the processor has the vectors (SSE2, on every x86-64), 16 bytes are
// looked at a time: a control byte, or a byte pair that matches a word's
// first and last letters (bit 5 set on both sides, which folds case), stops
// the stride, and each stop is then looked at byte by byte. Elsewhere every
// byte is. (AVX2 strides gain little here and cost the run 100 KiB.)
class WordSearch {
 public:
  explicit WordSearch(std::span<const std::string_view> words) : words_(words) {
#if PARROTLY_X86_VECTORS
    vectors_ = !words.empty() && words.size() <= kVectorWords;
    for (std::size_t i = 0; vectors_ && i < kVectorWords; ++i) {
      // Fewer words: the first one stands in for the missing ones.
      const std::string_view word = words[i < words.size() ? i : 0];
      first_[i] = static_cast<char>(word.front() | 0x20);
      last_[i] = static_cast<char>(word.back() | 0x20);
      last_offset_[i] = word.size() - 1;
      reach_ = std::max(reach_, last_offset_[i]);
    }
#endif
  }

  // Where the plain-text line starting at `from` ends, or where a word may
  // start in it, whichever comes first (to when neither does in [from, to)).
  const char* FindLineStopOrWord(const char* from, const char* to) const {
#if PARROTLY_X86_VECTORS
    if (vectors_) {
      if (const char* const at = Stride16(from, to)) return at;
    }
#endif
    for (; from < to; ++from) {
      if (IsStop(from, to)) return from;
    }
    return to;
  }

 private:
  bool IsStop(const char* at, const char* to) const {
    if (kLineStops[static_cast<unsigned char>(*at)]) return true;
    for (const std::string_view word : words_) {
      if (HoldsWordAt(at, to, word)) return true;
    }
    return false;  // a tab, or two letters that only look like a word's ends
  }

#if PARROTLY_X86_VECTORS
  // The first stop among the bits of a stride, or nothing.
  const char* FirstStop(const char* at, unsigned mask, const char* to) const {
    for (; mask != 0; mask &= mask - 1) {
      const char* const here = at + __builtin_ctz(mask);
      if (IsStop(here, to)) return here;
    }
    return nullptr;
  }

  // Passes `from` over whole strides without a stop; gives the stop found,
  // or nothing when too few bytes are left for another stride.
  const char* Stride16(const char*& from, const char* to) const {
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i controls = _mm_set1_epi8(31);
    __m128i first[kVectorWords];
    __m128i last[kVectorWords];
    for (std::size_t i = 0; i < kVectorWords; ++i) {
      first[i] = _mm_set1_epi8(first_[i]);
      last[i] = _mm_set1_epi8(last_[i]);
    }
    for (; static_cast<std::size_t>(to - from) >= 16 + reach_; from += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      const __m128i folded = _mm_or_si128(bytes, fold);
      __m128i hits = _mm_cmpeq_epi8(_mm_subs_epu8(bytes, controls), _mm_setzero_si128());
#pragma GCC unroll 3
      for (std::size_t i = 0; i < kVectorWords; ++i) {
        const __m128i ends = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + last_offset_[i])), fold);
        hits = _mm_or_si128(
            hits, _mm_and_si128(_mm_cmpeq_epi8(folded, first[i]), _mm_cmpeq_epi8(ends, last[i])));
      }
      const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      if (mask == 0) continue;
      if (const char* const at = FirstStop(from, mask, to)) return at;
    }
    return nullptr;
  }

  static constexpr std::size_t kVectorWords = 3;
  bool vectors_ = false;
  std::size_t reach_ = 0;  // how far past a position the pair test reads
  std::array<char, kVectorWords> first_{};
  std::array<char, kVectorWords> last_{};
  std::array<std::size_t, kVectorWords> last_offset_{};
#endif
  std::span<const std::string_view> words_;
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
    const char* line = bytes + open.position;
    while (true) {
      const char* const stop = search.FindLineStopOrWord(line, end);
      // Only a whole line inside the buffer, ended by a LF or a CR whose
      // follower is in sight, is passed over here; ReadLine takes the rest.
      const bool passable = stop < end &&
                            (*stop == '\n' || (*stop == '\r' && stop + 1 < end && stop[1] != 0)) &&
                            stop - line <= kMaxTextLength;
      if (!passable) {
        open.position = static_cast<std::size_t>(line - bytes);
        return;
      }
      line = stop + 1;
      if (*stop == '\r' && *line == '\n') ++line;
      if (line == end) break;
    }
    open.position = open.length;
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
