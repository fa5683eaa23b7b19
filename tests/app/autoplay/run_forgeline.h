// Running the forgeline binary from the bot's tests.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/run_forgeline.h"

namespace autoplay_test {

using forgeline_test::Result;
using forgeline_test::RunForgeline;

// A fresh, empty folder under the temporary directory, apart for each test process (several
// checkouts may run the suite at once).
inline std::string TempDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("forgeline_autoplay_" + std::to_string(getpid()) + "_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

inline nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

}  // namespace autoplay_test
