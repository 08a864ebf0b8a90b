// SPDX-License-Identifier: MIT
#include "posix/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <system_error>
#include <utility>

#include "console/failure.h"
#include "console/string_rules.h"
#include "posix/file_replacement.h"
#include "posix/unique_fd.h"

namespace parrotly {

namespace {

enum class Access { kInput, kOutput };

// "Any other failure" of an open.
int OtherFailure(Access access) {
  return access == Access::kInput ? kFileNotFound : kTooManyFiles;
}

// A lock that conflicts with the access asked, held through another open of
// the file (by another program, or another open in this one).
bool LockedByOther(int fd, Access access) {
  struct flock record {};
  record.l_type = access == Access::kInput ? F_RDLCK : F_WRLCK;
  record.l_whence = SEEK_SET;
  int got = ::fcntl(fd, F_OFD_GETLK, &record);
  if (got != 0) {
    record = {};
    record.l_type = access == Access::kInput ? F_RDLCK : F_WRLCK;
    record.l_whence = SEEK_SET;
    got = ::fcntl(fd, F_GETLK, &record);
  }
  if (got == 0 && record.l_type != F_UNLCK) return true;

  if (::flock(fd, (access == Access::kInput ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
    return errno == EWOULDBLOCK;
  }
  ::flock(fd, LOCK_UN);
  return false;
}

// LockedByOther, with a lock held for a moment waited for (HostFileSystem::Locked).
using LockLook = std::function<bool(int fd, Access access)>;

// A refusal of the file at `name`, told apart by a lock another open holds.
int RefusalOf(int dir, const std::string& name, Access access, const LockLook& locked) {
  UniqueFd probe(::openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (probe.get() >= 0 && locked(probe.get(), access)) return kPermissionDenied;
  return kPathFileAccessError;
}

// Where a directory of the path could not be opened.
[[noreturn]] void RaiseDirectoryError(int error, Access access) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      throw Failure(kPathNotFound);
    case EACCES:
    case EPERM:
      throw Failure(kPathFileAccessError);
    default:
      throw Failure(OtherFailure(access));
  }
}

// The host name of the entry of `dir` that the part names: by its DOS form,
// or for a part kept as the host spells it, by the name upper-cased.
std::optional<std::string> FindEntry(int dir, const std::string& part, Access access) {
  struct stat info {};
  if (::fstatat(dir, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return part;
  const bool host_spelled = IsHostSpelledPart(part);

  const int listing = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) RaiseDirectoryError(errno, access);
  DIR* entries = ::fdopendir(listing);
  if (entries == nullptr) {
    const int error = errno;
    ::close(listing);
    RaiseDirectoryError(error, access);
  }
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (found && name.compare(*found) >= 0) continue;
    if (host_spelled ? UpperCase(name) == part : DosPartForm(name) == part) {
      found = std::string(name);
    }
  }
  ::closedir(entries);
  return found;
}

struct Located {
  UniqueFd dir;                      // the host directory that holds the file
  std::filesystem::path dir_path;    // the same directory's host path
  std::optional<std::string> entry;  // its entry there, if one matches
};

// current_spelling and current_host_names: the directories from c_root down
// to the current one, as C: spells each and as the host names it.
Located Locate(const std::filesystem::path& c_root, std::span<const std::string> current_spelling,
               std::span<const std::string> current_host_names, const DosPath& path,
               Access access) {
  if (path.drive != 'C') throw Failure(kPathNotFound);
  // The current directory's own spelling leads to it, not to a sibling of the
  // same DOS form or another case that the lookup would find first; the
  // directories of that chain are opened as one path.
  std::size_t chain = 0;
  while (chain + 1 < path.parts.size() && chain < current_spelling.size() &&
         current_spelling[chain] == path.parts[chain]) {
    ++chain;
  }
  std::filesystem::path dir_path = c_root;
  for (std::size_t i = 0; i < chain; ++i) dir_path /= current_host_names[i];
  UniqueFd dir(::open(dir_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) RaiseDirectoryError(errno, access);
  for (std::size_t i = chain; i + 1 < path.parts.size(); ++i) {
    const auto name = FindEntry(dir.get(), path.parts[i], access);
    if (!name) throw Failure(kPathNotFound);
    UniqueFd next(::openat(dir.get(), name->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (next.get() < 0) RaiseDirectoryError(errno, access);
    dir = std::move(next);
    dir_path /= *name;
  }
  auto entry = FindEntry(dir.get(), path.parts.back(), access);
  return {std::move(dir), std::move(dir_path), std::move(entry)};
}

// The handles this file system hands out are its descriptors.
int Descriptor(HostFile handle) {
  return static_cast<int>(handle);
}

void ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// The DOS spelling of each directory from c_root down to `directory`, and
// (in host_names) its host name.
std::optional<std::vector<std::string>> DosSpelling(const std::filesystem::path& c_root,
                                                    const std::filesystem::path& directory,
                                                    std::vector<std::string>& host_names) {
  const auto relative = directory.lexically_relative(c_root);
  if (relative.empty()) return std::nullopt;
  std::vector<std::string> parts;
  for (const auto& host_part : relative) {
    if (host_part == ".") continue;
    auto form = HostPartSpelling(host_part.native());
    if (host_part == ".." || !form) {
      host_names.clear();
      return std::nullopt;
    }
    parts.push_back(std::move(*form));
    host_names.push_back(host_part.native());
  }
  return parts;
}

std::filesystem::path Canonical(const std::filesystem::path& p) {
  std::error_code error;
  auto canonical = std::filesystem::weakly_canonical(p, error);
  return error ? p.lexically_normal() : canonical;
}

}  // namespace

HostFileSystem::HostFileSystem(const std::filesystem::path& c_root,
                               const std::filesystem::path& current_directory,
                               std::function<bool()> stop_requested, LockPause lock_pause)
    : c_root_(Canonical(c_root)),
      stop_requested_(std::move(stop_requested)),
      lock_pause_(std::move(lock_pause)) {
  if (!lock_pause_) {
    lock_pause_ = [](std::chrono::milliseconds time) {
      ::poll(nullptr, 0, static_cast<int>(time.count()));
    };
  }
  drives_.push_back({'C', DosSpelling(c_root_, Canonical(current_directory), current_host_names_)});
  if (drives_.front().current_directory) current_spelling_ = *drives_.front().current_directory;
}

std::filesystem::path HostFileSystem::HostPathOf(const DosPath& path) const {
  const Located located =
      Locate(c_root_, current_spelling_, current_host_names_, path, Access::kOutput);
  return located.dir_path / (located.entry ? *located.entry : LowerCase(path.parts.back()));
}

HostFileSystem::~HostFileSystem() {
  while (!outputs_.empty()) HostFileSystem::Discard(outputs_.back().fd);
}

void HostFileSystem::CheckStop() const {
  if (stop_requested_ && stop_requested_()) throw RunStopped{RunStopped::Why::kHangUp};
}

bool HostFileSystem::Locked(int fd, bool for_output) const {
  const Access access = for_output ? Access::kOutput : Access::kInput;
  std::chrono::milliseconds waited{0};
  while (LockedByOther(fd, access)) {
    if (waited >= kLockPatience) return true;
    CheckStop();
    lock_pause_(kLockStep);
    waited += kLockStep;
  }
  return false;
}

bool HostFileSystem::HasHostEntry(char drive, std::span<const std::string> directory,
                                  std::string_view part) {
  if (drive != 'C') return false;
  DosPath path;
  path.parts.assign(directory.begin(), directory.end());
  path.parts.emplace_back(part);
  try {
    return Locate(c_root_, current_spelling_, current_host_names_, path, Access::kInput)
        .entry.has_value();
  } catch (const Failure&) {
    return false;  // no such directory: no such entry
  }
}

HostFile HostFileSystem::OpenInput(const DosPath& path) {
  const Located located =
      Locate(c_root_, current_spelling_, current_host_names_, path, Access::kInput);
  if (!located.entry) throw Failure(kFileNotFound);
  UniqueFd file(::openat(located.dir.get(), located.entry->c_str(),
                         O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    switch (errno) {
      case EACCES:
      case EPERM:
        throw Failure(kPathFileAccessError);
      case ENOTDIR:
        throw Failure(kPathNotFound);
      default:
        throw Failure(kFileNotFound);
    }
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) throw Failure(kFileNotFound);
  // Only a regular file is sure to end: a device such as /dev/zero or a pipe
  // that never closes would keep a reading stage busy for ever, deaf to keys
  // and signals. Such names are refused as a directory is.
  if (!S_ISREG(info.st_mode)) throw Failure(kPathFileAccessError);
  ClearNonBlocking(file.get());
  if (Locked(file.get(), false)) throw Failure(kPermissionDenied);
  return file.release();
}

namespace {

[[noreturn]] void RaiseCreateError(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EMLINK:
    case EMFILE:
    case ENFILE:
    case ENOMEM:
      throw Failure(kTooManyFiles);
    case ENOENT:
    case ENOTDIR:
      throw Failure(kPathNotFound);
    default:
      throw Failure(kPathFileAccessError);
  }
}

// The checks an existing regular file passes before it may be replaced: the
// host would let it be written, it is not read-only, nobody holds a lock on it.
void CheckReplaceable(int dir, const std::string& name, const LockLook& locked) {
  UniqueFd probe(
      ::openat(dir, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (probe.get() < 0) {
    switch (errno) {
      case EACCES:
      case EPERM:
      case EROFS:
        throw Failure(RefusalOf(dir, name, Access::kOutput, locked));
      case ETXTBSY:
        throw Failure(kPermissionDenied);
      case ENOENT:
      case ENOTDIR:
        throw Failure(kPathNotFound);
      case ELOOP:  // it turned into a link on the way
        throw Failure(kPathFileAccessError);
      default:
        throw Failure(kTooManyFiles);
    }
  }
  struct stat info {};
  if (::fstat(probe.get(), &info) != 0) throw Failure(kTooManyFiles);
  if ((info.st_mode & S_IWUSR) == 0) {
    throw Failure(locked(probe.get(), Access::kOutput) ? kPermissionDenied : kPathFileAccessError);
  }
  if (locked(probe.get(), Access::kOutput)) throw Failure(kPermissionDenied);
}

int PlacingFailure(int error) {
  return error == ENOSPC || error == EDQUOT ? kDiskFull : kPathFileAccessError;
}

}  // namespace

HostFile HostFileSystem::OpenOutput(const DosPath& path) {
  const LockLook locked = [this](int fd, Access access) {
    return Locked(fd, access == Access::kOutput);
  };
  Located located = Locate(c_root_, current_spelling_, current_host_names_, path, Access::kOutput);
  const int dir = located.dir.get();
  Output output;
  std::optional<struct stat> old;

  if (located.entry) {
    output.name = *located.entry;
    struct stat entry {};
    if (::fstatat(dir, output.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      RaiseCreateError(errno);
    }
    if (S_ISDIR(entry.st_mode)) throw Failure(kPathFileAccessError);
    if (!S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode)) {
      // A device or pipe cannot be replaced: it is written where it is.
      UniqueFd file(::openat(dir, output.name.c_str(),
                             O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
      if (file.get() < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS) {
          throw Failure(RefusalOf(dir, output.name, Access::kOutput, locked));
        }
        throw Failure(kTooManyFiles);
      }
      // Left without waiting: see Write.
      if (Locked(file.get(), true)) throw Failure(kPermissionDenied);
      const int fd = file.get();
      output.fd = fd;
      output.in_place = std::move(file);
      outputs_.push_back(std::move(output));
      return fd;
    }
    // A symbolic link is replaced itself, never followed: a packet could
    // have planted it to have the reply written anywhere.
    if (S_ISREG(entry.st_mode)) {
      CheckReplaceable(dir, output.name, locked);
      old = entry;
    }
  } else {
    output.name = LowerCase(path.parts.back());
  }

  int error = 0;
  std::optional<FileReplacement> replacement =
      FileReplacement::Create(std::move(located.dir), 0666, error);
  if (!replacement) RaiseCreateError(error);
  const int fd = replacement->fd();
  if (old) {
    // The reply keeps the old file's permission bits (not its set-id bits),
    // and its owner where this process may give it one.
    ::fchmod(fd, old->st_mode & 0777);
    if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd, old->st_uid, old->st_gid);
    }
  }
  output.fd = fd;
  output.replacement = std::move(replacement);
  outputs_.push_back(std::move(output));
  return fd;
}

std::size_t HostFileSystem::Read(HostFile file, std::span<char> bytes) {
  CheckStop();
  const int fd = Descriptor(file);
  while (true) {
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw Failure(Locked(fd, false) ? kPermissionDenied : kPathFileAccessError);
  }
}

std::size_t HostFileSystem::Write(HostFile file, std::span<const char> bytes) {
  const int fd = Descriptor(file);
  std::size_t done = 0;
  // A device or pipe is written without waiting: one whose reader stalls takes
  // part of a block, or nothing, and a stop request is heard in between.
  while (done < bytes.size()) {
    CheckStop();
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
      continue;
    }
    if (put == 0) break;
    switch (errno) {
      case EINTR:
        continue;
      case EAGAIN: {
        pollfd ready{fd, POLLOUT, 0};
        ::poll(&ready, 1, 50);
        continue;
      }
      case ENOSPC:
      case EDQUOT:
      case EFBIG:  // a file-size limit; SIGXFSZ is ignored by the platform
        return done;
      default:
        throw Failure(Locked(fd, true) ? kPermissionDenied : kPathFileAccessError);
    }
  }
  return done;
}

void HostFileSystem::Close(HostFile file) {
  const int fd = Descriptor(file);
  const auto found = FindOutput(fd);
  if (found == outputs_.end()) {
    ::close(fd);
    return;
  }
  if (!found->replacement) {
    outputs_.erase(found);  // nothing to put anywhere: the bytes are written
    return;
  }
  try {
    CheckStop();
    if (const int error = found->replacement->Place(found->name); error != 0) {
      throw Failure(PlacingFailure(error));
    }
  } catch (...) {
    Discard(file);
    throw;
  }
  // Errors of the final close are not reported: the reply is in place by then.
  outputs_.erase(found);
}

std::vector<HostFileSystem::Output>::iterator HostFileSystem::FindOutput(int fd) {
  return std::find_if(outputs_.begin(), outputs_.end(),
                      [fd](const Output& output) { return output.fd == fd; });
}

void HostFileSystem::Discard(HostFile file) {
  const int fd = Descriptor(file);
  const auto found = FindOutput(fd);
  if (found != outputs_.end()) {
    outputs_.erase(found);  // closes it, and drops a hidden new file
  } else {
    ::close(fd);
  }
}

}  // namespace parrotly
