// SPDX-License-Identifier: MIT
#pragma once

// Pieces shared by the fuzz targets: a file system held in memory whose reads
// come back in chunks of the fuzzer's choosing, and a plain model of how a
// text file splits into lines to check the channel reader against.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/failure.h"
#include "console/file_system.h"
#include "console/string_rules.h"

namespace parrotly::fuzzing {

// Stops the fuzzer with a message: the input at hand is then saved as a crash.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

inline void Check(bool holds, const char* what) {
  if (!holds) Broken(what);
}

// Drive C: only, current directory the root. Files are keyed by their full
// DOS path. A read gives at most the next chunk size of the pattern (cycled),
// as a pipe or a slow disk may, so the reader meets every buffer boundary.
class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem() : drives_{DosDrive{'C', std::vector<std::string>{}}} {}

  std::map<std::string, std::string> files;
  std::vector<std::size_t> read_chunks;  // empty: whole buffers

  char CurrentDrive() const override { return 'C'; }
  std::span<const DosDrive> Drives() const override { return drives_; }

  HostFile OpenInput(const DosPath& path) override {
    const auto found = files.find(path.full);
    if (found == files.end()) throw Failure(kFileNotFound);
    return Add(found->first);
  }
  // What is written stays apart until the close puts it in the file's place.
  HostFile OpenOutput(const DosPath& path) override {
    const HostFile file = Add(path.full);
    open_.back().output = true;
    return file;
  }
  std::size_t Read(HostFile file, std::span<char> bytes) override {
    Open& open = open_.at(static_cast<std::size_t>(file));
    const std::string& data = files.at(open.name);
    std::size_t count = bytes.size();
    if (!read_chunks.empty()) {
      count = std::min(count, read_chunks[reads_++ % read_chunks.size()]);
    }
    count = std::min(count, data.size() - std::min(data.size(), open.position));
    data.copy(bytes.data(), count, open.position);
    open.position += count;
    return count;
  }
  std::size_t Write(HostFile file, std::span<const char> bytes) override {
    Open& open = open_.at(static_cast<std::size_t>(file));
    Check(open.output && !open.name.empty(), "a write to a file not open for output");
    std::string& data = open.written;
    const std::size_t room = write_limit - std::min(write_limit, data.size());
    const std::size_t count = std::min(room, bytes.size());
    data.append(bytes.data(), count);
    return count;
  }
  void Close(HostFile file) override {
    Open& open = open_.at(static_cast<std::size_t>(file));
    Check(!open.name.empty(), "a host file closed twice");
    if (open.output) files[open.name] = std::move(open.written);
    open.name.clear();
  }
  void Discard(HostFile file) override {
    Open& open = open_.at(static_cast<std::size_t>(file));
    Check(!open.name.empty(), "a host file closed twice");
    Check(open.output, "an input discarded");
    open.name.clear();
  }

  // Bytes a file may hold before the disk counts as full.
  std::size_t write_limit = static_cast<std::size_t>(-1);

  bool AllClosed() const {
    for (const Open& open : open_) {
      if (!open.name.empty()) return false;
    }
    return true;
  }

 private:
  struct Open {
    std::string name;
    std::size_t position = 0;
    bool output = false;
    std::string written;
  };
  HostFile Add(const std::string& name) {
    open_.push_back({name, 0, false, {}});
    return static_cast<HostFile>(open_.size() - 1);
  }

  std::vector<DosDrive> drives_;
  std::vector<Open> open_;
  std::size_t reads_ = 0;
};

// The file of an input: the bytes as given or, when asked, repeated until they
// pass the longest text, so that a short input can make a line too long.
inline std::string FileBytes(const std::uint8_t* data, std::size_t size, bool repeated) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (repeated && !bytes.empty()) {
    const std::string once = bytes;
    while (bytes.size() <= static_cast<std::size_t>(kMaxTextLength) + 1) bytes += once;
  }
  return bytes;
}

// The lines a text file holds, worked out byte by byte from the line rules
// and nothing else: the file ends at its first byte 26; a byte 0 is dropped as
// if it were not there (but still is a byte: a file of byte 0s holds one empty
// line); a LF ends a line, and so does a CR, which takes the byte 0s and one
// LF right after it along; the end of the file ends the last line. A line that
// would grow past the longest text stops the reading.
struct ModelLines {
  std::vector<std::string> lines;
  bool too_long = false;  // reading the next line runs out of string space
};

inline ModelLines SplitLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  ModelLines model;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::string line;
    while (i < bytes.size()) {
      const char c = bytes[i++];
      if (c == '\0') continue;
      if (c == '\n') break;
      if (c == '\r') {
        while (i < bytes.size() && bytes[i] == '\0') ++i;
        if (i < bytes.size() && bytes[i] == '\n') ++i;
        break;
      }
      if (line.size() == static_cast<std::size_t>(kMaxTextLength)) {
        model.too_long = true;
        return model;
      }
      line += c;
    }
    model.lines.push_back(std::move(line));
  }
  return model;
}

}  // namespace parrotly::fuzzing
