// SPDX-License-Identifier: MIT
#include "posix/iconv_converter.h"

#include <array>
#include <cerrno>

namespace parrotly {

namespace {

// iconv_open's failure, as POSIX defines it.
iconv_t Failed() {
  return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace

IconvConverter::IconvConverter(std::string_view from, std::string_view to)
    : cd_(::iconv_open(std::string(to).c_str(), std::string(from).c_str())) {}

IconvConverter::~IconvConverter() {
  // A failed iconv_open leaves no descriptor to close.
  if (ok()) ::iconv_close(cd_);
}

bool IconvConverter::ok() const {
  return cd_ != Failed();
}

int IconvConverter::Run(std::string_view& in, std::string& out) {
  ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  // After an error End is skipped, so out may be left in a shifted state; the reset above clears
  // cd_ for the next Run.
  if (const int error = Continue(in, out); error != 0) return error;
  End(out);
  return 0;
}

int IconvConverter::Continue(std::string_view& in, std::string& out) {
  std::array<char, 4096> buffer;
  while (!in.empty()) {
    char* from = const_cast<char*>(in.data());
    std::size_t from_left = in.size();
    char* to = buffer.data();
    std::size_t to_left = buffer.size();
    const std::size_t r = ::iconv(cd_, &from, &from_left, &to, &to_left);
    // errno is read at once, before append can change it.
    const int error = r == static_cast<std::size_t>(-1) ? errno : 0;
    // What was converted before an error is kept too, and in moves past just the bytes consumed.
    out.append(buffer.data(), buffer.size() - to_left);
    in.remove_prefix(in.size() - from_left);
    // E2BIG means the buffer filled up: 10000 bytes of output take at least three rounds of 4096,
    // each going on from the new start of in.
    if (error != 0 && error != E2BIG) return error;
  }
  return 0;
}

void IconvConverter::End(std::string& out) {
  // A stateful target ends in its initial shift state.
  std::array<char, 4096> buffer;
  char* to = buffer.data();
  std::size_t to_left = buffer.size();
  ::iconv(cd_, nullptr, nullptr, &to, &to_left);
  out.append(buffer.data(), buffer.size() - to_left);
}

}  // namespace parrotly
