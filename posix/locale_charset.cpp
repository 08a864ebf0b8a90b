#include "posix/locale_charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <string>
#include <string_view>

#include "console/cp437.h"

namespace parrotly {

namespace {

// One iconv conversion from UTF-8 to the codeset, closed when it goes.
class Iconv {
 public:
  explicit Iconv(const std::string& codeset) : cd_(::iconv_open(codeset.c_str(), "UTF-8")) {}
  ~Iconv() {
    if (ok()) ::iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // iconv_open's failure is (iconv_t)-1.
  bool ok() const {
    return cd_ != reinterpret_cast<iconv_t>(-1);
  }  // NOLINT(performance-no-int-to-ptr)

  std::optional<std::string> operator()(char32_t c) {
    std::string in;
    AppendUtf8(in, c);
    char out[16];
    char* in_p = in.data();
    std::size_t in_left = in.size();
    char* out_p = out;
    std::size_t out_left = sizeof out;
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    const bool converted =
        ::iconv(cd_, &in_p, &in_left, &out_p, &out_left) != static_cast<std::size_t>(-1) &&
        in_left == 0 &&
        // A stateful charset's way back to its initial state.
        ::iconv(cd_, nullptr, nullptr, &out_p, &out_left) != static_cast<std::size_t>(-1);
    if (!converted) return std::nullopt;
    return std::string(out, static_cast<std::size_t>(out_p - out));
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string LocaleCodeset() {
  const char* name = std::setlocale(LC_CTYPE, "");
  const std::string locale = name != nullptr ? name : "C";
  std::string codeset = ::nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, "C");
  if (locale == "C" || locale == "POSIX" || codeset.empty()) return "UTF-8";
  return codeset;
}

GlyphTable GlyphsOfLocale() {
  const std::string codeset = LocaleCodeset();
  switch (CharsetOfCodeset(codeset)) {
    case TerminalCharset::kUtf8:
      return GlyphTable{};
    case TerminalCharset::kCp437:
      return GlyphTable::Cp437();
    case TerminalCharset::kOther:
      break;
  }
  Iconv convert(codeset);
  if (!convert.ok()) return GlyphTable::Converted([](char32_t) { return std::nullopt; });
  return GlyphTable::Converted([&](char32_t c) { return convert(c); });
}

}  // namespace parrotly
