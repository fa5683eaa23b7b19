// Keeping a file that is not a valid store aside, with its side files, so that a kill at any step
// loses no byte and never leaves a side file at the path without its file.
//
//   1. link(path, kept): the file has both names (the same inode);
//   2. each side file (-journal, -wal, -shm) is renamed to kept + its suffix;
//   3. unlink(path).
// Every byte has a name at every step, and the path keeps its file until no side file is left
// beside it, so a fresh store never starts beside an old -wal (SQLite would take it up or delete
// it). A kill between 1 and 3 leaves a kept name that is the path's own inode: the next session
// finishes the steps (FinishInterruptedKeepAside) before it looks at the path. Where the file
// system has no hard links the side files are renamed first and the file last, one rename each.
#pragma once

#include <optional>
#include <string>

namespace engine {

// Moves `path` and its side files to "<path>.broken-<time>[-n]", a name no file (or side file)
// has yet; the kept path, or nullopt with `error` set (what moved stays moved: the next session
// finishes it).
std::optional<std::string> KeepAside(const std::string& path, std::string& error);

// Completes a keep-aside a kill interrupted: a "<path>.broken-*" that is the same file as `path`.
// The kept path when one was finished; nullopt when none was pending, or with `error` set when
// finishing it failed.
std::optional<std::string> FinishInterruptedKeepAside(const std::string& path, std::string& error);

}  // namespace engine
