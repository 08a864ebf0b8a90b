// SPDX-License-Identifier: MIT
#include "editor/charset_conversion.h"

#include <array>
#include <cerrno>
#include <utility>

#include "console/cp437.h"
#include "posix/iconv_converter.h"

namespace parrotly::editor {

namespace {

// Converts text between charsets through iconv: whole, in a stream of blocks, or for a reply's
// codeset. Convert and ReplyCodeset rely on Run moving its input view past what it converted, so
// that after a failure the view starts at what failed and the work can go on behind it.
// StreamConversion keeps one converter across its blocks and stops for good at the first failure.
// ReplyCodeset works things out on first use and keeps them.
constexpr std::string_view kWide = "UTF-32LE";

}  // namespace

Conversion Convert(std::string_view from, std::string_view to, std::string_view bytes,
                   bool replacing) {
  Conversion result;
  if (!replacing) {
    IconvConverter strict(from, to);
    if (!strict.ok()) return {Conversion::Status::kUnknownCharset, {}, 0};
    std::string_view in = bytes;
    const int error = strict.Run(in, result.text);
    if (error == 0) return result;
    // Tell a byte that is not text from a character the target lacks.
    IconvConverter check(from, kWide);
    std::string wide;
    std::string_view again = bytes;
    // UTF-32 has a form for every character, so if this second pass succeeds the bytes were good
    // and the target lacked something: a euro sign bound for ISO-8859-1 gives kNoForm, a stray FF
    // byte in UTF-8 gives kInvalidInput.
    const bool valid = check.ok() && check.Run(again, wide) == 0;
    result.status = valid ? Conversion::Status::kNoForm : Conversion::Status::kInvalidInput;
    result.text.clear();
    return result;
  }

  // Through UTF-32, so each character that has no form is one 4-byte unit.
  IconvConverter decode(from, kWide);
  IconvConverter encode(kWide, to);
  std::string translit_name(to);
  translit_name.append("//TRANSLIT");
  IconvConverter stand_in(kWide, translit_name);
  if (!decode.ok() || !encode.ok() || !stand_in.ok()) {
    return {Conversion::Status::kUnknownCharset, {}, 0};
  }
  std::string wide;
  std::string_view in = bytes;
  if (decode.Run(in, wide) != 0) return {Conversion::Status::kInvalidInput, {}, 0};
  std::string_view rest = wide;
  // For "a", a euro sign and "b" into ISO-8859-1, wide is 12 bytes: the first Run writes "a" and
  // stops with 8 left, the euro's 4 are taken off and replaced, and the next Run writes "b" and
  // ends the loop with replaced at 1.
  while (encode.Run(rest, result.text) == EILSEQ) {
    std::string_view one = rest.substr(0, 4);
    rest.remove_prefix(one.size());
    std::string replacement;
    if (stand_in.Run(one, replacement) != 0 || replacement.empty()) {
      result.text.push_back('?');
    } else {
      result.text.append(replacement);
    }
    ++result.replaced;
  }
  return result;
}

struct StreamConversion::State {
  State(std::string_view from, std::string_view to) : converter(from, to) {}
  IconvConverter converter;
  std::string out;
};

StreamConversion::StreamConversion(std::string_view from, std::string_view to, BytePut put)
    : state_(std::make_unique<State>(from, to)), put_(std::move(put)) {
  failed_ = !state_->converter.ok();
}

StreamConversion::~StreamConversion() = default;

void StreamConversion::Put(std::string_view bytes) {
  // A block at a time, so that what is converted at once stays small
  // however large the piece.
  constexpr std::size_t kBlock = std::size_t{16} * 1024;
  std::string& out = state_->out;
  while (!failed_ && !bytes.empty()) {
    const std::string_view piece = bytes.substr(0, kBlock);
    bytes.remove_prefix(piece.size());
    std::string_view in = piece;
    out.clear();
    if (state_->converter.Continue(in, out) != 0) {
      // What this block converted before the failure is dropped too, so put_ gets output from
      // whole blocks only.
      failed_ = true;
      return;
    }
    changed_ = changed_ || out != piece;
    put_(out);
  }
}

bool StreamConversion::Finish() {
  if (failed_) return false;
  std::string& out = state_->out;
  out.clear();
  // A charset with shift states may need closing bytes here; they answer to nothing that was put,
  // so they count as a change.
  state_->converter.End(out);
  if (!out.empty()) {
    changed_ = true;
    put_(out);
  }
  return true;
}

struct ReplyCodeset::Converters {
  std::optional<ReplyCharset> charset;
  // The box in charset refers to these strings, so they must stay unchanged once it is set.
  std::array<std::string, 8> box_bytes;
  std::unique_ptr<IconvConverter> from;  // the codeset into UTF-8
  std::unique_ptr<IconvConverter> to;    // UTF-8 into the codeset
};

ReplyCodeset::ReplyCodeset(std::string codeset)
    : codeset_(std::move(codeset)), converters_(std::make_unique<Converters>()) {}

ReplyCodeset::~ReplyCodeset() = default;

const ReplyCharset& ReplyCodeset::charset() {
  Converters& c = *converters_;
  if (c.charset) return *c.charset;
  // UTF-8, or one byte a character: without every box character the box is
  // ASCII.
  c.charset = codeset_ == "UTF-8" ? kUtf8Charset : ReplyCharset{.utf8 = false, .box = std::nullopt};
  if (c.charset->utf8) return *c.charset;
  const BoxGlyphs& utf8 = kUtf8DoubleLineBox;
  const std::array<std::string_view, 8> glyphs = {
      utf8.top_left,   utf8.top_right, utf8.bottom_left, utf8.bottom_right,
      utf8.horizontal, utf8.vertical,  utf8.join_left,   utf8.join_right};
  IconvConverter converter("UTF-8", codeset_);
  std::array<std::string, 8>& bytes = c.box_bytes;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    std::string_view in = glyphs[i];
    if (!converter.ok() || converter.Run(in, bytes[i]) != 0 || bytes[i].empty()) {
      // One missing glyph gives up the whole box; the charset is already kept without it, so later
      // calls do not try again.
      return *c.charset;
    }
  }
  c.charset->box =
      BoxGlyphs{bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]};
  return *c.charset;
}

std::string ReplyCodeset::ToUtf8(std::string_view text) {
  if (codeset_ == "UTF-8") return std::string(text);
  if (!converters_->from) converters_->from = std::make_unique<IconvConverter>(codeset_, "UTF-8");
  IconvConverter& converter = *converters_->from;
  std::string out;
  while (!text.empty()) {
    if (converter.ok() && converter.Run(text, out) == 0) break;
    out += '?';
    text.remove_prefix(1);
  }
  return out;
}

TextTarget ReplyCodeset::Target() {
  if (codeset_ == "UTF-8") return {};
  // The names are matched exactly, so ISO-8859-15 stays kOtherBytes.
  TextCharset kind = TextCharset::kOtherBytes;
  if (codeset_ == "ISO-8859-1") kind = TextCharset::kLatin1;
  if (codeset_ == "IBM437" || codeset_ == "CP437") kind = TextCharset::kCp437;
  // Made once and not replaced, so the reference that encode holds stays good when Target is
  // called again.
  if (!converters_->to) converters_->to = std::make_unique<IconvConverter>("UTF-8", codeset_);
  return {.charset = kind,
          .name = codeset_,
          .encode = [&to = *converters_->to](char32_t c) -> std::optional<std::string> {
            std::string utf8;
            AppendUtf8(utf8, c);
            std::string_view in = utf8;
            std::string out;
            if (!to.ok() || to.Run(in, out) != 0 || out.empty()) return std::nullopt;
            return out;
          }};
}

}  // namespace parrotly::editor
