#pragma once

// What the text-file channels need of a file system: DOS names looked up on
// the host's directories, and the block reads and writes of the channel
// buffers. A back end (posix/host_file_system.h) or a test implements it.

#include <cstddef>
#include <cstdint>
#include <span>

#include "console/dos_names.h"

namespace parrotly {

// An open host file, as the file system handed it out: a descriptor on POSIX,
// a handle's value on Windows, an index in memory. Wide enough for any of them.
using HostFile = std::intptr_t;

// Every operation raises the channel failure its cause calls for.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual char CurrentDrive() const = 0;
  virtual std::span<const DosDrive> Drives() const = 0;

  // Opens an existing file for reading at its first byte.
  virtual HostFile OpenInput(const DosPath& path) = 0;

  struct Output {
    HostFile file;
    bool existed;  // an existing file, left at its length until it is emptied
  };
  // Opens a file for writing; a file that is not there is created empty.
  virtual Output OpenOutput(const DosPath& path) = 0;

  // Up to bytes.size() bytes; 0 at the end of the file.
  virtual std::size_t Read(HostFile file, std::span<char> bytes) = 0;
  // The number of bytes the host took: fewer than given when the disk is full.
  virtual std::size_t Write(HostFile file, std::span<const char> bytes) = 0;
  // Cuts the file to length 0.
  virtual void Truncate(HostFile file) = 0;
  virtual void Close(HostFile file) = 0;
};

}  // namespace parrotly
