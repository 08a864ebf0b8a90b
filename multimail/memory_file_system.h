#pragma once

// Work files held in memory: drive C: alone, its current directory the root,
// each file its bytes under its full DOS name. The MultiMail front end runs
// the reply writer on it, so no temporary directory and no DOS names on the
// host are needed.

#include <map>
#include <string>
#include <vector>

#include "console/file_system.h"

namespace parrotly::multimail {

class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();

  char CurrentDrive() const override { return 'C'; }
  std::span<const DosDrive> Drives() const override { return drives_; }
  HostFile OpenInput(const DosPath& path) override;
  HostFile OpenOutput(const DosPath& path) override;
  std::size_t Read(HostFile file, std::span<char> bytes) override;
  std::size_t Write(HostFile file, std::span<const char> bytes) override;
  void Close(HostFile file) override;
  void Discard(HostFile file) override;

  // The bytes of a file by its full DOS name ("C:\REPLY.TXT"); empty when
  // there is none.
  std::string Contents(const std::string& full_name) const;

 private:
  struct Open {
    std::string name;
    std::size_t position = 0;  // input
    bool output = false;
    std::string written;  // output: the file's bytes once it is closed
  };
  Open& OpenFile(HostFile file);

  std::vector<DosDrive> drives_;
  std::map<std::string, std::string> files_;
  std::vector<Open> open_;
};

}  // namespace parrotly::multimail
