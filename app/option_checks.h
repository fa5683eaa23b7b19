// Checks for command-line values that CLI11's own validators let through: empty paths, devices
// and FIFOs given as files, NaN and out-of-range numbers, seeds that would be clamped.
#pragma once

#include <CLI/CLI.hpp>

namespace app {

// A non-empty path (an empty --prefs or --dump must not mean "the default" or "nothing").
CLI::Validator NonEmptyPath();
// An existing regular file: /dev/zero or a FIFO would never end a read.
CLI::Validator RegularFile();
// Finite seconds in [0, max]; `positive` refuses 0 as well.
CLI::Validator SecondsUpTo(double max, bool positive = false);
// A whole number from 0 to 2^64-1, refused rather than clamped when larger.
CLI::Validator Unsigned64();

}  // namespace app
