// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/file_system.h"
#include "posix/file_replacement.h"
#include "posix/unique_fd.h"

namespace parrotly {

// The host's own file system as drive C:.
//
// C:\ is c_root and C:'s current directory is current_directory, which lies
// inside c_root. No other drive exists.
//
// Names: each canonical part is looked up in its host directory. A host entry
// matches when its own name, put into the same canonical form, equals the part;
// a part kept as the host spells it (a hidden folder, first.m.last) matches
// the entry whose name upper-cased equals it. An entry with exactly the part's
// bytes wins, otherwise the first match in byte order of the host names. Host
// names with characters no DOS name may hold never match.
// Symbolic links are followed, except the reply's own name (below).
//
// The current directory is the spelling of each host directory from c_root
// down to current_directory (HostPartSpelling). When one of them has none, or
// current_directory is not inside c_root, C: has no readable current
// directory: relative names raise "Device unavailable" and absolute ones work
// as ever. A relative name is looked up from c_root through the current
// directory's spelling, exactly as its absolute spelling would be; that
// spelling leads to the current directory itself, never to a sibling of the
// same DOS form or another case.
//
// Output never touches the old file until the whole new one is written: it
// goes to a new file in the same directory (a FileReplacement, which also
// removes what killed runs left there), which Close syncs and then links or
// renames into the old one's place. A file that matches nothing gets its part
// in lower case, mode 0666 less the umask; a replaced file's permission bits (and owner,
// where the process may set it) are kept. A symbolic link of that name is
// replaced by the file, never followed. A device or pipe is written where it
// is, opened and written without waiting (a stop request ends a write that a
// stalled reader holds up) and never cut. Directories are never created.
// Discard, a failed Close and the destructor leave the old file as it was.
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
// host; the check is made on every open that succeeds. A flock lock can only
// be seen by trying to take one, so another run's look holds the file for a
// moment: a lock found is looked at again every kLockStep until it has gone,
// for up to kLockPatience (a look takes microseconds; a second is ample on a
// busy machine and short for a user whose file another program really holds),
// and stop requests are heard in between.

//
// Host errors: a missing or non-directory part of the path gives "Path not
// found"; EACCES, EPERM, EROFS, directories, and for input anything but a
// regular file (a device or pipe need never end) "Path/File access error"; a
// file the write takes fewer bytes of, or ENOSPC, EDQUOT, EFBIG, "Disk full";
// no room for a new entry (ENOSPC, EDQUOT, EMLINK) and EMFILE, ENFILE
// "Too many files" for output; everything else "File not found" for input and
// "Too many files" for output; a reply that cannot be put in place "Disk full"
// (ENOSPC, EDQUOT) or "Path/File access error". Errors of the final close are
// not reported: the reply is in place by then.
//
// Stop requests: before every block read and written, and before a reply is
// put in place, stop_requested is asked; when it says so, RunStopped is
// raised (and the reply dropped), so that a stop ends even a huge read. It
// may raise RunStopped itself, for a reason of its own (a break).
inline constexpr std::chrono::milliseconds kLockPatience{1000};
inline constexpr std::chrono::milliseconds kLockStep{10};

// Lets the time pass between two looks at a lock: the host sleeps (the
// default), a test moves its own time on.
using LockPause = std::function<void(std::chrono::milliseconds)>;

class HostFileSystem : public FileSystem {
 public:
  HostFileSystem(const std::filesystem::path& c_root,
                 const std::filesystem::path& current_directory,
                 std::function<bool()> stop_requested = {}, LockPause lock_pause = {});
  ~HostFileSystem() override;
  HostFileSystem(const HostFileSystem&) = delete;
  HostFileSystem& operator=(const HostFileSystem&) = delete;

  char CurrentDrive() const override { return 'C'; }
  std::span<const DosDrive> Drives() const override { return drives_; }

  // The host file a resolved name opens for output: the matching entry, or
  // the lower-case name a new file gets. Raises what the open would for a
  // missing directory.
  std::filesystem::path HostPathOf(const DosPath& path) const;

  bool HasHostEntry(char drive, std::span<const std::string> directory,
                    std::string_view part) override;
  HostFile OpenInput(const DosPath& path) override;
  HostFile OpenOutput(const DosPath& path) override;
  std::size_t Read(HostFile file, std::span<char> bytes) override;
  std::size_t Write(HostFile file, std::span<const char> bytes) override;
  void Close(HostFile file) override;
  void Discard(HostFile file) override;

 private:
  // An output until it is closed or discarded.
  struct Output {
    int fd = -1;                                 // what the handle is
    std::optional<FileReplacement> replacement;  // the new file, to be put in place
    UniqueFd in_place;                           // or a device or pipe, written where it is
    std::string name;                            // the entry the file goes to
  };

  void CheckStop() const;
  // A conflicting lock held through another open, waited for a moment.
  bool Locked(int fd, bool for_output) const;

  std::filesystem::path c_root_;
  std::vector<DosDrive> drives_;
  // The directories from c_root_ down to the current one, as C: spells them
  // and as the host names them; empty when C: has no current directory.
  std::vector<std::string> current_spelling_;
  std::vector<std::string> current_host_names_;
  std::function<bool()> stop_requested_;
  LockPause lock_pause_;
  std::vector<Output>::iterator FindOutput(int fd);

  // A run has one at a time: a plain list, no tree of them.
  std::vector<Output> outputs_;
};

}  // namespace parrotly
