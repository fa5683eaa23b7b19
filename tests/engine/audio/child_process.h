// Runs one test of this test binary in a fresh child process with its own environment, for
// behaviour that a library fixes at its first use (OpenAL reads its environment once).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace audio_test {

struct ChildResult {
  int exitCode = -1;  // -1: did not exit normally (signal, could not start)
  std::string out;    // stdout
  std::string err;    // stderr
};

// Runs `/proc/self/exe --gtest_filter=<filter>` with the parent's environment minus every
// variable starting with one of `dropPrefixes`, plus `set`.
ChildResult RunTestInChild(const std::string& filter, const std::vector<std::string>& dropPrefixes,
                           const std::vector<std::pair<std::string, std::string>>& set);

}  // namespace audio_test
