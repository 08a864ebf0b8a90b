// SPDX-License-Identifier: MIT
#include "windows/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "console/cp437.h"
#include "console/failure.h"
#include "console/string_rules.h"

namespace parrotly {

namespace {

enum class Access { kInput, kOutput };

// Together with FileOf this is a plain cast there and back: a HostFile is the system handle
// itself, with no table in between.
HANDLE HandleOf(HostFile file) {
  return reinterpret_cast<HANDLE>(file);
}

HostFile FileOf(HANDLE handle) {
  return reinterpret_cast<HostFile>(handle);
}

// A DOS name part (code page 437 bytes) in the system's characters.
std::wstring Wide(std::string_view bytes) {
  std::wstring out;
  for (char c : bytes) {
    // The cast to unsigned char keeps bytes from 0x80 up from becoming negative indexes where char
    // is signed.
    const char32_t u = kCp437ToUnicode[static_cast<unsigned char>(c)];
    out.push_back(static_cast<wchar_t>(u));
  }
  return out;
}

// A host name in code page 437; nothing when a character has no code there.
std::optional<std::string> Narrow(std::wstring_view name) {
  std::string out;
  for (wchar_t c : name) {
    const auto code = Cp437FromUnicode(static_cast<char32_t>(c));
    if (!code) return std::nullopt;
    out.push_back(static_cast<char>(*code));
  }
  return out;
}

// The DOS parts of a host folder path below its root ("DIR\SUB" of
// "C:\Dir\Sub"); nothing when one of them has no DOS spelling.
std::optional<std::vector<std::string>> DosParts(std::wstring_view below_root) {
  // Empty pieces are skipped, so a doubled or trailing separator adds no part. An empty path gives
  // an empty list, which means the root and differs from nothing, which means no DOS spelling.
  std::vector<std::string> parts;
  while (!below_root.empty()) {
    const auto end = below_root.find_first_of(L"\\/");
    const std::wstring_view piece = below_root.substr(0, end);
    if (!piece.empty()) {
      const auto narrow = Narrow(piece);
      if (!narrow) return std::nullopt;
      auto form = DosPartForm(*narrow);
      if (!form) {
        // Only the dot rules refuse it: kept as the host spells it.
        form = HostPartSpelling(*narrow);
        if (!form) return std::nullopt;
      } else if (*form != UpperCase(*narrow)) {
        // A form that differs from the name by more than letter case would name some other folder,
        // so the whole path is refused rather than altered.
        return std::nullopt;
      }
      parts.push_back(std::move(*form));
    }
    if (end == std::wstring_view::npos) break;
    below_root.remove_prefix(end + 1);
  }
  return parts;
}

// The system's 8.3 spelling of a folder, or the folder as it is when the
// system keeps no short names there.
std::wstring ShortSpelling(const std::wstring& folder) {
  // The size asked for counts the terminator, while the length returned by the second call does
  // not. A result of size or more therefore means that the buffer no longer sufficed, and the long
  // spelling is kept.
  const DWORD size = ::GetShortPathNameW(folder.c_str(), nullptr, 0);
  if (size == 0) return folder;
  std::wstring out(size, L'\0');
  const DWORD got = ::GetShortPathNameW(folder.c_str(), out.data(), size);
  if (got == 0 || got >= size) return folder;
  out.resize(got);
  return out;
}

// The current directory of a drive as the system keeps it ("D:\WORK").
std::optional<std::wstring> CurrentDirectoryOf(char letter) {
  // A drive letter and colon with no backslash stand for that drive's current directory, so asking
  // for the full path of "D:" yields something like "D:\WORK".
  const wchar_t drive[] = {static_cast<wchar_t>(letter), L':', L'\0'};
  wchar_t buffer[MAX_PATH + 1];
  const DWORD got = ::GetFullPathNameW(drive, MAX_PATH + 1, buffer, nullptr);
  // When the buffer is too small the call returns the size it needs instead of a length, so
  // anything above MAX_PATH means that the buffer holds no path.
  if (got == 0 || got > MAX_PATH) return std::nullopt;
  return std::wstring(buffer, got);
}

bool SameLetter(wchar_t a, char b) {
  return std::towupper(a) == static_cast<wchar_t>(b);
}

// The drive's current directory as DOS parts.
std::optional<std::vector<std::string>> DosCurrentDirectory(char letter, std::wstring folder) {
  // The shortest form accepted is a root such as "C:\", three characters. A network path such as
  // "\\server\share" fails the colon test and leaves the drive without a readable directory.
  if (folder.size() < 3 || !SameLetter(folder[0], letter) || folder[1] != L':') return std::nullopt;
  // A root has nothing to shorten, and its remainder after three characters is empty, so it gives
  // an empty list of parts.
  if (folder.size() > 3) folder = ShortSpelling(folder);
  if (folder.size() < 3 || folder[1] != L':') return std::nullopt;
  return DosParts(std::wstring_view(folder).substr(3));
}

// Only the default depends on access: an error not listed, a plain missing file among them, is
// "File not found" for input and "Too many files" for output.
int OpenFailure(DWORD error, Access access) {
  switch (error) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NOT_READY:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME:
      return kPathNotFound;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kPermissionDenied;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANT_ACCESS_FILE:
      return kPathFileAccessError;
    default:
      return access == Access::kInput ? kFileNotFound : kTooManyFiles;
  }
}

// Takes out the errors that mean something particular when a file is created, such as a full disk,
// and leaves the others to OpenFailure.
int CreateFailure(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_CANNOT_MAKE:
      return kTooManyFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return kPathFileAccessError;
    default:
      return OpenFailure(error, Access::kOutput);
  }
}

int TransferFailure(DWORD error) {
  return error == ERROR_LOCK_VIOLATION || error == ERROR_SHARING_VIOLATION ? kPermissionDenied
                                                                           : kPathFileAccessError;
}

HANDLE Open(const std::wstring& name, DWORD access, DWORD share, DWORD disposition) {
  return ::CreateFileW(name.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

}  // namespace

WindowsFileSystem::WindowsFileSystem() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD got = ::GetCurrentDirectoryW(MAX_PATH + 1, buffer);
  // A failed call gives 0 and a path too long for the buffer gives the size needed; both leave
  // current empty, so on_letter is false and the current drive falls back to C.
  std::wstring current(buffer, got > 0 && got <= MAX_PATH ? got : 0);
  const bool on_letter = current.size() >= 2 && current[1] == L':' && std::iswalpha(current[0]);
  const DWORD letters = ::GetLogicalDrives();
  current_drive_ = on_letter ? static_cast<char>(std::towupper(current[0])) : 'C';
  for (int i = 0; i < 26; ++i) {
    // Bit 0 stands for A, bit 1 for B and so on: a mask of binary 1100 lists C and D.
    if ((letters & (1u << i)) == 0) continue;
    const char letter = static_cast<char>('A' + i);
    std::optional<std::vector<std::string>> folder;
    if (letter == current_drive_) {
      // When the process stands on a network share, C is only the nominal current drive and stays
      // without a readable directory.
      if (on_letter) folder = DosCurrentDirectory(letter, current);
    } else if (const auto kept = CurrentDirectoryOf(letter)) {
      folder = DosCurrentDirectory(letter, *kept);
    }
    drives_.push_back({letter, std::move(folder)});
  }
}

WindowsFileSystem::WindowsFileSystem(const std::filesystem::path& c_root,
                                     const std::filesystem::path& current_directory)
    : c_root_(c_root.wstring()) {
  std::optional<std::vector<std::string>> folder;
  const std::filesystem::path below = current_directory.lexically_relative(c_root);
  // The relative path is empty when the two paths have no common base, and starts with ".." when
  // the directory lies outside c_root. In both cases the drive has no readable directory.
  if (!below.empty() && *below.begin() != "..") {
    // A path of "." means the root itself, so it becomes an empty list instead of going through
    // DosParts, where it would count as a part.
    folder = below == "." ? std::vector<std::string>{} : DosParts(below.wstring());
  }
  drives_.push_back({'C', std::move(folder)});
}

std::filesystem::path WindowsFileSystem::HostPathOf(const DosPath& path) const {
  std::wstring name;
  if (c_root_) {
    name = *c_root_;
    // The tests' drive is C alone, so another letter is given a name that does not lead into
    // c_root.
    if (path.drive != 'C') name = L"\\\\?\\NoSuchDrive";
  } else {
    name = {static_cast<wchar_t>(path.drive), L':'};
  }
  for (const std::string& part : path.parts) name += L'\\' + Wide(part);
  return name;
}

void WindowsFileSystem::RequireDrive(const DosPath& path) const {
  // Not left to the system: Wine reports a missing drive as a missing file.
  for (const DosDrive& drive : drives_) {
    if (drive.letter == path.drive) return;
  }
  throw Failure(kPathNotFound);
}

HostFile WindowsFileSystem::OpenInput(const DosPath& path) {
  RequireDrive(path);
  const HANDLE file = Open(HostPathOf(path).wstring(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  // The error is read before any other system call can replace it.
  if (file == INVALID_HANDLE_VALUE) throw Failure(OpenFailure(::GetLastError(), Access::kInput));
  // A device or pipe need never end: only disk files are read.
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    throw Failure(kPathFileAccessError);
  }
  return FileOf(file);
}

// Outputs never closed are discarded, so their temporaries go and the old files stay. Discard
// removes the entry it is given, which ends the loop. Inputs and devices are not in outputs_, so
// their handles must have been closed by the caller.
WindowsFileSystem::~WindowsFileSystem() {
  while (!outputs_.empty()) WindowsFileSystem::Discard(outputs_.back().file);
}

// An unknown drive answers false instead of throwing as RequireDrive does. A folder counts as an
// entry just as a file does, since only the existence of attributes is tested.
bool WindowsFileSystem::HasHostEntry(char drive, std::span<const std::string> directory,
                                     std::string_view part) {
  DosPath path;
  path.drive = drive;
  path.parts.assign(directory.begin(), directory.end());
  path.parts.emplace_back(part);
  for (const DosDrive& known : drives_) {
    if (known.letter == drive) {
      return ::GetFileAttributesW(HostPathOf(path).wstring().c_str()) != INVALID_FILE_ATTRIBUTES;
    }
  }
  return false;
}

HostFile WindowsFileSystem::OpenOutput(const DosPath& path) {
  RequireDrive(path);
  std::wstring name = HostPathOf(path).wstring();
  // A read-only file is refused also where the system would let this
  // process write it (Wine run by root).
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    throw Failure(kPathFileAccessError);
  }
  // The old file is opened only to learn that it may be written (and to write
  // a device where it is).
  DWORD kept = FILE_ATTRIBUTE_NORMAL;
  // OPEN_EXISTING neither creates nor cuts the file, so this trial leaves its contents alone.
  // Sharing for reading only makes it fail while another program has the file open for writing.
  const HANDLE old = Open(name, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
  if (old != INVALID_HANDLE_VALUE) {
    // A device's handle is returned without an entry in outputs_; that absence is how Close knows
    // there is nothing to move into place.
    if (::GetFileType(old) != FILE_TYPE_DISK) return FileOf(old);
    ::CloseHandle(old);
    // Hidden or system stays so; the archive bit marks the change.
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      // Other attributes are dropped. A file that was hidden, 0x2, is put in place with 0x22,
      // hidden plus archive.
      kept = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED)) |
             FILE_ATTRIBUTE_ARCHIVE;
    }
  } else {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) throw Failure(OpenFailure(error, Access::kOutput));
    // Created under its last part in lower case.
    const auto last = name.find_last_of(L'\\') + 1;
    // Only the part after the last backslash changes: C:\WORK\NEW.TXT becomes C:\WORK\new.txt.
    for (auto i = last; i < name.size(); ++i) {
      name[i] = static_cast<wchar_t>(std::towlower(name[i]));
    }
  }
  // The new file lies in the target's own folder, so Close can put it in place by a rename on the
  // same volume.
  const std::wstring folder = name.substr(0, name.find_last_of(L'\\') + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The process number keeps two running copies apart and the counter keeps apart the outputs of
    // this one, as in ".parrotly-1234-1". If a leftover file already has the name, CREATE_NEW
    // fails and the next number is tried, up to 100 times.
    const std::wstring temporary = folder + L".parrotly-" +
                                   std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(++temporaries_made_);
    // A share mode of 0 keeps other programs from opening the unfinished file while it is being
    // written.
    const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      // The entry is what Close and Discard look up by handle; it holds both names and the
      // attributes to set after the move.
      outputs_.push_back({FileOf(file), temporary, name, kept});
      return FileOf(file);
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      throw Failure(CreateFailure(error));
    }
  }
  throw Failure(kTooManyFiles);
}

std::size_t WindowsFileSystem::Read(HostFile file, std::span<char> bytes) {
  DWORD got = 0;
  if (::ReadFile(HandleOf(file), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) {
    return got;
  }
  const DWORD error = ::GetLastError();
  // End of file and a pipe whose writer has gone both count as the end, reported as 0 bytes.
  if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
  throw Failure(TransferFailure(error));
}

// Returns how many bytes were taken. A full disk is not thrown but shows as a count below
// bytes.size(), so the caller must compare the two; other errors throw.
std::size_t WindowsFileSystem::Write(HostFile file, std::span<const char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD wrote = 0;
    if (!::WriteFile(HandleOf(file), bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                     &wrote, nullptr)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return done;
      throw Failure(TransferFailure(error));
    }
    if (wrote == 0) return done;  // the disk took nothing more
    done += wrote;
  }
  return done;
}

std::vector<WindowsFileSystem::Output>::iterator WindowsFileSystem::FindOutput(HostFile file) {
  return std::find_if(outputs_.begin(), outputs_.end(),
                      [file](const Output& output) { return output.file == file; });
}

void WindowsFileSystem::Close(HostFile file) {
  const auto found = FindOutput(file);
  if (found == outputs_.end()) {
    ::CloseHandle(HandleOf(file));  // an input, or a device written where it is
    return;
  }
  // Copied because erasing invalidates the iterator. The entry goes first, so whether Close
  // succeeds or throws, the file is no longer tracked and its handle is closed; it must not be
  // passed to Discard afterwards.
  const Output output = *found;
  outputs_.erase(found);
  // The bytes reach the disk before the new file takes the old one's place.
  const bool flushed = ::FlushFileBuffers(HandleOf(file)) != 0;
  // Saved now because CloseHandle may overwrite the last error.
  const DWORD flush_error = ::GetLastError();
  ::CloseHandle(HandleOf(file));
  // The move is tried only after a successful flush, so a file whose bytes may not all be on the
  // disk never replaces the old one.
  if (flushed && ::MoveFileExW(output.temporary.c_str(), output.name.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ::SetFileAttributesW(output.name.c_str(), output.attributes);
    return;
  }
  // Read before DeleteFileW can change it: the error of the flush if that failed, otherwise that
  // of the move.
  const DWORD error = flushed ? ::GetLastError() : flush_error;
  ::DeleteFileW(output.temporary.c_str());
  throw Failure(error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL
                    ? kDiskFull
                    : TransferFailure(error));
}

// The handle is closed before the delete, since a file open with share mode 0 cannot be deleted.
// For an input or a device closing is all there is to do, and what a device has received stays
// written.
void WindowsFileSystem::Discard(HostFile file) {
  ::CloseHandle(HandleOf(file));
  const auto found = FindOutput(file);
  if (found == outputs_.end()) return;
  ::DeleteFileW(found->temporary.c_str());
  outputs_.erase(found);
}

}  // namespace parrotly
