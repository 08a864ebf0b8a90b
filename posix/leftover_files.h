// SPDX-License-Identifier: MIT
#pragma once

// The hidden files a new file is written under before it takes its place,
// where an unnamed one cannot be had, and their removal once the run that
// made one has gone without it (a SIGKILL at the wrong moment).

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace parrotly {

// ".parrotly-PID-TICKS-ATTEMPT": this process's id, the steady clock's ticks
// and the attempt, so that no two runs nor two tries of one share a name.
std::string HiddenFileName(int attempt);

// The id of the process that made a file of that name; none for a name of
// any other shape.
std::optional<pid_t> HiddenFileOwner(std::string_view name);

// How long a hidden file must have been left alone to count as left over.
inline constexpr std::chrono::seconds kLeftoverAge{60};

// Removes the files left over in the folder dir (an open directory), and
// returns how many went. A file is left over from a run that has gone when all
// of these hold; anything else stays, and an error leaves a file where it is:
// - its name has the shape HiddenFileName gives;
// - it is a regular file (not a link, nor a folder) of one name, owned by
//   this process's effective user: another user's files are theirs to tidy;
// - its owning process is gone (kill(pid, 0) fails with ESRCH). One that
//   lives, or cannot be asked about (EPERM), keeps it, even where the id has
//   been reused by another program since: that only puts the removal off to
//   a later run. An id that is this process's own keeps it too;
// - it was last written kLeftoverAge ago or more: a run in another PID
//   namespace (a container sharing the folder) has an id that looks gone from
//   here, and its file is young while it is written.
int RemoveLeftovers(int dir);

}  // namespace parrotly
