// Any bytes as a store file: the listing's reader and the game's backend both give a verdict,
// and the game never loses a file it refuses (it is kept aside byte for byte).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/pref_file_reader.h"
#include "engine/prefs/sqlite_pref_backend.h"
#include "fuzz_folder.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);
  const std::filesystem::path folder = fuzz::ScratchFolder() / "store";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "progress.sqlite").string();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));

  engine::PrefFileContents listed = engine::ReadPrefFile(path);
  if (ReadBytes(path) != bytes) abort();  // the listing wrote to the file
  try {
    engine::SqlitePrefBackend backend(path);
    if (!backend.keptPath().empty() && ReadBytes(backend.keptPath()) != bytes) abort();
    // A file the listing reads is one the game loads as it is.
    if (listed.ok && !backend.keptPath().empty()) abort();
    (void)backend.Load();
  } catch (const std::runtime_error&) {
    // A store the game refuses to touch (a newer version): untouched, and not listed either.
    if (listed.ok || ReadBytes(path) != bytes) abort();
  }
  engine::Log::ClearRecent();
  return 0;
}
