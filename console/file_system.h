// SPDX-License-Identifier: MIT
#pragma once

// What the text-file channels need of a file system: DOS names looked up on
// the host's directories, and the block reads and writes of the channel
// buffers. A back end (posix/host_file_system.h) or a test implements it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/dos_names.h"

namespace parrotly {

// An open host file, as the file system handed it out: a descriptor on POSIX,
// a handle's value on Windows, an index in memory. Wide enough for any of them.
using HostFile = std::intptr_t;

// Every operation raises the channel failure its cause calls for, or
// RunStopped when a stop request arrives while it works.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual char CurrentDrive() const = 0;
  virtual std::span<const DosDrive> Drives() const = 0;

  // Whether the directory holds an entry that `part` names as the host spells
  // it (letters a to z without regard to case): how a name the DOS rules
  // refuse is still found. A file system of DOS names alone has none.
  virtual bool HasHostEntry(char /*drive*/, std::span<const std::string> /*directory*/,
                            std::string_view /*part*/) {
    return false;
  }

  // Opens an existing file for reading at its first byte.
  virtual HostFile OpenInput(const DosPath& path) = 0;

  // Opens a file for writing. What is written takes the file's place only at
  // Close, whole; until then the old file (or no file) stays as it was, and
  // Discard keeps it so. A device or pipe is written where it is.
  virtual HostFile OpenOutput(const DosPath& path) = 0;

  // Up to bytes.size() bytes; 0 at the end of the file.
  virtual std::size_t Read(HostFile file, std::span<char> bytes) = 0;
  // The number of bytes the host took: fewer than given when the disk is full.
  virtual std::size_t Write(HostFile file, std::span<const char> bytes) = 0;
  // Input: closes the file. Output: puts what was written in the file's place
  // and closes it; when that fails the old file stays and the failure is
  // raised, the file closed all the same.
  virtual void Close(HostFile file) = 0;
  // Output only: closes the file and drops what was written.
  virtual void Discard(HostFile file) = 0;
};

}  // namespace parrotly
