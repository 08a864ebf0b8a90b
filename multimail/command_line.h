// SPDX-License-Identifier: MIT
#pragma once

// parrotly-mm's command line and where MultiMail's charset comes from.

#include <optional>
#include <string>

#include "console/environment.h"
#include "multimail/charset.h"

namespace parrotly::multimail {

struct Options {
  std::string file;
  std::optional<std::string> charset;  // as named by --charset
};

// "[--charset NAME | --charset=NAME] [--] FILE"; none for anything else.
std::optional<Options> ReadOptions(int argc, const char* const* argv);

// MultiMail's charset: the setting on the command line (none when it names
// no charset known), else its own .mmailrc (in $MMAIL when that is set, as
// MultiMail looks there alone, else in $HOME), else its default for Unix,
// Latin-1.
std::optional<MailCharset> FindCharset(const Options& options, const Environment& environment);

}  // namespace parrotly::multimail
