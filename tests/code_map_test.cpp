// SPDX-License-Identifier: MIT
// The README's code map against the source tree: every source file is named
// there, and every file named there is still in the tree.

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace parrotly::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = PARROTLY_SOURCE_DIR;

// What the map must name: the code, the scripts, the CMake modules and the
// manual pages. Each folder's CMakeLists.txt is covered by the map's opening
// words, and a folder named with its slash (`debian/`) is covered whole.
bool IsSourceFile(const fs::path& relative) {
  const std::string extension = relative.extension().string();
  if (relative.filename() == "CMakeLists.txt") return false;
  for (const char* kind : {".cpp", ".h", ".sh", ".cmake", ".1", ".5"}) {
    if (extension == kind) return true;
  }
  // A script without an extension (.ci/run).
  const fs::file_status status = fs::status(kSource / relative);
  return extension.empty() && fs::is_regular_file(status) &&
         (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
}

std::vector<std::string> SourceFiles() {
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(kSource); it != fs::end(it); ++it) {
    const fs::path relative = fs::relative(it->path(), kSource);
    const std::string first = relative.begin()->string();
    if (it->is_directory() && (first == "build" || first == ".git" || relative == "fuzz/corpus")) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && IsSourceFile(relative)) files.push_back(relative.generic_string());
  }
  return files;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names of the map, as the tree has them: a bullet's names under a
// heading of a folder ("`console/`, the pure model:") are in that folder
// unless the name is one from the root; `.cpp` after `x.h` is x.cpp.
struct CodeMap {
  std::set<std::string> names;    // files, folders (with their slash), patterns
  std::vector<std::string> gone;  // names of files the tree does not have
};

CodeMap ReadCodeMap() {
  const std::string readme = ReadFile(kSource / "README.md");
  const auto start = readme.find("\n### Code map\n");
  EXPECT_NE(start, std::string::npos) << "README.md has no code map";
  if (start == std::string::npos) return {};
  const auto end = readme.find("\n### ", start + 1);
  const std::string section = readme.substr(start, end == std::string::npos ? end : end - start);

  static const std::regex kFolderHeading("^`([^`]+/)`, .*:$");
  static const std::regex kName("`([^` ]+)`");
  CodeMap map;
  std::string folder;
  std::size_t from = 0;
  while (from < section.size()) {
    auto to = section.find('\n', from);
    if (to == std::string::npos) to = section.size();
    const std::string line = section.substr(from, to - from);
    from = to + 1;
    std::smatch match;
    if (std::regex_match(line, match, kFolderHeading)) {
      folder = match[1];
      continue;
    }
    if (!line.starts_with("- ")) {
      if (line.ends_with(":")) folder.clear();  // "Around the code:"
      continue;
    }
    std::string last;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), kName);
         it != std::sregex_iterator(); ++it) {
      std::string name = (*it)[1];
      if (name == "NAME_test.cpp") continue;  // the rule for the tests of a file, below
      if ((name == ".cpp" || name == ".h") && !last.empty()) {
        name = fs::path(last).replace_extension(name).generic_string();
      } else {
        // A path, or a file of a kind the map must name; other words in
        // backquotes (`Clock`, `PERCH.QWK`) are not files of the tree.
        if (name.find('/') == std::string::npos && !IsSourceFile(name)) continue;
        const bool from_root = fs::exists(kSource / name) || name.find('*') != std::string::npos;
        if (!from_root && !folder.empty()) name = folder + name;
      }
      if (name.find('*') == std::string::npos && !fs::exists(kSource / name)) {
        map.gone.push_back(name);
        continue;
      }
      map.names.insert(name);
      last = name;
    }
  }
  return map;
}

bool Named(const CodeMap& map, const std::string& file) {
  for (const std::string& name : map.names) {
    if (name == file) return true;
    if (name.ends_with('/') && file.starts_with(name)) return true;
    if (name.find('*') != std::string::npos &&
        ::fnmatch(name.c_str(), file.c_str(), FNM_PATHNAME) == 0) {
      return true;
    }
  }
  // The map's rule for tests: tests/DIR/NAME_test.cpp tests DIR/NAME.
  static const std::regex kTestOfAFile("tests/(.+)_test\\.cpp");
  std::smatch match;
  if (std::regex_match(file, match, kTestOfAFile)) {
    const fs::path tested = kSource / std::string(match[1]);
    for (const char* kind : {".h", ".cpp"}) {
      if (fs::exists(fs::path(tested).replace_extension(kind))) return true;
    }
  }
  return false;
}

TEST(CodeMap, NamesEverySourceFile) {
  const CodeMap map = ReadCodeMap();
  for (const std::string& file : SourceFiles()) {
    EXPECT_TRUE(Named(map, file)) << file << " is not in the README's code map";
  }
}

TEST(CodeMap, NamesNoFileThatIsGone) {
  const CodeMap map = ReadCodeMap();
  EXPECT_FALSE(map.names.empty());
  for (const std::string& name : map.gone) {
    ADD_FAILURE() << "the README's code map names " << name << ", which is not in the tree";
  }
}

}  // namespace
}  // namespace parrotly::testing
