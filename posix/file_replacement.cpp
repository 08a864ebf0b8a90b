// SPDX-License-Identifier: MIT
#include "posix/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "posix/leftover_files.h"
#include "posix/posix_io.h"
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

// Gives an unnamed file the name `as` in the folder; false with errno set.
bool LinkUnnamed(int fd, int dir, const std::string& as) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), dir, as.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  // Without /proc; this one needs a privilege most runs do not have.
  return ::linkat(fd, "", dir, as.c_str(), AT_EMPTY_PATH) == 0;
}

}  // namespace

FileReplacement::FileReplacement(UniqueFd dir, UniqueFd file, std::string temporary)
    : dir_(std::move(dir)), file_(std::move(file)), temporary_(std::move(temporary)) {}

FileReplacement::~FileReplacement() {
  if (!temporary_.empty() && dir_.get() >= 0) ::unlinkat(dir_.get(), temporary_.c_str(), 0);
}

std::optional<FileReplacement> FileReplacement::Create(UniqueFd dir, mode_t mode, int& error) {
  RemoveLeftovers(dir.get());
  // An unnamed file is given its name through /proc; without /proc (a bare
  // chroot) it could never be linked in.
  if (::access("/proc/self/fd", X_OK) == 0) {
    UniqueFd file(::openat(dir.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (file.get() >= 0) return FileReplacement(std::move(dir), std::move(file), {});
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      error = errno;
      return std::nullopt;
    }
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = HiddenFileName(attempt);
    UniqueFd file(::openat(dir.get(), name.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode));
    if (file.get() >= 0) return FileReplacement(std::move(dir), std::move(file), std::move(name));
    if (errno != EEXIST) break;
  }
  error = errno;
  return std::nullopt;
}

int FileReplacement::Place(const std::string& name) {
  // The bytes reach the disk before the name does, so that a crash of the
  // machine cannot leave an empty file in place of the old one.
  if (const int error = Sync(file_.get()); error != 0) return error;
  const int dir = dir_.get();
  if (!temporary_.empty()) {
    if (::renameat(dir, temporary_.c_str(), dir, name.c_str()) != 0) return errno;
    temporary_.clear();
    return 0;
  }
  // No file of that name: the new one appears at once, whole.
  if (LinkUnnamed(file_.get(), dir, name)) return 0;
  if (errno != EEXIST) return errno;
  // One there to replace: a name of our own, then a rename over the old one.
  // Only a SIGKILL in the moment between the two leaves that name behind.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string own = HiddenFileName(attempt);
    if (LinkUnnamed(file_.get(), dir, own)) {
      if (::renameat(dir, own.c_str(), dir, name.c_str()) == 0) return 0;
      const int error = errno;
      ::unlinkat(dir, own.c_str(), 0);
      return error;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode) {
  return ReplaceFile(
      path, [&](int fd) { return WriteAll(fd, bytes) ? 0 : (errno == 0 ? EIO : errno); }, mode);
}

int ReplaceFile(const std::string& path, const std::function<int(int fd)>& write, mode_t mode) {
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return errno;
  int error = 0;
  std::optional<FileReplacement> file = FileReplacement::Create(std::move(dir), 0600, error);
  if (!file) return error;
  if (const int written = write(file->fd()); written != 0) return written;
  if (::fchmod(file->fd(), mode) != 0) return errno;
  return file->Place(name);
}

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
