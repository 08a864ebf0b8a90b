// SPDX-License-Identifier: MIT
#include "posix/leftover_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <vector>

namespace parrotly {

namespace {

constexpr std::string_view kHiddenPrefix = ".parrotly-";

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The file was last written at least kLeftoverAge ago; a time ahead of the
// clock is young.
bool OldEnough(const struct stat& info) {
  timespec now{};
  // With no clock to go by, the file counts as young and stays.
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  return info.st_mtim.tv_sec <= now.tv_sec - kLeftoverAge.count();
}

bool OwnerGone(pid_t pid) {
  if (pid == ::getpid()) return false;
  // Signal 0 sends nothing and just tests for the process; a failure with EPERM means that it
  // exists, so ESRCH alone counts as gone.
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

// Process 4711 at tick 98765, attempt 0, gives .parrotly-4711-98765-0; HiddenFileOwner takes this
// form apart, so the two must change together.
std::string HiddenFileName(int attempt) {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return std::string(kHiddenPrefix) + std::to_string(::getpid()) + "-" + std::to_string(ticks) +
         "-" + std::to_string(attempt);
}

std::optional<pid_t> HiddenFileOwner(std::string_view name) {
  if (!name.starts_with(kHiddenPrefix)) return std::nullopt;
  name.remove_prefix(kHiddenPrefix.size());
  const auto first = name.find('-');
  // With no first dash the search starts at npos and finds nothing, so the one check below covers
  // both dashes.
  const auto second = name.find('-', first == std::string_view::npos ? first : first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view id = name.substr(0, first);
  if (!AllDigits(id) || !AllDigits(name.substr(first + 1, second - first - 1)) ||
      !AllDigits(name.substr(second + 1))) {
    return std::nullopt;
  }
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), pid);
  // A number too large for pid_t fails here, and 0 is refused because kill would take it as the
  // caller's process group.
  if (error != std::errc() || end != id.data() + id.size() || pid <= 0) return std::nullopt;
  return pid;
}

int RemoveLeftovers(int dir) {
  // Opened anew, since closedir closes the descriptor it was given and dir stays the caller's.
  const int listing = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return 0;
  DIR* entries = ::fdopendir(listing);
  if (entries == nullptr) {
    ::close(listing);
    return 0;
  }
  // Names are gathered first and removed after the listing is closed, so that no removal disturbs
  // readdir.
  std::vector<std::string> left;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    const auto owner = HiddenFileOwner(name);
    if (!owner) continue;
    struct stat info {};
    if (::fstatat(dir, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1 || info.st_uid != ::geteuid()) continue;
    if (!OldEnough(info) || !OwnerGone(*owner)) continue;
    left.emplace_back(name);
  }
  ::closedir(entries);
  int removed = 0;
  for (const std::string& name : left) {
    if (::unlinkat(dir, name.c_str(), 0) == 0) ++removed;
  }
  return removed;
}

}  // namespace parrotly
