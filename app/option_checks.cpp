/*
 * Wraps command-line text checks as CLI11 validators. Each factory returns a lambda that answers
 * an empty string to accept the value or a message to refuse it, and that leaves the text itself
 * unchanged. The number checks rest on ParseFiniteNumber and ParseUnsigned64, which yield nothing
 * unless the whole word parses.
 */
#include "app/option_checks.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "app/number_text.h"

namespace app {

CLI::Validator NonEmptyPath() {
  return CLI::Validator(
      [](std::string& v) -> std::string {
        return v.empty() ? "expected a path, got an empty value" : "";
      },
      "PATH");
}

CLI::Validator RegularFile() {
  return CLI::Validator(
      [](std::string& v) -> std::string {
        struct stat st;
        if (v.empty()) return "expected a file, got an empty value";
        // stat follows symbolic links, so a link to a regular file passes and a link to a device
        // is refused.
        if (::stat(v.c_str(), &st) != 0) return v + ": " + std::strerror(errno);
        if (!S_ISREG(st.st_mode)) return v + " is not a regular file";
        return {};
      },
      "FILE");
}

CLI::Validator SecondsUpTo(double max, bool positive) {
  return CLI::Validator(
      [max, positive](std::string& v) -> std::string {
        std::optional<double> d = ParseFiniteNumber(v);
        if (d && *d <= max && (positive ? *d > 0 : *d >= 0)) return {};
        return std::string("expected seconds ") + (positive ? "above 0" : "from 0") + " up to " +
               std::to_string(static_cast<long long>(max)) + ", got " + v;
      },
      "SECONDS");
}

CLI::Validator Unsigned64() {
  return CLI::Validator(
      [](std::string& v) -> std::string {
        if (ParseUnsigned64(v)) return {};
        return "expected a whole number from 0 to 18446744073709551615, got " + v;
      },
      "N");
}

}  // namespace app
