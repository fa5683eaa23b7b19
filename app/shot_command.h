// `forgeline shot FILE.png`: runs simulated seconds exactly as `sim` does (same seed and script
// give the same frame) and writes the last frame as a PNG, rendered offscreen through EGL
// without any display.
#pragma once

#include <string>

#include "app/frontend_support.h"
#include "app/session.h"

namespace CLI {
class App;
}

namespace app {

struct ShotOptions {
  SessionOptions session;
  std::string output;  // PNG file
  double seconds = 1;  // simulated before the frame is taken
  FrameSize size;
  int samples = 4;  // multisampling; 0 for none
};

// Adds the command's options to `cmd`; --prefs goes to `prefsPath` (main applies it).
void AddShotOptions(CLI::App& cmd, ShotOptions& options, std::string& prefsPath);
// Returns the process exit code: 0 written, 1 the run or the write failed.
int RunShot(const ShotOptions& options);

}  // namespace app
