// Shared by the preference tests: a scratch folder per test, file bytes, the log, a store over
// SQLite with its backend in reach, and plain SQL on a store file.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/sqlite_pref_backend.h"

namespace engine::prefs_test {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Deterministic noise for garbage files.
inline std::string RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng());
  return s;
}

inline std::vector<std::string> FileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline int CountLog(LogLevel level) {
  int n = 0;
  for (const auto& e : Log::Recent()) n += e.level == level;
  return n;
}

inline bool RunningAsRoot() {
  return ::geteuid() == 0;
}

// A fresh folder under the system temp folder, removed with everything in it afterwards; the
// log is silenced and emptied so tests can count its lines.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "forgeline-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    path = (dir / "progress.sqlite").string();
    Log::SetEcho(false);
    Log::ClearRecent();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir, ec);
    Log::SetEcho(true);
  }
  std::filesystem::path dir;
  std::string path;
};

// A store over a SqlitePrefBackend, with the backend in reach.
struct Opened {
  SqlitePrefBackend* backend;
  std::unique_ptr<PrefStore> store;
};
inline Opened Open(const std::string& path,
                   SqlitePrefBackend::Options options = SqlitePrefBackend::Options()) {
  auto backend = std::make_unique<SqlitePrefBackend>(path, std::move(options));
  SqlitePrefBackend* raw = backend.get();
  return {raw, std::make_unique<PrefStore>(std::move(backend))};
}

// First column of the first row through a plain connection, or "error: ...".
inline std::string Query(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* stmt = nullptr;
  std::string result;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    result = std::string("error: ") + sqlite3_errmsg(db);
  } else if (int rc = sqlite3_step(stmt); rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    result = text ? reinterpret_cast<const char*>(text) : "NULL";
  } else if (rc != SQLITE_DONE) {
    result = std::string("error: ") + sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
  return result;
}

}  // namespace engine::prefs_test
