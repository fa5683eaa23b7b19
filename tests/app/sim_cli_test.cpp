// The headless runner as a player or tool meets it: exit codes, one clear error, dumps, and the
// same dump for the same seed and script.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/pref_store.h"
#include "engine/prefs/sqlite_pref_backend.h"
#include "tests/app/run_forgeline.h"

namespace {

using forgeline_test::Result;
using forgeline_test::RunForgeline;

std::string Demo() {
  return std::string("--scene ") + FORGELINE_SOURCE_DIR + "/scenes/demo.json";
}

// The temporary stream closes at the end of its statement, so the content is on disk before the
// path reaches the child process. The name is fixed: a second call with the same name overwrites
// the file, which the loop over bad script calls relies on.
std::string TempFile(const std::string& name, const std::string& content) {
  auto path = std::filesystem::temp_directory_path() / ("forgeline_cli_" + name);
  std::ofstream(path) << content;
  return path.string();
}

}  // namespace

TEST(SimCli, BadArgumentsExitWithUsageError) {
  const char* cases[] = {
      "sim --bogus", "sim --seconds abc", "sim --seconds -1", "sim --seed x", "sim --dump-every 0",
      "sim --scene /no/such/file.json", "nosuchcommand", "sim --fresh --prefs /tmp/x.sqlite",
      // an empty path never means "the default store" or "no dump"
      "sim --prefs ''", "sim --fresh --dump ''", "prefs ''", "sim --fresh --dump-every nan",
      "sim --fresh --dump-every 1e300", "sim --fresh --seconds 1e-320x",
      "sim --fresh --seed 99999999999999999999", "sim --fresh --seed -1",
      // a device would never end the read
      "sim --fresh --scene /dev/zero", "sim --fresh --script /dev/zero"};
  for (const char* args : cases) {
    Result r = RunForgeline(args);
    EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
    EXPECT_FALSE(r.out.empty()) << args;
  }
}

TEST(SimCli, NumbersThatAreFineAreTaken) {
  for (const char* args :
       {"--seconds 1e-320", "--seed 18446744073709551615", "--dump-every +0.5"}) {
    Result r = RunForgeline(std::string("sim --fresh --quiet ") + args + " " + Demo());
    EXPECT_EQ(r.code, 0) << args << "\n" << r.out;
  }
}

TEST(SimCli, ADumpThatCannotBeWrittenFailsTheRun) {
  const char* cases[] = {"--dump /dev/full", "--dump-every 0.5 --dump /dev/full",
                         "--dump - >/dev/full"};
  for (const char* dump : cases) {
    Result r = RunForgeline(std::string("sim --fresh --quiet --seconds 1 ") + Demo() + " " + dump);
    EXPECT_EQ(r.code, 1) << dump << "\n" << r.out;
    EXPECT_NE(r.out.find("could not write the dump"), std::string::npos) << dump << "\n" << r.out;
  }
}

TEST(SimCli, ScriptValueOutOfRangeIsRefusedBeforeTheRun) {
  std::string script = TempFile("far_tap.txt", "at 0.1 joystick 0 1\nat 0.5 tap 1e39 300\n");
  Result r = RunForgeline("sim --fresh --seconds 1 " + Demo() + " --script " + script);
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_NE(r.out.find("far_tap.txt:2:"), std::string::npos) << r.out;
}

TEST(SimCli, BrokenSceneGivesOneClearError) {
  std::string scene =
      TempFile("broken.json", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})");
  Result r = RunForgeline("sim --fresh --seconds 1 --scene " + scene);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("unknown component type \"Nope\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("/objects/0/components/0/type"), std::string::npos) << r.out;
}

TEST(SimCli, NonsenseScriptIsRefused) {
  std::string script = TempFile("bad_script.txt", "at 1 fly 2 3\n");
  Result r = RunForgeline("sim --fresh --seconds 1 " + Demo() + " --script " + script);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("bad_script.txt:1: unknown command \"fly\""), std::string::npos) << r.out;
}

TEST(SimCli, AScriptCallWithAnArgumentThatIsNotWhollyANumberStopsTheRun) {
  const std::string factory =
      std::string("--scene ") + FORGELINE_SOURCE_DIR + "/scenes/factory.json";
  for (const char* argument : {"0.5x", "", "inf", "1e39", "0x"}) {
    std::string script = TempFile(
        "bad_call.txt",
        std::string("at 0.5 call /Canvas/AudioManager AudioManager SetVolume ") + argument + "\n");
    Result r = RunForgeline("sim --fresh --quiet --seconds 1 " + factory + " --script " + script);
    EXPECT_NE(r.code, 0) << argument << "\n" << r.out;
    EXPECT_NE(r.out.find("bad argument"), std::string::npos) << argument << "\n" << r.out;
  }
  std::string fine =
      TempFile("fine_call.txt", "at 0.5 call /Canvas/AudioManager AudioManager SetVolume 0.5\n");
  Result r = RunForgeline("sim --fresh --quiet --seconds 1 " + factory + " --script " + fine);
  EXPECT_EQ(r.code, 0) << r.out;
}

TEST(SimCli, DumpShowsObjectsComponentsAndKeys) {
  // RunForgeline merges both streams, so --quiet is needed here: one progress line in the output
  // would make the JSON parse throw.
  Result r = RunForgeline("sim --fresh --quiet --seconds 5 " + Demo() + " --dump -");
  ASSERT_EQ(r.code, 0) << r.out;
  auto dump = nlohmann::json::parse(r.out);
  // Five seconds at 60 steps a second give 300 frames. The spinner turns 900 degrees in that time,
  // which is 2.5 turns, and only the whole ones are counted.
  EXPECT_EQ(dump["frame"], 300);
  EXPECT_DOUBLE_EQ(dump["time"].get<double>(), 5.0);
  EXPECT_EQ(dump["prefs"]["DemoTurns"]["value"], 2);  // 180 degrees a second for 5 s
  // Without this flag the test would pass when no object has the path, because the checks inside
  // the loop would not run.
  bool spinner = false;
  for (const auto& o : dump["objects"])
    if (o["path"] == "/Spinner") {
      spinner = true;
      EXPECT_EQ(o["components"][1]["type"], "DemoSpinner");
      EXPECT_EQ(o["components"][1]["fields"]["degreesPerSecond"], 180.0);
    }
  EXPECT_TRUE(spinner);
}

TEST(SimCli, SameSeedAndScriptGiveTheSameDump) {
  std::string script =
      TempFile("steer.txt", "at 0.5 joystick 1 0\nat 1 tap 540 900\nat 2 joystick 0 0\n");
  std::string args =
      "sim --fresh --quiet --seconds 3 --seed 7 " + Demo() + " --script " + script + " --dump -";
  Result a = RunForgeline(args);
  Result b = RunForgeline(args);
  ASSERT_EQ(a.code, 0) << a.out;
  EXPECT_EQ(a.out, b.out);
}

TEST(SimCli, DumpSeriesIsOneJsonPerLine) {
  Result r =
      RunForgeline("sim --fresh --quiet --seconds 2 --dump-every 0.5 " + Demo() + " --dump -");
  ASSERT_EQ(r.code, 0) << r.out;
  std::istringstream lines(r.out);
  int n = 0;
  for (std::string line; std::getline(lines, line);) {
    auto d = nlohmann::json::parse(line);
    EXPECT_EQ(d["frame"], 30 * (n + 1));
    ++n;
  }
  EXPECT_EQ(n, 4);
}

TEST(SimCli, ProgressSurvivesARun) {
  auto store = std::filesystem::temp_directory_path() / "forgeline_cli_progress.sqlite";
  std::filesystem::remove(store);
  ASSERT_EQ(RunForgeline("sim --quiet --seconds 3 " + Demo() + " --prefs " + store.string()).code,
            0);
  Result r = RunForgeline("sim --quiet --seconds 3 " + Demo() + " --prefs " + store.string() +
                          " --dump -");
  ASSERT_EQ(r.code, 0) << r.out;
  // 540 degrees a run: one whole turn each time, counted on top of what was stored.
  EXPECT_EQ(nlohmann::json::parse(r.out)["prefs"]["DemoTurns"]["value"], 2);
}

// A store's world belongs to the scene that saved it: a fixture scene run on the factory's store
// says so once and leaves the factory's world as it was.
TEST(SimCli, AnotherScenesRunLeavesTheFactorysWorldAsItWas) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("forgeline_cli_world_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string store = (dir / "progress.sqlite").string();
  auto worldOf = [&] {
    std::map<std::string, std::string> records;
    sqlite3* db = nullptr;
    sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, hex(data) FROM records", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
      records[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return records;
  };
  Result factory = RunForgeline("sim --quiet --seconds 12 --prefs " + store + " --script " +
                                FORGELINE_SOURCE_DIR "/scenes/fixtures/factory_first_loop.txt");
  ASSERT_EQ(factory.code, 0) << factory.out;
  const auto before = worldOf();
  ASSERT_EQ(before.count("world.stock"), 1u);
  ASSERT_EQ(before.count("world.scene"), 1u);

  Result other = RunForgeline("sim --seconds 2 --prefs " + store + " --scene " +
                              FORGELINE_SOURCE_DIR "/scenes/fixtures/sales.json");
  ASSERT_EQ(other.code, 0) << other.out;
  const std::regex line(
      "warning: the saved world in [^\\n]* belongs to scenes/factory\\.json; "
      "scenes/fixtures/sales\\.json starts with its own world[^\\n]*\\n");
  const auto lines = std::distance(std::sregex_iterator(other.out.begin(), other.out.end(), line),
                                   std::sregex_iterator());
  EXPECT_EQ(lines, 1) << other.out;
  EXPECT_EQ(worldOf(), before);
  fs::remove_all(dir);
}

// A store another session holds, or one a newer build wrote: the run stops at once with one line
// naming why, exit status 1, and no file beside the store changes (but for the lock, when free).
TEST(SimCli, AStoreInUseOrOfANewerVersionStopsTheRunUntouched) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("forgeline_cli_refused_" + std::to_string(getpid()));
  const std::string store = (dir / "progress.sqlite").string();
  auto snapshot = [&] {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::ifstream in(e.path(), std::ios::binary);
      files[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  };
  // `lockFree`: the run takes the free lock (and writes its pid there) before it reads the store.
  auto refusedRun = [&](const std::string& expected, bool lockFree) {
    const auto before = snapshot();
    Result r = RunForgeline("sim --seconds 1 " + Demo() + " --prefs " + store);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    const auto after = snapshot();
    for (const auto& [name, bytes] : after) {
      if (lockFree && name == "progress.sqlite.lock") continue;
      auto was = before.find(name);
      EXPECT_TRUE(was != before.end() && was->second == bytes) << name << " was made or changed";
    }
    EXPECT_EQ(after.size(), before.size());
  };
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    engine::PrefStore first(std::make_unique<engine::SqlitePrefBackend>(store));
    first.SetInt("TotalMoney", 1'000'000);
    ASSERT_TRUE(first.Commit());
    refusedRun("in use by another session (pid " + std::to_string(getpid()) + ": ", false);
  }
  sqlite3* db = nullptr;
  sqlite3_open(store.c_str(), &db);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE meta SET value = 3 WHERE key = 'schema_version'", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  refusedRun("written with schema version 3; this build reads versions up to 2", true);
  fs::remove_all(dir);
}

// Past a file-size limit (ulimit -f, in 512-byte blocks under sh) writes fail with EFBIG
// instead of a signal ending the game: the store keeps its last good frame and says the session's
// changes are lost, the dump says it could not be written; both exit 1.
TEST(SimCli, AFileSizeLimitFailsWritesWithAnErrorInsteadOfASignal) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("forgeline_cli_fsize_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string store = (dir / "progress.sqlite").string();
  {
    engine::PrefStore seeded(std::make_unique<engine::SqlitePrefBackend>(store));
    seeded.SetFloat("TotalMoney", 100000);
  }
  // Walks into the iron zone, which takes one note a frame from the money.
  const std::string walk =
      TempFile("fsize_walk.txt",
               "at 0.5 tap 540 960\nat 1.5 tap 540 960\nat 2.5 tap 540 960\nat 3.5 tap 540 960\n"
               "at 4 joystick 0 -1\nat 4.6 joystick 0 0\n");
  Result saving = RunForgeline("sim --quiet --seconds 8 --script " + walk + " --prefs " + store,
                               "ulimit -f 8;");
  EXPECT_EQ(saving.code, 1) << saving.out;
  EXPECT_NE(saving.out.find("could not save progress"), std::string::npos) << saving.out;
  engine::PrefStore after(std::make_unique<engine::SqlitePrefBackend>(store));
  EXPECT_EQ(after.GetFloat("TotalMoney"), 100000);

  Result dumping =
      RunForgeline("sim --fresh --seconds 1 " + Demo() + " --dump " + (dir / "dump.json").string(),
                   "ulimit -f 1;");
  EXPECT_EQ(dumping.code, 1) << dumping.out;
  EXPECT_NE(dumping.out.find("could not write the dump"), std::string::npos) << dumping.out;
  fs::remove_all(dir);
}

// The session log files in `state`/forgeline, oldest first, with their text.
std::vector<std::pair<std::string, std::string>> SessionLogs(const std::filesystem::path& state) {
  std::vector<std::pair<std::string, std::string>> logs;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(state / "forgeline", ec)) {
    std::ifstream in(e.path());
    logs.emplace_back(e.path().filename().string(),
                      std::string(std::istreambuf_iterator<char>(in), {}));
  }
  std::sort(logs.begin(), logs.end());
  return logs;
}

// The game's debug values (the trigger trace "a", ...) reach the session's own log in the state
// folder, every line after the time of day, and the terminal only with --verbose.
TEST(SimCli, DebugLinesGoToTheSessionLogUnlessVerbose) {
  auto state =
      std::filesystem::temp_directory_path() / ("forgeline_cli_xdg_" + std::to_string(getpid()));
  std::filesystem::remove_all(state);
  const std::string env = "XDG_STATE_HOME=" + state.string() + " ";
  const std::string run = "sim --fresh --seconds 3 --script " + std::string(FORGELINE_SOURCE_DIR) +
                          "/scenes/fixtures/factory_first_loop.txt";
  for (bool verbose : {false, true}) {
    std::string cmd = env + FORGELINE_BINARY + " " + run + (verbose ? " --verbose" : "") + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    ASSERT_EQ(pclose(p), 0) << out;
    const auto logs = SessionLogs(state);
    ASSERT_EQ(logs.size(), verbose ? 2u : 1u) << "one file a session";
    const auto& [name, log] = logs.back();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(debug-\d{8}-\d{6}-\d+\.log)"))) << name;
    EXPECT_TRUE(std::regex_search(log, std::regex(R"((^|\n)\d\d:\d\d:\d\d\.\d{3} debug: a\n)")))
        << log;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
      EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d\d:\d\d:\d\d\.\d{3} .*)"))) << line;
    EXPECT_EQ(out.find("debug: "), verbose ? out.find("debug: a\n") : std::string::npos) << out;
    EXPECT_NE(out.find("simulated 3"), std::string::npos) << out;
  }
  std::filesystem::remove_all(state);
}

// Runs side by side write files of their own (they used to share one, truncating each other's),
// and only the newest few sessions' files stay.
TEST(SimCli, ConcurrentRunsWriteTheirOwnLogsAndOldOnesGo) {
  namespace fs = std::filesystem;
  const fs::path state =
      fs::temp_directory_path() / ("forgeline_cli_logs_" + std::to_string(getpid()));
  fs::remove_all(state);
  fs::create_directories(state / "forgeline");
  // Older sessions' files, named as the game names them.
  for (int i = 0; i < 12; ++i)
    std::ofstream(state / "forgeline" / ("debug-20200101-0000" + std::to_string(10 + i) + "-1.log"))
        << "old\n";
  const std::string run = "XDG_STATE_HOME=" + state.string() + " " + FORGELINE_BINARY +
                          " sim --fresh --seconds 3 --script " + FORGELINE_SOURCE_DIR +
                          "/scenes/fixtures/factory_first_loop.txt >/dev/null 2>&1";
  ASSERT_EQ(std::system(("(" + run + " & " + run + " & " + run + " & wait)").c_str()), 0);
  const auto logs = SessionLogs(state);
  EXPECT_EQ(logs.size(), 10u);
  int sessions = 0;
  for (const auto& [name, log] : logs) {
    if (log == "old\n") continue;
    ++sessions;
    EXPECT_NE(log.find(" debug: a\n"), std::string::npos) << name;
    EXPECT_EQ(log.find('\0'), std::string::npos) << name;
  }
  EXPECT_EQ(sessions, 3);
  fs::remove_all(state);
}

// A crash (here the signal sent by kill, as a fault would raise it) leaves a report in the state
// folder with the signal, a backtrace and the last log lines, says where on stderr, and the
// process still ends as the signal ends it (or, under a sanitizer, as the sanitizer ends it).
TEST(SimCli, ACrashLeavesAReportWithABacktraceAndTheLastLogLines) {
  namespace fs = std::filesystem;
  const fs::path state =
      fs::temp_directory_path() / ("forgeline_cli_crash_" + std::to_string(getpid()));
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
    SCOPED_TRACE(strsignal(sig));
    fs::remove_all(state);
    fs::create_directories(state);
    const std::string err = (state / "stderr.txt").string();
    const std::string script =
        std::string(FORGELINE_SOURCE_DIR) + "/scenes/fixtures/factory_first_loop.txt";
    pid_t pid = fork();
    if (pid == 0) {
      setenv("XDG_STATE_HOME", state.c_str(), 1);
      if (!freopen(err.c_str(), "w", stderr)) _exit(126);
      execl(FORGELINE_BINARY, FORGELINE_BINARY, "sim", "--fresh", "--seconds", "100000", "--script",
            script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Once the trace "a" is in the session's log, it is in the log's ring too.
    bool traced = false;
    for (int tries = 0; tries < 500 && !traced; ++tries) {
      for (const auto& [name, log] : SessionLogs(state))
        traced = traced || log.find(" debug: a\n") != std::string::npos;
      if (!traced) usleep(10'000);
    }
    EXPECT_TRUE(traced);
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == sig) ||
                (WIFEXITED(status) && WEXITSTATUS(status) != 0))
        << status;
    std::string report, reportName;
    for (const auto& e : fs::directory_iterator(state / "forgeline")) {
      reportName = e.path().filename().string();
      if (reportName.rfind("crash-", 0) != 0) continue;
      std::ifstream in(e.path());
      report.assign(std::istreambuf_iterator<char>(in), {});
      break;
    }
    EXPECT_NE(report.find(std::string("forgeline crashed: ") + (sig == SIGSEGV   ? "SIGSEGV"
                                                                : sig == SIGABRT ? "SIGABRT"
                                                                : sig == SIGBUS  ? "SIGBUS"
                                                                                 : "SIGFPE")),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("backtrace:\n"), std::string::npos) << report;
    EXPECT_NE(report.find("forgeline("), std::string::npos) << "frames of the binary: " << report;
    EXPECT_NE(report.find("last log lines:\n"), std::string::npos) << report;
    EXPECT_NE(report.find("debug: a\n"), std::string::npos) << report;
    std::ifstream in(err);
    const std::string said(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(said.find("are in " + (state / "forgeline" / reportName).string()), std::string::npos)
        << said;
  }
  fs::remove_all(state);
}

TEST(SimCli, VersionNeedsNoCommand) {
  Result r = RunForgeline("--version");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, std::string("forgeline ") + FORGELINE_VERSION + "\n");
}
