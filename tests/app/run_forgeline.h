// Runs the forgeline binary of this build as a shell command and collects what it prints.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace forgeline_test {

struct Result {
  int code;         // exit code, -1 when the process did not exit normally
  std::string out;  // stdout and stderr together
};

// `env` prefixes the command (e.g. "FORGELINE_AUDIO=off"). stderr joins the pipe before `args`,
// so that `args` may still send stdout elsewhere.
inline Result RunForgeline(const std::string& args, const std::string& env = "") {
  const std::string cmd = env + " " + std::string(FORGELINE_BINARY) + " 2>&1 " + args;
  Result r{0, {}};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace forgeline_test
