// SPDX-License-Identifier: MIT
#pragma once

// A fresh folder for one test, removed with everything in it at the end.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace parrotly::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes a file below the folder (its directories made as needed).
  std::filesystem::path Write(const std::filesystem::path& relative, std::string_view bytes) const;
  // The whole content of a file below the folder.
  std::string Read(const std::filesystem::path& relative) const;
  std::filesystem::path MakeDirectory(const std::filesystem::path& relative) const;
  // The names in a folder below it (itself by default), sorted: what a run
  // left behind, hidden files included.
  std::vector<std::string> Entries(const std::filesystem::path& relative = {}) const;
  // A copy of a built program in relative (made as needed), open to every
  // user: a run as another user may not reach the build, which lies in the
  // checkout, and a checkout may sit below a folder only its owner enters.
  std::filesystem::path CopyProgram(const std::filesystem::path& program,
                                    const std::filesystem::path& relative = "bin") const;

 private:
  std::filesystem::path path_;
};

}  // namespace parrotly::testing
