// SPDX-License-Identifier: MIT
#pragma once

// What the runs inside the real mail and news readers share: the shipped
// snippets, the scripted editor, the keeper of what is sent, and the message
// being answered.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_terminal.h"
#include "tests/support/reader_runs.h"
#include "tests/support/temp_dir.h"

namespace parrotly::testing::mail_readers {

namespace fs = std::filesystem;

// A shipped snippet from examples/.
inline std::string Snippet(std::string_view name) {
  std::string text = ReadFile(fs::path(PARROTLY_SOURCE_DIR) / "examples" / name);
  EXPECT_FALSE(text.empty()) << "no examples/" << name;
  return text;
}

// What the scripted editor adds to the reply: a line with an e acute, in
// UTF-8 as the locale has it.
inline const std::string kAnswer = "Caf\xc3\xa9 it is.\n";

// The editor: keeps a copy of what it was given, then adds the answer and
// saves. The readers tell an edited file by its time in whole seconds,
// equal or not to their own; a person saves seconds after the reader wrote
// the file, a script within the same tick of the file system's clock, which
// can lag behind the reader's clock at a second's turn. So the save is dated
// ten seconds back: unequal, and not later than what the reader does next.
inline fs::path WriteEditor(const TempDir& dir) {
  fs::path path =
      dir.Write("editor.sh", "#!/bin/sh\ncp \"$1\" '" + (dir.path() / "seen.txt").string() +
                                 "'\nprintf 'Caf\\303\\251 it is.\\n' >> \"$1\"\n"
                                 "touch -m -d \"@$(($(date +%s) - 10))\" \"$1\"\n");
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// An editor that keeps a copy of what it was given and saves nothing.
inline fs::path WriteLooker(const TempDir& dir) {
  fs::path path =
      dir.Write("editor.sh", "#!/bin/sh\ncp \"$1\" '" + (dir.path() / "seen.txt").string() + "'\n");
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// A program that keeps what it is given on standard input in the file.
inline fs::path WriteKeeper(const TempDir& dir, std::string_view name, const fs::path& kept) {
  fs::path path = dir.Write(name, "#!/bin/sh\ncat > '" + kept.string() + "'\n");
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// The body of the message being answered: more than 200 lines, one of them
// 131 characters long, a cafe with its accent, an empty line, a tab.
inline std::vector<std::string> MessageLines() {
  std::vector<std::string> lines = {
      "Hi Marta,",
      "",
      "Last week you asked what the flock on my balcony eats once the frost sets in, so "
      "here is the whole list, as promised, line by line.",
      "\tThe caf\xc3\xa9 on Rue de la Paix sells the seeds.",
  };
  for (int i = 1; lines.size() < 209; ++i) {
    lines.push_back("Item " + std::to_string(i) + ": sunflower seeds, millet and dried fruit.");
  }
  lines.push_back("Joe");
  return lines;
}

inline std::string Joined(const std::vector<std::string>& lines, std::string_view before = "");

// The message being answered, as the reader has it: the author's name in an
// encoded word, the header lines given (To: or Newsgroups:), the body in UTF-8
// (MessageLines() unless given).
inline std::string Original(std::string_view addressed, const std::vector<std::string>& body = {}) {
  return "From: =?UTF-8?Q?Jos=C3=A9_Ram=C3=ADrez?= <jose@example.org>\n" + std::string(addressed) +
         "Subject: Feeding wild parrots\n"
         "Date: Tue, 03 Dec 2024 10:15:00 +0100\n"
         "Message-ID: <parrots@example.org>\n"
         "MIME-Version: 1.0\n"
         "Content-Type: text/plain; charset=utf-8\n"
         "Content-Transfer-Encoding: 8bit\n"
         "\n" +
         Joined(body.empty() ? MessageLines() : body);
}

inline std::string Joined(const std::vector<std::string>& lines, std::string_view before) {
  std::string text;
  for (const auto& line : lines) text += std::string(before) + line + "\n";
  return text;
}

// The part of a message after its header block.
inline std::string BodyOf(const std::string& message) {
  const auto end = message.find("\n\n");
  return end == std::string::npos ? std::string() : message.substr(end + 2);
}

inline std::string HeadersOf(const std::string& message) {
  return message.substr(0, message.find("\n\n") + 1);
}

// The preview of the Window style: the author as the screen shows "José
// Ramírez" in code page 437, the first line framed without its mark.
inline const std::vector<std::string> kWindowPreview = {"\xba Hi Marta,",
                                                        "Jos\x82 Ram\xa1rez said:"};

// Types the keys at Parrotly's menu: a style's key alone, or 5, a style's key
// and the answer to its preview, which shows each of the texts first.
inline ::testing::AssertionResult PickAtTheMenu(PtyTerminal& terminal, std::string_view keys,
                                                const std::vector<std::string>& preview) {
  if (keys.empty()) return ::testing::AssertionSuccess();
  if (auto step = Step(terminal, "Which style?", keys.substr(0, 1)); !step || keys.size() == 1) {
    return step;
  }
  if (auto step = Step(terminal, "Which style?", keys.substr(1, 1)); !step) return step;
  for (const std::string& shown : preview) {
    if (auto step = Step(terminal, shown, ""); !step) return step;
  }
  return Step(terminal, "Is this the style you want?", keys.substr(2));
}

// The text with its CR LF line ends as LF (aerc sends CR LF).
inline std::string LfLineEnds(std::string_view text) {
  std::string lf;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') lf += text[i];
  }
  return lf;
}

// The text of a message sent as quoted-printable (alpine, aerc), its lines
// ending in LF: the soft line breaks joined, the =XX bytes put back.
inline std::string QuotedPrintableDecoded(std::string_view lf) {
  const auto hex = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string bytes;
  for (std::size_t i = 0; i < lf.size(); ++i) {
    if (lf[i] != '=' || i + 1 == lf.size()) {
      bytes += lf[i];
    } else if (lf[i + 1] == '\n') {
      ++i;
    } else if (i + 2 < lf.size()) {
      bytes += static_cast<char>(hex(lf[i + 1]) * 16 + hex(lf[i + 2]));
      i += 2;
    }
  }
  return bytes;
}

// The rows of the Window box around the message lines as the readers quote
// them ("> " before each), as the reply has them: the caption for "José
// Ramírez" (12 characters), each line without the mark in a row of its own
// (the long one going on in a second row after its last blank), the bottom.
inline std::string WindowBox(const std::vector<std::string>& lines) {
  const auto repeat = [](std::size_t n, std::string_view piece) {
    std::string text;
    for (; n > 0; --n) text += piece;
    return text;
  };
  const auto row = [](const std::string& text, std::size_t characters) {
    return "║ " + text + std::string(74 - characters, ' ') + "║\n";
  };
  std::string box = "    ╔" + repeat(20, "═") + "╗\n╔═══╣ Jos\xc3\xa9 Ram\xc3\xadrez said: ╠" +
                    repeat(50, "═") + "╗\n║   ╚" + repeat(20, "═") + "╝" + std::string(50, ' ') +
                    "║\n";
  for (const std::string& line : lines) {
    if (line.size() > 73) {
      // The long line: ASCII, broken after "promised, ".
      const auto cut = line.rfind(' ', 72) + 1;
      box += row(line.substr(0, cut), cut) + row(line.substr(cut), line.size() - cut);
    } else if (line.starts_with('\t')) {
      // The tab laid out as blanks; "é" is one character of two bytes.
      const std::string laid = "        " + line.substr(1);
      box += row(laid, laid.size() - 1);
    } else {
      box += row(line, line.size());
    }
  }
  return box + "╚" + repeat(75, "═") + "╝\n\n";
}

}  // namespace parrotly::testing::mail_readers
