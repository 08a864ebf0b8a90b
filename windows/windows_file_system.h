// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/file_system.h"

namespace parrotly {

// DOS names on the Windows file system.
//
// The drives are the system's drive letters, each with its own current
// directory (the process's for the current drive, the one the command
// interpreter keeps for each other drive). A current directory is spelt by
// the system's own 8.3 names; one that has none, or a current directory on a
// network share without a letter, leaves that drive without a readable
// current directory, so relative names raise "Device unavailable".
//
// A resolved name is handed to the system as it stands: the system matches
// it without regard to case and through the 8.3 names it keeps for long
// ones. A file opened for output that is not there is created under its last
// part in lower case, as the POSIX back end does; a file that is there in
// any case is replaced. Directories are never created.
//
// Output goes to a new hidden file in the same folder, which Close flushes and
// moves over the old file (MoveFileEx, replacing it), giving it the old file's
// hidden and system attributes; until then, and after a failure or Discard,
// the old file stays as it was. A device (NUL, a printer) is written where it
// is and never cut. A part the DOS dot rules refuse is found when the folder
// has an entry of that name.
//
// Failures from the system's errors: a missing directory, drive or share
// "Path not found"; a sharing or lock violation "Permission denied"; access
// refused (a read-only file, a directory, a device for input)
// "Path/File access error"; a full disk on create "Too many files", on write
// "Disk full"; anything else "File not found" for input and "Too many files"
// for output.
class WindowsFileSystem : public FileSystem {
 public:
  // The system's drives.
  WindowsFileSystem();
  // One drive C: whose root is the host folder c_root and whose current
  // directory is current_directory inside it: the tests' own drive.
  WindowsFileSystem(const std::filesystem::path& c_root,
                    const std::filesystem::path& current_directory);

  char CurrentDrive() const override { return current_drive_; }
  std::span<const DosDrive> Drives() const override { return drives_; }

  ~WindowsFileSystem() override;
  WindowsFileSystem(const WindowsFileSystem&) = delete;
  WindowsFileSystem& operator=(const WindowsFileSystem&) = delete;

  bool HasHostEntry(char drive, std::span<const std::string> directory,
                    std::string_view part) override;
  HostFile OpenInput(const DosPath& path) override;
  HostFile OpenOutput(const DosPath& path) override;
  std::size_t Read(HostFile file, std::span<char> bytes) override;
  std::size_t Write(HostFile file, std::span<const char> bytes) override;
  void Close(HostFile file) override;
  void Discard(HostFile file) override;

  // The host name a resolved DOS name is opened under; the system finds the
  // file there in whatever case it has, or through its 8.3 name.
  std::filesystem::path HostPathOf(const DosPath& path) const;

 private:
  // A drive that does not exist has no path: "Path not found".
  void RequireDrive(const DosPath& path) const;

  // A new file until it is closed or discarded; none for a device.
  struct Output {
    HostFile file = 0;
    std::wstring temporary;        // the new file
    std::wstring name;             // where it goes
    std::uint32_t attributes = 0;  // once in place: the old file's, or plain
  };
  std::vector<Output>::iterator FindOutput(HostFile file);

  std::optional<std::wstring> c_root_;  // the tests' drive; none: the system's drives
  std::vector<Output> outputs_;
  unsigned temporaries_made_ = 0;  // numbers the new files' names
  char current_drive_ = 'C';
  std::vector<DosDrive> drives_;
};

}  // namespace parrotly
