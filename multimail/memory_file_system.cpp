/*
 * Keeps files as byte strings in a map, with handles that are indexes into open_. Opening adds an
 * entry, Read and Write work through it, and Close or Discard clears it. Written bytes wait in the
 * entry and reach the map only at Close, so a reader sees the earlier contents until then.
 */
#include "multimail/memory_file_system.h"

#include <algorithm>

#include "console/failure.h"

namespace parrotly::multimail {

MemoryFileSystem::MemoryFileSystem() : drives_{DosDrive{'C', std::vector<std::string>{}}} {}

MemoryFileSystem::Open& MemoryFileSystem::OpenFile(HostFile file) {
  // An empty name marks a closed entry. Entries are not reused, so an old handle cannot reach a
  // file opened later.
  if (file < 0 || static_cast<std::size_t>(file) >= open_.size() ||
      open_[static_cast<std::size_t>(file)].name.empty()) {
    throw Failure(kBadFileNameOrNumber);
  }
  return open_[static_cast<std::size_t>(file)];
}

HostFile MemoryFileSystem::OpenInput(const DosPath& path) {
  if (files_.count(path.full) == 0) throw Failure(kFileNotFound);
  open_.push_back({path.full, 0, false, {}});
  return static_cast<HostFile>(open_.size() - 1);
}

HostFile MemoryFileSystem::OpenOutput(const DosPath& path) {
  open_.push_back({path.full, 0, true, {}});
  return static_cast<HostFile>(open_.size() - 1);
}

std::size_t MemoryFileSystem::Read(HostFile file, std::span<char> bytes) {
  Open& open = OpenFile(file);
  const std::string& data = files_.at(open.name);
  // With 10 bytes held, position 8 and room for 5, count is 2; the next call gives 0.
  const std::size_t count =
      std::min(bytes.size(), data.size() - std::min(data.size(), open.position));
  data.copy(bytes.data(), count, open.position);
  open.position += count;
  return count;
}

std::size_t MemoryFileSystem::Write(HostFile file, std::span<const char> bytes) {
  OpenFile(file).written.append(bytes.data(), bytes.size());
  return bytes.size();
}

void MemoryFileSystem::Close(HostFile file) {
  Open& open = OpenFile(file);
  if (open.output) files_[open.name] = std::move(open.written);
  open = Open{};
}

void MemoryFileSystem::Discard(HostFile file) {
  OpenFile(file) = Open{};
}

std::string MemoryFileSystem::Contents(const std::string& full_name) const {
  const auto found = files_.find(full_name);
  return found == files_.end() ? std::string() : found->second;
}

}  // namespace parrotly::multimail
