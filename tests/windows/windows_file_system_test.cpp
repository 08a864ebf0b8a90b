// SPDX-License-Identifier: MIT
#include "windows/windows_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <filesystem>
#include <string>

#include "console/dos_names.h"
#include "console/failure.h"
#include "console/text_files.h"
#include "tests/support/failure_of.h"
#include "tests/support/temp_dir.h"

namespace parrotly {
namespace {

using testing::FailureOf;
using testing::TempDir;

// Runs WindowsFileSystem and TextFiles against the real Windows file system in a temporary folder.
// Most tests open a file by its DOS name through TextFiles, which goes through the drives of
// WindowsFileSystem, and then look at the result on the host side or at the failure number raised.
// The fixture makes the folder the current directory, so bare names such as NOTE.TXT lead into it.
// Upper folds case for comparing paths, as Windows may spell the same folder differently.
std::wstring Upper(std::wstring s) {
  ::CharUpperW(s.data());
  return s;
}

// The system's drives, with the test's folder as the current directory:
// names resolve as the program's own would.
class WindowsFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = std::filesystem::current_path();
    // Comes before the WindowsFileSystem is built, so that it finds the test's folder as the
    // current directory from the start.
    std::filesystem::current_path(dir.path());
    system = std::make_unique<WindowsFileSystem>();
    files = std::make_unique<TextFiles>(*system);
  }
  void TearDown() override {
    // TextFiles goes first, while its folder is still current. The old directory is then restored
    // before dir is destroyed, because Windows won't remove a folder that is a process's current
    // directory.
    files.reset();
    std::filesystem::current_path(before_);
  }
  std::string Read(const std::string& host_name) const { return dir.Read(host_name); }

  TempDir dir;
  std::unique_ptr<WindowsFileSystem> system;
  std::unique_ptr<TextFiles> files;

 private:
  std::filesystem::path before_;
};

TEST_F(WindowsFileSystemTest, TheCurrentDriveHasTheFoldersDosSpelling) {
  const std::wstring here = dir.path().wstring();
  EXPECT_EQ(system->CurrentDrive(), static_cast<char>(std::towupper(here[0])));
  // Points into the list that Drives() gives and is read after the loop, so that list has to stay
  // alive and unchanged.
  const DosDrive* current = nullptr;
  for (const DosDrive& d : system->Drives()) {
    if (d.letter == system->CurrentDrive()) current = &d;
  }
  ASSERT_NE(current, nullptr);
  ASSERT_TRUE(current->current_directory.has_value());
  // Relative and absolute spellings of one file reach the same file.
  dir.Write("NOTE.TXT", "x\r\n");
  files->OpenInput("note.txt", 1);
  EXPECT_EQ(files->ReadLine(1), "x");
  files->CloseAll();
  const DosPath path = ResolveDosName("NOTE.TXT", system->CurrentDrive(), system->Drives());
  // The system's spelling of the folder may differ in case.
  EXPECT_EQ(Upper(system->HostPathOf(path).wstring()), Upper((dir.path() / "NOTE.TXT").wstring()));
}

TEST_F(WindowsFileSystemTest, NamesAreCaseBlindAndReachLongNamesByTheirShortNames) {
  dir.Write("Config.Olx", "WORK=C:\\\r\n");
  files->OpenInput("CONFIG.OLX", 1);
  EXPECT_EQ(files->ReadLine(1), "WORK=C:\\");
  files->CloseAll();

  const auto long_name = dir.Write("a long file name.message", "long\r\n");
  std::array<wchar_t, MAX_PATH> short_name{};
  ASSERT_NE(::GetShortPathNameW(long_name.wstring().c_str(), short_name.data(), MAX_PATH), 0u);
  const std::filesystem::path spelt(short_name.data());
  // On a volume without 8.3 names the call succeeds but returns the long name again, which would
  // prove nothing about short names.
  if (spelt.filename() == long_name.filename()) GTEST_SKIP() << "no 8.3 names on this volume";
  files->OpenInput(spelt.filename().string(), 1);
  EXPECT_EQ(files->ReadLine(1), "long");
}

TEST_F(WindowsFileSystemTest, CreatesNewFilesInLowerCaseAndReplacesOldOnesInAnyCase) {
  files->OpenOutput("NEW.MSG", 3);
  files->WriteText(3, "one");
  files->EndLine(3);
  files->CloseAll();
  bool found_lower = false;
  // Lists the folder because a lookup by name ignores case and would find NEW.MSG as well; only
  // the listing shows the stored spelling.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    found_lower = found_lower || entry.path().filename() == "new.msg";
  }
  EXPECT_TRUE(found_lower);

  // The old file's 1000 bytes are far longer than the three written, so any part left over would
  // show in the comparison.
  dir.Write("Old.Msg", std::string(1000, 'x'));
  files->OpenOutput("OLD.MSG", 3);
  files->WriteText(3, "X");
  files->EndLine(3);
  files->CloseAll();
  EXPECT_EQ(Read("Old.Msg"), "X\r\n");
}

// The reply takes the old file's place with the old file's attributes; a new
// file is a plain one, never the hidden file it was written as.
TEST_F(WindowsFileSystemTest, AReplacedFileKeepsItsAttributes) {
  const auto old = dir.Write("HIDDEN.MSG", "old\r\n");
  ASSERT_TRUE(::SetFileAttributesW(old.wstring().c_str(), FILE_ATTRIBUTE_HIDDEN));
  const auto hidden = [](const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.wstring().c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first check a missing file would
    // pass as hidden.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
  };
  ASSERT_TRUE(hidden(old)) << "no hidden attribute on this volume";
  for (const char* name : {"HIDDEN.MSG", "NEW.MSG"}) {
    files->OpenOutput(name, 3);
    files->WriteText(3, "X");
    files->EndLine(3);
    files->CloseAll();
  }
  EXPECT_EQ(Read("HIDDEN.MSG"), "X\r\n");
  EXPECT_TRUE(hidden(old));
  EXPECT_EQ(Read("new.msg"), "X\r\n");
  EXPECT_FALSE(hidden(dir.path() / "new.msg"));
}

struct OpenCase {
  const char* name;
  const char* dos_name;
  bool output;
  // The failure number expected from opening dos_name, for output when the flag above is set and
  // for input otherwise.
  int failure;
};

TEST_F(WindowsFileSystemTest, MapsTheSystemsErrorsToFailureNumbers) {
  dir.MakeDirectory("FOLDER");
  const auto read_only = dir.Write("RO.TXT", "kept\r\n");
  // Taking away the write permission sets the read-only attribute on Windows.
  std::filesystem::permissions(read_only, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  // The two Q: cases differ on purpose: a full path on an absent drive is a path not found, while
  // a relative one needs that drive's current directory and gives device unavailable. Both rely on
  // the machine having no drive Q.
  const OpenCase cases[] = {
      {"missing file", "NOFILE.TXT", false, kFileNotFound},
      {"missing folder", "NODIR\\FILE.TXT", false, kPathNotFound},
      {"missing folder for output", "NODIR\\FILE.TXT", true, kPathNotFound},
      {"folder for input", "FOLDER", false, kPathFileAccessError},
      {"folder for output", "FOLDER", true, kPathFileAccessError},
      {"read-only file for output", "RO.TXT", true, kPathFileAccessError},
      {"a drive that does not exist", "Q:\\X.TXT", false, kPathNotFound},
      {"relative name on a drive that does not exist", "Q:X.TXT", false, kDeviceUnavailable},
      {"device for input", "NUL", false, kPathFileAccessError},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FailureOf([&] {
                c.output ? files->OpenOutput(c.dos_name, 3) : files->OpenInput(c.dos_name, 3);
              }),
              c.failure);
    // Frees file number 3 for the next case, even if an open succeeded against expectation.
    files->CloseAll();
  }
  // A refused open for output must leave the old contents as they were.
  EXPECT_EQ(Read("RO.TXT"), "kept\r\n");
  std::filesystem::permissions(read_only, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

TEST_F(WindowsFileSystemTest, AFileAnotherProgramHoldsIsPermissionDenied) {
  const auto held = dir.Write("HELD.TXT", "x\r\n");
  // Share mode 0 lets nobody else open the file while this handle lives, so both opens below must
  // come before CloseHandle and the final read after it.
  const HANDLE other = ::CreateFileW(held.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_EQ(FailureOf([&] { files->OpenInput("HELD.TXT", 1); }), kPermissionDenied);
  EXPECT_EQ(FailureOf([&] { files->OpenOutput("HELD.TXT", 3); }), kPermissionDenied);
  ::CloseHandle(other);
  EXPECT_EQ(Read("HELD.TXT"), "x\r\n");
}

TEST_F(WindowsFileSystemTest, ADeviceTakesOutputAndIsNeverCut) {
  files->OpenOutput("NUL", 3);
  files->WriteText(3, "gone");
  files->EndLine(3);
  // Closing is part of the check: a device has no old file to replace, and finishing the output
  // must still raise no failure.
  EXPECT_EQ(FailureOf([&] { files->CloseAll(); }), 0);
}

TEST(WindowsFileSystemRooted, ADriveCRootedAtAFolderHasOnlyThatDrive) {
  TempDir dir;
  dir.MakeDirectory("WORK");
  const WindowsFileSystem system(dir.path(), dir.path() / "WORK");
  ASSERT_EQ(system.Drives().size(), 1u);
  EXPECT_EQ(system.Drives()[0].letter, 'C');
  // The current directory is held as folder names below the root, so root\WORK becomes the single
  // entry WORK.
  EXPECT_EQ(system.Drives()[0].current_directory, std::vector<std::string>{"WORK"});
  // Here the current folder is the parent of the root, so it has no spelling on drive C and the
  // value stays empty.
  const WindowsFileSystem outside(dir.path() / "WORK", dir.path());
  EXPECT_FALSE(outside.Drives()[0].current_directory.has_value());
}

}  // namespace
}  // namespace parrotly
