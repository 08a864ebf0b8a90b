#pragma once

#include <filesystem>
#include <span>
#include <vector>

#include "console/file_system.h"

namespace parrotly {

// The host's own file system as drive C:.
//
// C:\ is c_root and C:'s current directory is current_directory, which lies
// inside c_root. No other drive exists.
//
// Names: each canonical part is looked up in its host directory. A host entry
// matches when its own name, put into the same canonical form, equals the part;
// an entry with exactly the part's bytes wins, otherwise the first match in
// byte order of the host names. Host names no DOS name can spell never match.
// A file that matches nothing and is opened for output is created under its
// part in lower case, mode 0666 less the umask; directories are never created.
// Symbolic links are followed.
//
// The current directory is the canonical form of each host directory from
// c_root down to current_directory. When one of them has no DOS spelling, or
// current_directory is not inside c_root, C: has no readable current
// directory: relative names raise "Device unavailable" and absolute ones work
// as ever. A relative name is looked up from c_root through the current
// directory's DOS spelling, exactly as its absolute spelling would be.
//
// Read-only: a file without its owner's write bit is refused for output
// ("Path/File access error") even when the process could write it (root), as
// a DOS read-only file is.
//
// Locks: a file counts as locked by another program ("Permission denied")
// when the host refuses to write it because it is a running program
// (ETXTBSY), or when a lock that conflicts with the access asked is held on it
// through another open of the file: an fcntl record lock (traditional or open
// file description) or a flock lock. Input conflicts with a write or exclusive
// lock, output with any lock. A refused open, read or write is reported as
// "Permission denied" when such a lock is found, else "Path/File access error".
// Linux has no mandatory locks, so a locked file can still be opened on the
// host; the check is made on every open that succeeds.
//
// Host errors: a missing or non-directory part of the path gives "Path not
// found"; EACCES, EPERM, EROFS, directories, and for input anything but a
// regular file (a device or pipe need never end) "Path/File access error"; a
// file the write takes fewer bytes of, or ENOSPC, EDQUOT, EFBIG, "Disk full";
// no room for a new entry (ENOSPC, EDQUOT, EMLINK) and EMFILE, ENFILE
// "Too many files" for output; everything else "File not found" for input and
// "Too many files" for output. Devices and pipes are opened for output
// without waiting and are never cut to length 0. Errors of the final close are not reported:
// the bytes have been written by then.
class HostFileSystem : public FileSystem {
 public:
  HostFileSystem(const std::filesystem::path& c_root,
                 const std::filesystem::path& current_directory);

  char CurrentDrive() const override { return 'C'; }
  std::span<const DosDrive> Drives() const override { return drives_; }

  // The host file a resolved name opens for output: the matching entry, or
  // the lower-case name a new file gets. Raises what the open would for a
  // missing directory.
  std::filesystem::path HostPathOf(const DosPath& path) const;

  HostFile OpenInput(const DosPath& path) override;
  Output OpenOutput(const DosPath& path) override;
  std::size_t Read(HostFile file, std::span<char> bytes) override;
  std::size_t Write(HostFile file, std::span<const char> bytes) override;
  void Truncate(HostFile file) override;
  void Close(HostFile file) override;

 private:
  std::filesystem::path c_root_;
  std::vector<DosDrive> drives_;
};

}  // namespace parrotly
