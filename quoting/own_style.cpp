/*
 * Builds a header by walking the template's pieces once, copying texts and looking up fields in
 * the message's header. The name helpers split words at spaces and tabs only.
 */
#include "quoting/own_style.h"

namespace parrotly {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string FieldValue(TemplateField field, const Header& header) {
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
      return Initials(header.FromName);
    case TemplateField::kDate:
      return header.Date;
    case TemplateField::kAddress:
      return header.Address;
    // OwnHeaderPieces handles these two itself, so they have no value here.
    case TemplateField::kText:
    case TemplateField::kLineEnd:
      break;
  }
  return {};
}

}  // namespace

std::string FirstName(std::string_view name) {
  // Leading blanks are skipped: "  Joe Ramirez" gives start 2, end 5. A name of blanks alone gives
  // an empty string.
  std::size_t start = 0;
  while (start < name.size() && IsBlank(name[start])) ++start;
  std::size_t end = start;
  while (end < name.size() && !IsBlank(name[end])) ++end;
  return std::string(name.substr(start, end - start));
}

std::string Initials(std::string_view name) {
  std::string initials;
  bool word_start = true;
  for (const char c : name) {
    if (IsBlank(c)) {
      word_start = true;
      continue;
    }
    // Only a to z are raised; any other first byte is kept, so "joe ramirez 3rd" gives "JR3".
    if (word_start) initials += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    word_start = false;
  }
  return initials;
}

std::vector<std::vector<std::string>> OwnHeaderPieces(const OwnStyle& style, const Header& header) {
  std::vector<std::vector<std::string>> lines;
  if (style.header.empty()) return lines;
  // The loop writes to lines.back(), which needs a line to exist.
  lines.emplace_back();
  for (const TemplatePiece& piece : style.header) {
    if (piece.field == TemplateField::kLineEnd) {
      // A template ending in a line end therefore yields a last line without pieces.
      lines.emplace_back();
    } else if (piece.field == TemplateField::kText) {
      lines.back().push_back(piece.text);
    } else {
      lines.back().push_back(FieldValue(piece.field, header));
    }
  }
  return lines;
}

}  // namespace parrotly
