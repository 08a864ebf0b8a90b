#pragma once

// Writing a host file over one that is there, so that a failure on the way
// (a full disk, a file-size limit) never leaves the old text cut short.

#include <string>
#include <string_view>

namespace parrotly {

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
