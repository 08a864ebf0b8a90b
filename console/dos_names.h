// SPDX-License-Identifier: MIT
#pragma once

// DOS file names as the program writes them, turned into one canonical full
// path (drive, upper case, 8.3 parts) without looking at any disk.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parrotly {

inline constexpr std::size_t kMaxDosPathLength = 129;

// A drive that exists, with its current directory as canonical parts below
// the root; no current directory when it cannot be read.
struct DosDrive {
  char letter = 'C';
  std::optional<std::vector<std::string>> current_directory;
};

// A resolved name: its drive and its canonical parts (directories, then the
// file name; never empty). `full` is "C:\DIR\NAME.EXT", the name that tells
// two open files apart.
struct DosPath {
  char drive = 'C';
  std::vector<std::string> parts;
  std::string full;
};

// The canonical form of one path part: letters a to z made capitals, blanks at
// the end of the name and of the extension dropped, a dot put before the 9th
// character of a longer part without one, the extension cut to 3 characters
// and an empty extension's dot dropped. Nothing when no DOS name can spell the
// part (a bad character, two dots, a dot after more than 8 characters, a
// leading dot, nothing left). "." and ".." are not parts: they are resolved.
std::optional<std::string> DosPartForm(std::string_view part);

// Whether the directory (a drive and its canonical parts below the root)
// holds an entry that `part` names as the host spells it, letters a to z
// compared without regard to case. Asked only for parts the DOS rules refuse.
using HostEntryLookup =
    std::function<bool(char drive, std::span<const std::string> directory, std::string_view part)>;

// Resolves a name given to an open. Raises "Device unavailable" when the name
// is relative and its drive does not exist or has no readable current
// directory, and "Bad file name" when it breaks the name rules. Two or more
// separators in a row count as one; a name that ends in a separator, or a
// drive or root alone, has no file name and breaks the rules. The 129-character limit applies to
// the resolved full path, so it counts the current directory and the parts in their 8.3 form. An
// absolute name on a drive that does not exist resolves; the open then finds no path.
//
// A part that only the dot rules refuse (a leading dot, two dots, a dot after
// more than 8 characters) is kept as it stands, upper-cased, when the host
// really has that entry (`host_has`): a hidden folder or a name such as
// first.m.last. Blanks at its end are dropped, as a DOS part's are, unless
// the host's entry has them. Such a part is not its own DOS form (DosPartForm
// refuses it), which is how the file system tells it from a canonical one.
// Without such an entry every DOS rule holds, with its failure.
DosPath ResolveDosName(std::string_view name, char current_drive, std::span<const DosDrive> drives,
                       const HostEntryLookup& host_has = {});

// How a DOS name spells a host entry: its DOS form, or else the name
// upper-cased when only the dot rules refuse it; nothing when its characters
// rule it out.
std::optional<std::string> HostPartSpelling(std::string_view host_name);

// A part kept as the host spells it: one that has no DOS form of its own.
inline bool IsHostSpelledPart(std::string_view part) {
  return !DosPartForm(part).has_value();
}

}  // namespace parrotly
