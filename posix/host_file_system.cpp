#include "posix/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "console/failure.h"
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

// A refusal of the file at `name`, told apart by a lock another open holds.
int RefusalOf(int dir, const std::string& name, Access access) {
  UniqueFd probe(::openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (probe.get() >= 0 && LockedByOther(probe.get(), access)) return kPermissionDenied;
  return kPathFileAccessError;
}

int ReadWriteRefusal(int fd, Access access) {
  return LockedByOther(fd, access) ? kPermissionDenied : kPathFileAccessError;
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

// The host name of the entry of `dir` that the canonical part names.
std::optional<std::string> FindEntry(int dir, const std::string& part, Access access) {
  struct stat info {};
  if (::fstatat(dir, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return part;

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
    if (DosPartForm(name) == part) found = std::string(name);
  }
  ::closedir(entries);
  return found;
}

struct Located {
  UniqueFd dir;                      // the host directory that holds the file
  std::filesystem::path dir_path;    // the same directory's host path
  std::optional<std::string> entry;  // its entry there, if one matches
};

Located Locate(const std::filesystem::path& c_root, const DosPath& path, Access access) {
  if (path.drive != 'C') throw Failure(kPathNotFound);
  UniqueFd dir(::open(c_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) RaiseDirectoryError(errno, access);
  std::filesystem::path dir_path = c_root;
  for (std::size_t i = 0; i + 1 < path.parts.size(); ++i) {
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

std::string LowerCase(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return s;
}

void ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

std::optional<std::vector<std::string>> DosSpelling(const std::filesystem::path& c_root,
                                                    const std::filesystem::path& directory) {
  const auto relative = directory.lexically_relative(c_root);
  if (relative.empty()) return std::nullopt;
  std::vector<std::string> parts;
  for (const auto& host_part : relative) {
    if (host_part == ".") continue;
    auto form = DosPartForm(host_part.native());
    if (host_part == ".." || !form) return std::nullopt;
    parts.push_back(std::move(*form));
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
                               const std::filesystem::path& current_directory)
    : c_root_(Canonical(c_root)) {
  drives_.push_back({'C', DosSpelling(c_root_, Canonical(current_directory))});
}

std::filesystem::path HostFileSystem::HostPathOf(const DosPath& path) const {
  const Located located = Locate(c_root_, path, Access::kOutput);
  return located.dir_path / (located.entry ? *located.entry : LowerCase(path.parts.back()));
}

HostFile HostFileSystem::OpenInput(const DosPath& path) {
  const Located located = Locate(c_root_, path, Access::kInput);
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
  if (LockedByOther(file.get(), Access::kInput)) throw Failure(kPermissionDenied);
  return file.release();
}

FileSystem::Output HostFileSystem::OpenOutput(const DosPath& path) {
  const Located located = Locate(c_root_, path, Access::kOutput);
  const int dir = located.dir.get();

  if (!located.entry) {
    const std::string name = LowerCase(path.parts.back());
    const int file =
        ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (file >= 0) return {file, false};
    switch (errno) {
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

  const std::string& name = *located.entry;
  // O_CREAT so that a symbolic link to a missing file is followed as the host does.
  UniqueFd file(
      ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
  if (file.get() < 0) {
    switch (errno) {
      case EISDIR:
        throw Failure(kPathFileAccessError);
      case EACCES:
      case EPERM:
      case EROFS:
        throw Failure(RefusalOf(dir, name, Access::kOutput));
      case ETXTBSY:
        throw Failure(kPermissionDenied);
      case ENOENT:
      case ENOTDIR:
        throw Failure(kPathNotFound);
      default:
        throw Failure(kTooManyFiles);
    }
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) throw Failure(kTooManyFiles);
  if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) {
    throw Failure(ReadWriteRefusal(file.get(), Access::kOutput));
  }
  ClearNonBlocking(file.get());
  if (LockedByOther(file.get(), Access::kOutput)) throw Failure(kPermissionDenied);
  return {file.release(), true};
}

std::size_t HostFileSystem::Read(HostFile file, std::span<char> bytes) {
  const int fd = Descriptor(file);
  while (true) {
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw Failure(ReadWriteRefusal(fd, Access::kInput));
  }
}

std::size_t HostFileSystem::Write(HostFile file, std::span<const char> bytes) {
  const int fd = Descriptor(file);
  while (true) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put >= 0) return static_cast<std::size_t>(put);
    switch (errno) {
      case EINTR:
        continue;
      case ENOSPC:
      case EDQUOT:
      case EFBIG:
        return 0;
      default:
        throw Failure(ReadWriteRefusal(fd, Access::kOutput));
    }
  }
}

void HostFileSystem::Truncate(HostFile file) {
  const int fd = Descriptor(file);
  struct stat info {};
  // Devices and pipes have no length to cut.
  if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) return;
  if (::ftruncate(fd, 0) != 0) throw Failure(ReadWriteRefusal(fd, Access::kOutput));
}

void HostFileSystem::Close(HostFile file) {
  ::close(Descriptor(file));
}

}  // namespace parrotly
