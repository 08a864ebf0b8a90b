#include "posix/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "posix/unique_fd.h"

namespace parrotly {

namespace {

// Writes bytes at offset; the count written, with error set when short.
std::size_t WriteAt(int fd, std::string_view bytes, off_t offset, int& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (put > 0) {
      done += static_cast<std::size_t>(put);
    } else if (put == 0) {
      error = ENOSPC;
      break;
    } else if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  return done;
}

bool ReadAllAt(int fd, std::string& bytes, int& error) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      return true;
    } else if (errno != EINTR) {
      error = errno;
      return false;
    }
  }
}

// The data reach the disk; a file system that cannot sync is not a failure.
int Sync(int fd) {
  if (::fdatasync(fd) == 0 || errno == EINVAL || errno == EROFS) return 0;
  return errno;
}

// The file's times as they were, where something moved them.
void PutTimesBack(int fd, const struct stat& was) {
  struct stat now {};
  if (::fstat(fd, &now) == 0 && now.st_mtim.tv_sec == was.st_mtim.tv_sec &&
      now.st_mtim.tv_nsec == was.st_mtim.tv_nsec) {
    return;
  }
  const timespec times[2] = {was.st_atim, was.st_mtim};
  ::futimens(fd, times);
}

}  // namespace

InPlaceWrite WriteInPlace(const std::string& path, std::string_view bytes) {
  using Outcome = InPlaceWrite::Outcome;
  UniqueFd file(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return {Outcome::kUntouched, errno, {}};
  const int fd = file.get();
  struct stat info {};
  if (::fstat(fd, &info) != 0) return {Outcome::kUntouched, errno, {}};
  if (!S_ISREG(info.st_mode)) return {Outcome::kUntouched, EINVAL, {}};
  std::string old;
  int error = 0;
  if (!ReadAllAt(fd, old, error)) return {Outcome::kUntouched, error, {}};
  if (old == bytes) return {};

  const auto old_size = static_cast<off_t>(old.size());
  const auto new_size = static_cast<off_t>(bytes.size());
  if (new_size > old_size) {
    // posix_fallocate gives its error as its value. A file system that cannot
    // reserve leaves it to the copy in memory.
    const int reserved = ::posix_fallocate(fd, 0, new_size);
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != ENOSYS && reserved != EINVAL) {
      // Any room it took before it failed is zeros past the old end.
      struct stat now {};
      if (::fstat(fd, &now) == 0 && now.st_size != old_size) {
        [[maybe_unused]] const int ignored = ::ftruncate(fd, old_size);
      }
      PutTimesBack(fd, info);
      return {Outcome::kUntouched, reserved, {}};
    }
  }

  const std::size_t written = WriteAt(fd, bytes, 0, error);
  bool cut = false;
  if (error == 0 && new_size < old_size) {
    if (::ftruncate(fd, new_size) != 0) {
      error = errno;
    } else {
      cut = true;
    }
  }
  if (error == 0) error = Sync(fd);
  if (error == 0) return {};

  // Undone from the copy: the bytes overwritten (all of them once the file
  // was cut to the new length), the old length, the old times.
  int undo_error = 0;
  const std::size_t changed = cut ? old.size() : std::min(written, old.size());
  const bool undone =
      WriteAt(fd, std::string_view(old).substr(0, changed), 0, undo_error) == changed &&
      ::ftruncate(fd, old_size) == 0 && Sync(fd) == 0;
  if (!undone) return {Outcome::kCut, error, std::move(old)};
  PutTimesBack(fd, info);
  return {Outcome::kPutBack, error, {}};
}

}  // namespace parrotly
