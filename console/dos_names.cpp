// SPDX-License-Identifier: MIT
#include "console/dos_names.h"

#include <algorithm>

#include "console/failure.h"
#include "console/string_rules.h"

namespace parrotly {

namespace {

// The separators are not listed here: ResolveDosName tests a whole path against this set, while
// the functions for a single part refuse separators themselves.
constexpr std::string_view kBadCharacters = "\"+,:;<=>[]|*?";

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsBadCharacter(char c) {
  // Without the cast, bytes from 128 up would be negative where char is signed and would count as
  // control characters.
  return static_cast<unsigned char>(c) < 32 || kBadCharacters.find(c) != std::string_view::npos;
}

void DropTrailingBlanks(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

[[noreturn]] void BadFileName() {
  throw Failure(kBadFileName);
}

}  // namespace

// A part without a dot is split after 8 characters: "longfilename" becomes base "LONGFILE" and
// extension "NAME", which is cut to give "LONGFILE.NAM".
std::optional<std::string> DosPartForm(std::string_view part) {
  const std::string p = UpperCase(part);
  if (std::any_of(p.begin(), p.end(), [](char c) { return IsBadCharacter(c) || IsSeparator(c); }))
    return std::nullopt;
  if (p.empty() || p.front() == '.') return std::nullopt;

  std::string base;
  std::string ext;
  const auto dot = p.find('.');
  if (dot == std::string::npos) {
    base = p;
    // Trimmed before the length is tested, so that a short name padded with blanks past 8
    // characters gets no extension.
    DropTrailingBlanks(base);
    if (base.size() > 8) {
      ext = base.substr(8);
      base.resize(8);
    }
  } else {
    // The dot's index is the number of characters before it, so index 8 still leaves a full base
    // of 8.
    if (p.find('.', dot + 1) != std::string::npos || dot > 8) return std::nullopt;
    base = p.substr(0, dot);
    ext = p.substr(dot + 1);
  }
  if (ext.size() > 3) ext.resize(3);
  // The split can leave new blanks at the end of the base: "ABC", five blanks and "XYZ" become
  // "ABC.XYZ".
  DropTrailingBlanks(base);
  DropTrailingBlanks(ext);
  if (base.empty()) return std::nullopt;
  return ext.empty() ? base : base + "." + ext;
}

std::optional<std::string> HostPartSpelling(std::string_view host_name) {
  if (auto form = DosPartForm(host_name)) return form;
  // DosPartForm refuses these two for their leading dot, so they reach this point and must not
  // pass as names.
  if (host_name.empty() || host_name == "." || host_name == "..") return std::nullopt;
  if (std::any_of(host_name.begin(), host_name.end(),
                  [](char c) { return IsBadCharacter(c) || IsSeparator(c); })) {
    return std::nullopt;
  }
  return UpperCase(host_name);
}

DosPath ResolveDosName(std::string_view name, char current_drive, std::span<const DosDrive> drives,
                       const HostEntryLookup& host_has) {
  const std::string upper = UpperCase(name);
  DosPath path;
  path.drive = current_drive;
  std::size_t start = 0;
  // The drive prefix is taken off before the character test below, which would refuse its colon.
  // Upper-casing first lets "c:" match as well.
  if (upper.size() >= 2 && upper[1] == ':' && upper[0] >= 'A' && upper[0] <= 'Z') {
    path.drive = upper[0];
    start = 2;
  }
  const std::string_view rest = std::string_view(upper).substr(start);
  const bool absolute = !rest.empty() && IsSeparator(rest.front());

  // A relative name starts from a copy of the drive's current directory, so ".." can climb out of
  // it. This comes before the character test, so a name with both faults raises "Device
  // unavailable".
  if (!absolute) {
    const auto drive = std::find_if(drives.begin(), drives.end(),
                                    [&](const DosDrive& d) { return d.letter == path.drive; });
    if (drive == drives.end() || !drive->current_directory) throw Failure(kDeviceUnavailable);
    path.parts = *drive->current_directory;
  }

  if (std::any_of(rest.begin(), rest.end(), IsBadCharacter)) BadFileName();

  std::string_view remaining = absolute ? rest.substr(1) : rest;
  if (remaining.empty()) BadFileName();
  while (true) {
    const auto end = std::find_if(remaining.begin(), remaining.end(), IsSeparator);
    const std::string_view piece(remaining.begin(), end);
    // Only an empty piece with a separator after it is skipped. The empty piece after a final
    // separator goes on to DosPartForm, which refuses it.
    if (piece.empty() && end != remaining.end()) {
      // Doubled separators, as in a work directory given with its own
      // trailing backslash ("C:\JUNK\" + "\" + name), name one separator.
    } else if (piece == "..") {
      // Climbing above the root is a failure, not ignored: "C:\A\..\..\B" fails at the second
      // "..".
      if (path.parts.empty()) BadFileName();
      path.parts.pop_back();
    } else if (piece != ".") {
      auto form = DosPartForm(piece);
      if (!form) {
        // The bad characters are refused above; what is left is a dot rule,
        // which a name the host really has may break. Blanks at its end are
        // dropped, as a DOS part's are, unless the host has them too (a
        // value in the configuration keeps its trailing blanks).
        if (!host_has) BadFileName();
        std::string_view host_part = piece;
        if (!host_has(path.drive, path.parts, host_part)) {
          while (!host_part.empty() && host_part.back() == ' ') host_part.remove_suffix(1);
          if (host_part.empty() || host_part.size() == piece.size() ||
              !host_has(path.drive, path.parts, host_part)) {
            BadFileName();
          }
        }
        // The piece was cut from the upper-cased name, so the kept part is in capitals already.
        form = std::string(host_part);
      }
      path.parts.push_back(std::move(*form));
    }
    if (end == remaining.end()) break;
    remaining = std::string_view(end + 1, remaining.end());
  }
  if (path.parts.empty()) BadFileName();

  path.full = std::string{path.drive, ':'};
  for (const auto& part : path.parts) {
    path.full += '\\';
    path.full += part;
  }
  // The length includes the drive, the colon and each backslash; exactly 129 characters still
  // pass.
  if (path.full.size() > kMaxDosPathLength) BadFileName();
  return path;
}

}  // namespace parrotly
