// SPDX-License-Identifier: MIT
#include "quoting/own_style.h"

#include <optional>

#include "console/cp437.h"
#include "console/visible_text.h"

namespace parrotly {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The capital of a small letter with one capital of its own: Latin (with the
// letters of Latin-1 and Latin Extended-A), Greek and Cyrillic; any other
// character as it is.
char32_t CapitalOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c == 0x131) return 'I';
  if (c == 0x17F) return 'S';
  // Latin Extended-A pairs its capital and small letters, capital first:
  // on even codes up to U+0137 and from U+014A, on odd ones between.
  const bool even_pairs = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  const bool odd_pairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if ((even_pairs && c % 2 == 1) || (odd_pairs && c % 2 == 0)) return c - 1;
  if (c == 0x3C2) return 0x3A3;  // the final sigma
  if (c >= 0x3B1 && c <= 0x3C9) return c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

// The character that starts text (not empty), in capitals where the charset
// has the capital.
std::string FirstCharacterCapital(std::string_view text, TextCharset charset) {
  const auto byte = static_cast<unsigned char>(text.front());
  if (byte < 0x80) return std::string(1, static_cast<char>(CapitalOf(byte)));
  switch (charset) {
    case TextCharset::kUtf8: {
      std::size_t length = 1;
      const std::optional<char32_t> c = DecodeUtf8(text, length);
      // A byte that starts no character stays the one byte it is.
      if (!c) return std::string(text.substr(0, 1));
      std::string capital;
      AppendUtf8(capital, CapitalOf(*c));
      return capital;
    }
    case TextCharset::kCp437: {
      const std::optional<std::uint8_t> code = Cp437FromUnicode(CapitalOf(kCp437ToUnicode[byte]));
      return std::string(1, static_cast<char>(code && *code >= 0x80 ? *code : byte));
    }
    case TextCharset::kLatin1: {
      const char32_t capital = CapitalOf(byte);
      return std::string(1, static_cast<char>(capital <= 0xFF ? capital : byte));
    }
    case TextCharset::kOtherBytes:
      break;
  }
  return std::string(1, static_cast<char>(byte));
}

std::string FieldValue(TemplateField field, const Header& header, TextCharset charset) {
  switch (field) {
    case TemplateField::kFrom:
      return header.FromName;
    case TemplateField::kTo:
      return header.ToName;
    case TemplateField::kSubject:
      return header.Subject;
    case TemplateField::kArea:
      return header.Area;
    case TemplateField::kFirstName:
      return FirstName(header.FromName);
    case TemplateField::kInitials:
      return Initials(header.FromName, charset);
    case TemplateField::kDate:
      return header.Date;
    case TemplateField::kAddress:
      return header.Address;
    case TemplateField::kText:
    case TemplateField::kLineEnd:
      break;
  }
  return {};
}

}  // namespace

std::string FirstName(std::string_view name) {
  // Blanks are never part of a UTF-8 character: the word is whole characters.
  std::size_t start = 0;
  while (start < name.size() && IsBlank(name[start])) ++start;
  std::size_t end = start;
  while (end < name.size() && !IsBlank(name[end])) ++end;
  return std::string(name.substr(start, end - start));
}

std::string Initials(std::string_view name, TextCharset charset) {
  std::string initials;
  bool word_start = true;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (IsBlank(name[i])) {
      word_start = true;
      continue;
    }
    if (word_start) initials += FirstCharacterCapital(name.substr(i), charset);
    word_start = false;
  }
  return initials;
}

std::vector<std::vector<std::string>> OwnHeaderPieces(const OwnStyle& style, const Header& header) {
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> line;
  // The line had pieces, and each of them was left out.
  bool all_left_out = false;
  for (const TemplatePiece& piece : style.header) {
    if (piece.field == TemplateField::kLineEnd) {
      if (!all_left_out) lines.push_back(std::move(line));
      line.clear();
      all_left_out = false;
      continue;
    }
    if (piece.field == TemplateField::kText) {
      line.push_back(piece.text);
      all_left_out = false;
      continue;
    }
    const std::string value = FieldValue(piece.field, header, style.charset);
    if (piece.around.empty()) {
      line.push_back(value);
      all_left_out = false;
    } else if (value.empty()) {
      all_left_out = line.empty() || all_left_out;
    } else {
      for (std::size_t i = 0; i < piece.around.size(); ++i) {
        if (i > 0) line.push_back(value);
        line.push_back(piece.around[i]);
      }
      all_left_out = false;
    }
  }
  // A template that does not end its last line (one not read from a file).
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace parrotly
