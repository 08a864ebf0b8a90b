// SPDX-License-Identifier: MIT
#pragma once

// Writing a host file over one that is there, so that a failure on the way
// (a full disk, a file-size limit) never leaves the old text cut short.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "posix/unique_fd.h"

namespace parrotly {

// A new file in a folder that takes the place of a name there only once it
// is whole, so that a full disk, a file-size limit or a kill on the way leave
// the old file byte for byte. It is unnamed (O_TMPFILE) where the file system
// has such files, so even SIGKILL leaves nothing behind; else a hidden
// ".parrotly-PID-..." file (HiddenFileName), removed when the replacement is
// dropped. Create first removes the hidden files that runs killed while they
// wrote in the folder left there (RemoveLeftovers).
class FileReplacement {
 public:
  // The new file in dir, with the mode (less the umask); none, with errno in
  // error, when the folder takes no new file.
  static std::optional<FileReplacement> Create(UniqueFd dir, mode_t mode, int& error);
  FileReplacement(FileReplacement&&) noexcept = default;
  FileReplacement& operator=(FileReplacement&&) noexcept = default;
  ~FileReplacement();

  int fd() const { return file_.get(); }
  // Syncs the bytes, then puts the file in place of name in the folder: 0,
  // or the errno that kept it out (the old file is then as it was).
  int Place(const std::string& name);

 private:
  FileReplacement(UniqueFd dir, UniqueFd file, std::string temporary);
  UniqueFd dir_;
  UniqueFd file_;
  std::string temporary_;  // the hidden name, while there is one
};

// Replaces the file at path by one holding bytes, with the permission bits
// of mode, through a FileReplacement: 0, or the errno of the failure, when
// the old file is as it was. A path with no file yet gets a new one.
int ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode);

// The same with the bytes written as they are made: write puts them on the
// new file's descriptor and gives 0, or the errno of the failure.
int ReplaceFile(const std::string& path, const std::function<int(int fd)>& write, mode_t mode);

// What a write in place did to the file.
struct InPlaceWrite {
  enum class Outcome {
    kWritten,    // the file holds the new bytes
    kUntouched,  // refused before a byte changed (cannot open, no room)
    kPutBack,    // a write failed; the old bytes and times are back
    kCut,        // a write failed and the old bytes could not be put back
  };
  Outcome outcome = Outcome::kWritten;
  int error = 0;         // the errno of the failure
  std::string old_text;  // kCut: the bytes the file held, for the caller to keep
};

// Writes bytes over the regular file at path where it stands, for a folder
// that takes no new files. The old text is read first and kept in memory; the
// room a longer text needs is reserved (posix_fallocate) before a byte is
// changed, so a full disk or a file-size limit refuses the write untouched;
// where the room cannot be reserved (a file system without it, a shorter text
// on a copy-on-write one), a failed write is undone from the copy.
InPlaceWrite WriteInPlace(const std::string& path, std::string_view bytes);

}  // namespace parrotly
