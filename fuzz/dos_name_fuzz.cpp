// SPDX-License-Identifier: MIT
// DOS name resolution over arbitrary names and current directories. A name
// either breaks a rule (only "Bad file name" or "Device unavailable") or
// resolves to a canonical path that resolves to itself again, whatever the
// case of its letters or the separators, and a relative name resolves as its
// absolute spelling does.
// Input: a byte for the current drive, up to three current directory parts,
// then the name.

#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/dos_names.h"
#include "console/failure.h"
#include "console/string_rules.h"
#include "fuzz/fuzz_support.h"

namespace {

using parrotly::DosPartForm;
using parrotly::DosPath;
using parrotly::Failure;
using parrotly::fuzzing::Check;

struct Outcome {
  std::optional<DosPath> path;
  int failure = 0;
};

Outcome Resolve(const std::string& name, char drive,
                const std::vector<parrotly::DosDrive>& drives) {
  try {
    return {parrotly::ResolveDosName(name, drive, drives), 0};
  } catch (const Failure& failure) {
    Check(failure.number() == parrotly::kBadFileName ||
              failure.number() == parrotly::kDeviceUnavailable,
          "a name raised a failure other than bad name or missing drive");
    return {std::nullopt, failure.number()};
  }
}

bool Same(const Outcome& a, const Outcome& b) {
  if (a.failure != b.failure || a.path.has_value() != b.path.has_value()) return false;
  return !a.path || (a.path->drive == b.path->drive && a.path->parts == b.path->parts &&
                     a.path->full == b.path->full);
}

bool IsCanonicalPart(const std::string& part) {
  if (part.empty() || part.size() > 12) return false;
  for (const char c : part) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || (c >= 'a' && c <= 'z') || c == '\\' || c == '/') return false;
    if (std::string_view("\"+,:;<=>[]|*?").find(c) != std::string_view::npos) return false;
  }
  const auto dot = part.find('.');
  const std::string base = part.substr(0, dot);
  if (base.empty() || base.size() > 8 || base.back() == ' ') return false;
  if (dot == std::string::npos) return true;
  const std::string ext = part.substr(dot + 1);
  return !ext.empty() && ext.size() <= 3 && ext.back() != ' ' && ext.find('.') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const char current = static_cast<char>('A' + in.ConsumeIntegralInRange(0, 3));
  std::vector<std::string> directory;
  bool readable = in.ConsumeBool();
  for (int i = in.ConsumeIntegralInRange(0, 3); i > 0; --i) {
    const auto form = DosPartForm(in.ConsumeRandomLengthString(12));
    if (form) directory.push_back(*form);
  }
  // Drives C: (current directory as chosen) and D: (at its root) exist.
  std::vector<parrotly::DosDrive> drives{{'C', std::nullopt}, {'D', std::vector<std::string>{}}};
  if (readable) drives[0].current_directory = directory;
  const std::string name = in.ConsumeRemainingBytesAsString();

  // A part's canonical form is its own canonical form.
  if (const auto form = DosPartForm(name)) {
    Check(IsCanonicalPart(*form), "DosPartForm gave a part no DOS name has");
    Check(DosPartForm(*form) == form, "DosPartForm is not idempotent");
  }

  const Outcome got = Resolve(name, current, drives);

  Check(Same(got, Resolve(parrotly::LowerCase(name), current, drives)),
        "letter case changed the resolution");

  std::string slashes = name;
  for (char& c : slashes) {
    if (c == '\\') c = '/';
  }
  Check(Same(got, Resolve(slashes, current, drives)), "separators changed the resolution");

  if (got.path) {
    const DosPath& path = *got.path;
    Check(!path.parts.empty(), "a resolved path has no name");
    Check(path.full.size() <= parrotly::kMaxDosPathLength, "a resolved path is too long");
    std::string full{path.drive, ':'};
    for (const std::string& part : path.parts) {
      Check(IsCanonicalPart(part), "a resolved part is not canonical");
      full += '\\';
      full += part;
    }
    Check(path.full == full, "full is not drive and parts");
    // The canonical name names the same file from anywhere.
    Check(Same(got, Resolve(path.full, 'D', drives)), "a full path does not resolve to itself");
  }

  // A relative name resolves as its spelling from the root of its drive does.
  std::string_view rest = name;
  char drive = current;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
    rest.remove_prefix(2);
  }
  const bool relative = rest.empty() || (rest[0] != '\\' && rest[0] != '/');
  const parrotly::DosDrive* known = nullptr;
  for (const auto& d : drives) {
    if (d.letter == drive) known = &d;
  }
  if (relative && known && known->current_directory) {
    std::string absolute{drive, ':'};
    for (const std::string& part : *known->current_directory) absolute += "\\" + part;
    absolute += "\\";
    absolute += rest;
    const Outcome spelled = Resolve(absolute, current, drives);
    // The absolute spelling of the root with nothing after it ends in a
    // separator: both are bad names.
    Check(Same(got, spelled), "a relative name and its absolute spelling differ");
  } else if (relative) {
    Check(got.failure == parrotly::kDeviceUnavailable, "a relative name on no readable drive");
  }
  return 0;
}
