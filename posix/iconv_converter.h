// SPDX-License-Identifier: MIT
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace parrotly {

// One iconv conversion between two charsets (iconv's names), closed when it
// goes.
class IconvConverter {
 public:
  IconvConverter(std::string_view from, std::string_view to);
  ~IconvConverter();
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  // iconv knows both charsets.
  bool ok() const;

  // Converts all of in, from the initial shift state and back to it, and
  // returns 0; or converts up to the byte that stops it and returns the error
  // (EILSEQ, EINVAL), with in at that byte.
  int Run(std::string_view& in, std::string& out);

  // The same for a piece of a longer text, converted from where the last
  // piece left off: 0, or the error with in at the byte that stops it.
  int Continue(std::string_view& in, std::string& out);
  // Ends a text converted in pieces: the target back in its initial shift
  // state.
  void End(std::string& out);

 private:
  iconv_t cd_;
};

}  // namespace parrotly
