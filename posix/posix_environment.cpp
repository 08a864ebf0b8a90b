// SPDX-License-Identifier: MIT
#include "posix/posix_environment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "posix/unique_fd.h"

namespace parrotly {

// Looks up environment variables and reads small host files whole, keeping a file that does not
// exist apart from one that cannot be used.
std::optional<std::string> PosixEnvironment::Variable(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

HostFileRead PosixEnvironment::ReadFile(const std::string& host_path) const {
  const auto unreadable = [](int error) {
    return HostFileRead{HostFileRead::Status::kUnreadable, {}, std::strerror(error)};
  };
  // Non-blocking, so that a FIFO of that name cannot hold the run up.
  const UniqueFd fd(::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    // ENOTDIR means a part of the path is no folder, so the file cannot exist either; other
    // errors, such as EACCES, are reported with their text.
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return unreadable(errno);
  }
  struct stat s {};
  if (::fstat(fd.get(), &s) != 0) return unreadable(errno);
  // A folder opens for reading without error, so it is turned away here.
  if (!S_ISREG(s.st_mode)) return {HostFileRead::Status::kUnreadable, {}, "not a regular file"};
  if (static_cast<std::size_t>(s.st_size) > kMaxHostFileBytes) {
    return {HostFileRead::Status::kUnreadable, {}, "larger than 1 MiB"};
  }
  HostFileRead file{HostFileRead::Status::kRead, {}, {}};
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return unreadable(errno);
    if (n == 0) break;
    file.bytes.append(buffer, static_cast<std::size_t>(n));
    // The size from fstat may be out of date if the file grows, or 0 as in /proc, so the bytes
    // read are counted too.
    if (file.bytes.size() > kMaxHostFileBytes) {
      return {HostFileRead::Status::kUnreadable, {}, "larger than 1 MiB"};
    }
  }
  return file;
}

}  // namespace parrotly
