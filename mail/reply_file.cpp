// SPDX-License-Identifier: MIT
#include "mail/reply_file.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "console/string_rules.h"
#include "editor/marker_block.h"
#include "quoting/quote_marks.h"

namespace parrotly::mail {

namespace {

using editor::FieldOf;
using editor::IsMarkerLine;
using editor::kMarkerClosing;
using editor::kMarkerOpening;

ReplyParse Malformed(std::string_view problem) {
  return editor::Malformed<ReplyParse>(problem);
}

// The marker block's lines as the reader wrote them, one a field; the
// header is made of them and the reader's headers (NamesOf).
struct MarkerFields {
  std::string from;
  std::string address;
  std::string to;
  std::string subject;
  std::string reply_subject;
  std::string date;
  std::string group;
};

struct Field {
  std::string_view key;  // with the space the reader writes after it
  std::string MarkerFields::*value;
};

// Each key's trailing space keeps it from matching a longer word, such as "@TO" in "@TOTAL x".
// @GROUP and @AREA write the same member.
constexpr std::array<Field, 8> kFields{{
    {"@FROM ", &MarkerFields::from},
    {"@ADDR ", &MarkerFields::address},
    {"@TO ", &MarkerFields::to},
    {"@SUBJ ", &MarkerFields::subject},
    {"@REPLYSUBJ ", &MarkerFields::reply_subject},
    {"@DATE ", &MarkerFields::date},
    {"@GROUP ", &MarkerFields::group},
    {"@AREA ", &MarkerFields::group},
}};

// A header field's first line: a name of printable characters other than
// ':', then ':'.
bool IsFieldLine(std::string_view line) {
  const auto colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  for (const char c : line.substr(0, colon)) {
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

// The line that starts at offset at, without its end (end: LineEndOf), and
// the offset of the next; none when no line end follows.
struct LineAt {
  // cppcheck-suppress unusedStructMember ; read by the callers of NextLine
  std::string_view text;
  // cppcheck-suppress unusedStructMember
  std::size_t next;
};
std::optional<LineAt> NextLine(std::string_view bytes, std::size_t at, std::string_view end) {
  if (end == "\r") {
    const std::size_t found = bytes.find_first_of("\r\n", at);
    if (found == std::string_view::npos) return std::nullopt;
    const bool pair = bytes[found] == '\r' && bytes.substr(found + 1).starts_with('\n');
    return LineAt{bytes.substr(at, found - at), found + (pair ? 2 : 1)};
  }
  const std::size_t found = bytes.find('\n', at);
  if (found == std::string_view::npos) return std::nullopt;
  std::string_view line = bytes.substr(at, found - at);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return LineAt{line, found + 1};
}

// The marker below what alpine puts above its leadin without the
// signature-at-bottom feature: empty lines, the user's signature (a run of
// lines, or none) and an empty line. From the line after the first empty one.
std::optional<std::size_t> BelowLeadingSignature(std::string_view bytes, std::size_t at,
                                                 std::string_view end) {
  bool after_empty = true;
  bool signature_seen = false;
  while (const std::optional<LineAt> line = NextLine(bytes, at, end)) {
    if (after_empty && IsMarkerLine(line->text, kMarkerOpening)) return at;
    if (!line->text.empty()) {
      if (after_empty && signature_seen) return std::nullopt;
      signature_seen = true;
    }
    after_empty = line->text.empty();
    at = line->next;
  }
  return std::nullopt;
}

// The offset where the marker line starts: at the file's start (after a
// byte-order mark) when the file starts with it, after the header block's
// empty line when it follows one, below alpine's empty lines and signature;
// none otherwise.
std::optional<std::size_t> MarkerStart(std::string_view bytes, std::string_view end) {
  std::size_t at = bytes.size() - WithoutByteOrderMark(bytes).size();
  bool first = true;
  while (const std::optional<LineAt> line = NextLine(bytes, at, end)) {
    if (first && IsMarkerLine(line->text, kMarkerOpening)) return at;
    if (line->text.empty()) {
      if (first) return BelowLeadingSignature(bytes, line->next, end);
      const std::optional<LineAt> after = NextLine(bytes, line->next, end);
      const std::string_view last = bytes.substr(line->next);
      if (after ? IsMarkerLine(after->text, kMarkerOpening) : IsMarkerLine(last, kMarkerOpening)) {
        return line->next;
      }
      return std::nullopt;
    }
    const bool continuation = line->text.front() == ' ' || line->text.front() == '\t';
    if (first ? !IsFieldLine(line->text) : !(continuation || IsFieldLine(line->text))) {
      return std::nullopt;
    }
    first = false;
    at = line->next;
  }
  return std::nullopt;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameIgnoringCase(s.substr(0, prefix.size()), prefix);
}

// The subject without the answer marks a reader puts before it ("Re: ",
// "RE: ", "Re[2]: "), however many.
std::string_view WithoutReplyMarks(std::string_view subject) {
  // "Re[2]: RE: Feeding" loses "Re[2]:" in the first pass and "RE:" in the second; "Report" stays
  // whole, as neither '[' nor ':' follows its first two letters.
  for (;;) {
    subject = Trimmed(subject);
    if (!StartsWithNoCase(subject, "re")) return subject;
    std::size_t at = 2;
    if (at < subject.size() && subject[at] == '[') {
      const auto close = subject.find(']', at);
      if (close == std::string_view::npos) return subject;
      at = close + 1;
    }
    if (at >= subject.size() || subject[at] != ':') return subject;
    subject.remove_prefix(at + 1);
  }
}

}  // namespace

std::string HeaderValue(std::string_view headers, std::string_view name) {
  std::string value;
  bool inside = false;
  for (const std::string& line : SplitLinesAt(WithoutByteOrderMark(headers), LineEndOf(headers))) {
    if (line.empty()) break;
    if (line.front() == ' ' || line.front() == '\t') {
      if (inside) value += " " + std::string(Trimmed(line));
      continue;
    }
    if (inside) break;  // the first such field counts
    const auto colon = line.find(':');
    if (colon != std::string::npos &&
        SameIgnoringCase(std::string_view(line).substr(0, colon), name)) {
      inside = true;
      value = std::string(Trimmed(std::string_view(line).substr(colon + 1)));
    }
  }
  return value;
}

std::string DisplayName(std::string_view field) {
  field = Trimmed(field);
  // The first address: up to a comma outside quotes, angle brackets and
  // parentheses.
  bool quoted = false;
  // Commas inside quotes or brackets do not end the address: "Parrot, Grey" in quotes, then <a@b>,
  // c@d is cut after the bracket, not within the name.
  int depth = 0;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '<' || c == '(') ++depth;
    if ((c == '>' || c == ')') && depth > 0) --depth;
    if (c == ',' && depth == 0) {
      field = Trimmed(field.substr(0, i));
      break;
    }
  }
  const auto open = field.find('<');
  if (open != std::string_view::npos) {
    std::string_view name = Trimmed(field.substr(0, open));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
      name = name.substr(1, name.size() - 2);
    }
    if (!name.empty()) return std::string(name);
    // Nothing stands before the bracket, so "<a@b>" gives the address inside it; with no '>' the
    // rest of the field is taken.
    const auto close = field.find('>', open);
    return std::string(Trimmed(field.substr(
        open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1)));
  }
  const auto paren = field.find('(');
  if (paren != std::string_view::npos && field.back() == ')') {
    const std::string_view name = Trimmed(field.substr(paren + 1, field.size() - paren - 2));
    if (!name.empty()) return std::string(name);
    return std::string(Trimmed(field.substr(0, paren)));
  }
  return std::string(field);
}

namespace {

// Who wrote to whom about what (ReplyParse::header), from the marker's
// fields and the reader's headers.
Header NamesOf(const MarkerFields& f, std::string_view headers) {
  Header header{.Area = f.group, .Date = f.date, .Address = f.address};
  header.FromName = !f.from.empty()      ? f.from
                    : !f.address.empty() ? f.address
                                         : DisplayName(HeaderValue(headers, "To"));
  if (!f.to.empty()) {
    header.ToName = f.to;
  } else if (const std::string groups = HeaderValue(headers, "Newsgroups"); !groups.empty()) {
    header.ToName = !f.group.empty() ? f.group : groups;
  } else {
    header.ToName = DisplayName(HeaderValue(headers, "From"));
  }
  header.Subject = !f.subject.empty() ? f.subject
                   : !f.reply_subject.empty()
                       ? std::string(WithoutReplyMarks(f.reply_subject))
                       : std::string(WithoutReplyMarks(HeaderValue(headers, "Subject")));
  return header;
}

// The parse of ParseReplyFile, its quote read up to most_quoted lines.
ReplyParse Parse(std::string_view bytes, std::size_t most_quoted) {
  const std::string_view line_end = LineEndOf(bytes);
  const std::optional<std::size_t> start = MarkerStart(bytes, line_end);
  if (!start) return {};

  ReplyParse parse;
  MarkedFile& file = parse.file;
  file.headers = std::string(bytes.substr(0, *start));
  file.line_end = std::string(line_end);
  std::string_view left = bytes.substr(*start);
  TakeLineAt(left, line_end);  // @@PARROTLY

  MarkerFields fields;
  std::array<bool, kFields.size()> seen{};
  for (;;) {
    if (left.empty()) return Malformed("the marker block has no @@END line");
    const std::string_view line = TakeLineAt(left, line_end);
    if (IsMarkerLine(line, kMarkerClosing)) break;
    std::string_view value;
    const auto field = FieldOf(line, kFields, editor::EndBlanks::kTrimmed, value);
    if (!field) continue;
    std::string& target = fields.*kFields[*field].value;
    if (seen[*field] || (!target.empty() && !value.empty())) {
      return Malformed("the marker block names " + std::string(TrimmedEnd(kFields[*field].key)) +
                       " twice");
    }
    seen[*field] = true;
    if (!value.empty()) target = std::string(value);
  }
  if (!left.empty()) {
    // One empty line right after @@END is the attribution's own.
    std::string_view after = left;
    if (TakeLineAt(after, line_end).empty()) left = after;
  }

  // The quote: the lines from here on that start with the reader's mark (its
  // trailing blanks not needed), up to the first that does not. Without a
  // mark on the first line there is no quote, and every line is the user's.
  const std::string_view quote_start = left;
  if (!left.empty()) {
    std::string_view first = left;
    file.mark = std::string(OuterMark(TakeLineAt(first, line_end)));
  }
  const std::string_view bare_mark = TrimmedEnd(file.mark);
  for (std::size_t quoted = 0; !bare_mark.empty() && !left.empty() && quoted < most_quoted;
       ++quoted) {
    std::string_view after = left;
    if (!TakeLineAt(after, line_end).starts_with(bare_mark)) break;
    left = after;
  }
  file.quote = quote_start.substr(0, quote_start.size() - left.size());
  file.rest = left;

  parse.header = NamesOf(fields, file.headers);
  parse.status = ReplyParse::Status::kMarked;
  return parse;
}

}  // namespace

ReplyParse ParseReplyFile(std::string_view bytes) {
  return Parse(bytes, std::numeric_limits<std::size_t>::max());
}

std::optional<ReplyParse> ParseReplyStart(std::string_view start, std::size_t lines) {
  // Only whole lines decide: the last may go on past the start. The first
  // line's end names the file's, which a CR at the very end leaves open (a
  // CR alone, or the first half of a CR LF).
  const std::size_t first_end = start.find_first_of("\r\n");
  if (first_end == std::string_view::npos ||
      (start[first_end] == '\r' && first_end + 1 == start.size())) {
    return std::nullopt;
  }
  const std::string_view line_end = LineEndOf(start);
  const std::size_t last_end = line_end == "\r" ? start.find_last_of("\r\n") : start.rfind('\n');
  // The quote is read no further than the screen needs.
  const std::size_t wanted = std::max<std::size_t>(lines, 1);
  ReplyParse parse = Parse(start.substr(0, last_end + 1), wanted);
  if (parse.status != ReplyParse::Status::kMarked) return std::nullopt;
  // The quote ends inside the start (a line without the mark follows it), or
  // holds the lines asked for; the mark needs a line after the marker.
  if (parse.file.rest.empty()) {
    std::string_view quote = parse.file.quote;
    for (std::size_t n = 0; n < wanted; ++n) {
      if (quote.empty()) return std::nullopt;
      TakeLineAt(quote, line_end);
    }
  }
  return parse;
}

}  // namespace parrotly::mail
