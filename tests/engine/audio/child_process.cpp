// Child test runs through posix_spawn, with output captured in temporary files.
#include "child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Starts the running test binary again with a single test selected and hands back its exit code
// and output. The parent's environment is filtered and extended into a new block, the child is
// spawned with stdout and stderr redirected to temporary files, and those files are read and
// removed once it has ended. The call blocks until then.
extern char** environ;

namespace audio_test {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

ChildResult RunTestInChild(const std::string& filter, const std::vector<std::string>& dropPrefixes,
                           const std::vector<std::pair<std::string, std::string>>& set) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    bool drop = false;
    for (const auto& p : dropPrefixes) drop |= entry.rfind(p, 0) == 0;
    // The "=" limits the match to the exact name: setting FOO drops FOO=1 but keeps FOOBAR=1.
    // Dropping the inherited entry avoids having the same variable twice.
    for (const auto& [k, v] : set) drop |= entry.rfind(k + "=", 0) == 0;
    if (!drop) env.push_back(entry);
  }
  for (const auto& [k, v] : set) env.push_back(k + "=" + v);
  std::vector<char*> envp;
  // These pointers refer to the strings in env, so env must not change from here until the spawn.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filterArg = "--gtest_filter=" + filter;
  char* argv[] = {exe.data(), filterArg.data(), nullptr};

  // The parent's process id keeps test processes running side by side apart. Calls within one
  // process share the names, so they must follow one another.
  const std::string base = testing::TempDir() + "forgeline_child_" + std::to_string(getpid());
  const std::string outPath = base + ".out", errPath = base + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  ChildResult result;
  pid_t pid = 0;
  int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return result;
  int status = 0;
  // Waiting first ensures the child has finished writing before its output files are read.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

}  // namespace audio_test
