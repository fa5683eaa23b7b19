// Any text given as an input script parses or gives a ScriptError; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    app::ParseInputScript(text, "fuzz.txt");
  } catch (const app::ScriptError&) {
  }
  return 0;
}
