// crash_loop: kills the game with SIGKILL at random moments while money moves, and checks after
// every kill that the store is whole, that no money appeared or vanished (in the bank, paid into
// zones and lying on the floor in the saved world), and that the next run takes the store up
// again, world and all.
//
//   crash_loop --forgeline build/release/app/forgeline --rounds 1000 [--seed N] [--dir DIR]
//
// Two scenarios of `--rounds` rounds each. Payments: each epoch seeds a store with kMoney, then
// every round runs `forgeline sim` on the factory with a script that walks into the iron zone
// and stands there; once the zone is paid in full a new epoch starts. Pickups: each epoch lets
// the show platform drop money for 35 s, then every round walks onto the pile of pickups
// and collects; once the floor is empty a new epoch starts. Each round is killed after a random
// part of the time a whole run takes. Then keep-aside rounds kill the game while it moves a
// broken file and its side files aside. Exit status 0 when every check held, 1 otherwise; one
// line per failure and a summary on stdout.
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/persistence/world_saver.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kMoney = 100000;    // whole notes of 10: every sum stays exact in a float
constexpr double kIronPrice = 2000;  // the iron zone's price (game/foundation/progress_keys.h)

// A scenario: how an epoch's store is seeded, and the script of every round.
struct Scenario {
  const char* name;
  const char* seedSeconds;  // the seeding run, without a script
  double seedMoney;         // TotalMoney after seeding; < 0: as the seeding run left it
  const char* simSeconds;   // each round; shorter than the first pulse of earning (10 s), so
                            // that no money is earned during a round
  const char* script;
  double busyFrom, busyTo;  // simulated seconds of a round where money moves
};

// Taps through the start or entry screens, walks 4.8 m down into the iron zone at (0, 0, -5)
// and stands there: from 0.5 s after arriving one note of 10 a frame moves into the zone.
constexpr Scenario kPayments{"payments",
                             "0.1",
                             kMoney,
                             "9",
                             "at 0.5 tap 540 960\nat 1.5 tap 540 960\nat 2.5 tap 540 960\n"
                             "at 3.5 tap 540 960\nat 4 joystick 0 -1\nat 4.6 joystick 0 0\n",
                             5,
                             9};
// Show platform 1's stand-in drops a pickup of 16 every 10 s onto (-6.5, 0, 24.8); the round
// taps through the screens, walks up the middle aisle and along the show row onto that pile.
constexpr Scenario kPickups{"pickups",
                            "35",
                            -1,
                            "9",
                            "at 0.5 tap 540 960\nat 1.5 tap 540 960\nat 2.5 tap 540 960\n"
                            "at 3.5 tap 540 960\nat 4 joystick 0 1\nat 7.05 joystick -1 0\n"
                            "at 7.86 joystick 0 0\n",
                            7.5,
                            8.3};

struct Options {
  std::string forgeline;
  int rounds = 20;
  int keepAsideRounds = 8;
  unsigned seed = 1;
  std::string dir;  // empty: a fresh folder under the temp folder, removed unless a check failed
};

std::optional<Options> ParseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return std::nullopt;
    const std::string v = argv[++i];
    try {
      if (a == "--forgeline")
        o.forgeline = v;
      else if (a == "--rounds")
        o.rounds = std::stoi(v);
      else if (a == "--keep-aside-rounds")
        o.keepAsideRounds = std::stoi(v);
      else if (a == "--seed")
        o.seed = static_cast<unsigned>(std::stoul(v));
      else if (a == "--dir")
        o.dir = v;
      else
        return std::nullopt;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  if (o.forgeline.empty() || o.rounds < 1 || o.keepAsideRounds < 0) return std::nullopt;
  return o;
}

// Starts `forgeline sim` on `store` with its output in `log`; returns the child's pid.
pid_t StartSim(const Options& o, const fs::path& dir, const std::string& seconds, bool script,
               const char* keepAsidePauseMs = nullptr) {
  std::cout.flush();
  const std::string store = (dir / "progress.sqlite").string();
  const std::string scriptPath = (dir / "walk.txt").string();
  const std::string log = (dir / "run.log").string();
  std::vector<std::string> args = {o.forgeline, "sim",       "--quiet", "--prefs",
                                   store,       "--seconds", seconds};
  if (script) args.insert(args.end(), {"--script", scriptPath});
  std::fflush(nullptr);  // a child must not write the parent's buffered lines again
  pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("XDG_STATE_HOME", dir.c_str(), 1);  // the debug logs stay in the scratch folder
  setenv("ALSOFT_DRIVERS", "null", 1);
  if (keepAsidePauseMs) setenv("FORGELINE_KEEP_ASIDE_PAUSE_MS", keepAsidePauseMs, 1);
  if (!freopen(log.c_str(), "a", stdout) || !freopen(log.c_str(), "a", stderr)) _exit(126);
  std::vector<char*> argvOut;
  for (std::string& a : args) argvOut.push_back(a.data());
  argvOut.push_back(nullptr);
  execv(argvOut[0], argvOut.data());
  _exit(127);
}

// Waits for `pid`; the wait status.
int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

struct Sums {
  std::string integrity;  // "ok" when whole
  double money = 0, paid = 0, ironPaid = 0;
  int64_t onFloor = 0;  // the saved world's pickups
  int pickups = 0;
  std::string error;
  double Total() const { return money + paid + static_cast<double>(onFloor); }
};

// Opens the store as any SQLite program would (rolling back or replaying what a crash left),
// checks it and adds up the money.
Sums ReadSums(const std::string& path) {
  Sums s;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    s.error = std::string("cannot open the store: ") + sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    return s;
  }
  auto query = [&](const char* sql, auto&& row) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      s.error = sqlite3_errmsg(db);
      return;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) row(stmt);
    sqlite3_finalize(stmt);
  };
  query("PRAGMA integrity_check", [&](sqlite3_stmt* st) {
    if (s.integrity.empty())
      s.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  });
  query("SELECT key, value FROM prefs WHERE key = 'TotalMoney' OR key LIKE '%pay'",
        [&](sqlite3_stmt* st) {
          const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
          const double v = sqlite3_column_double(st, 1);
          if (key == "TotalMoney")
            s.money = v;
          else
            s.paid += v;
          if (key == "demirpay") s.ironPaid = v;
        });
  engine::PrefRecords records;
  query("SELECT name, data FROM records", [&](sqlite3_stmt* st) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(st, 1));
    records[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
        std::string(data ? data : "", data ? size_t(sqlite3_column_bytes(st, 1)) : 0);
  });
  if (!game::persistence::WorldSaver::MoneyOnTheFloor(records, s.onFloor, s.pickups))
    s.error = "the saved money on the floor does not read";
  sqlite3_close_v2(db);
  return s;
}

bool SetMoney(const std::string& path, double money) {
  sqlite3* db = nullptr;
  const std::string sql =
      "UPDATE prefs SET value = " + std::to_string(money) + " WHERE key = 'TotalMoney'";
  bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_changes(db) == 1;
  sqlite3_close_v2(db);
  return ok;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A run that could not use the store says so in one of these words.
bool StoreTrouble(const std::string& log) {
  for (const char* s :
       {"will not be saved", "not a valid progress file", "could not read the progress file"})
    if (log.find(s) != std::string::npos) return true;
  return false;
}

bool KeptAside(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".broken-") != std::string::npos) return true;
  return false;
}

class Loop {
 public:
  Loop(Options o, fs::path dir, const Scenario& scenario)
      : o_(std::move(o)), dir_(std::move(dir)), scenario_(scenario), rng_(o_.seed) {
    spread_ = std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
    std::ofstream(dir_ / "walk.txt") << scenario_.script;
  }

  // One run to its end from a new store: the epoch's start, and how long a whole run takes.
  bool StartEpoch() {
    for (const char* f : {"progress.sqlite", "progress.sqlite-wal", "progress.sqlite-shm",
                          "progress.sqlite-journal"})
      fs::remove(dir_ / f);
    const int status = Wait(StartSim(o_, dir_, scenario_.seedSeconds, false));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return Fail("the seeding run failed (see run.log)");
    if (scenario_.seedMoney >= 0 && !SetMoney(Store(), scenario_.seedMoney))
      return Fail("cannot seed TotalMoney");
    const Sums seeded = ReadSums(Store());
    if (!seeded.error.empty()) return Fail("the seeded store: " + seeded.error);
    earned_ = seeded.Total();
    if (&scenario_ == &kPickups && seeded.pickups == 0)
      return Fail("the seeding run left no money on the floor");
    lastPaid_ = ironPaid_ = 0;
    floorLeft_ = seeded.pickups;
    ++epochs_;
    if (fullRun_.count() == 0) {
      const auto start = Clock::now();
      const int full = Wait(StartSim(o_, dir_, scenario_.simSeconds, true));
      fullRun_ = Clock::now() - start;
      if (!WIFEXITED(full) || WEXITSTATUS(full) != 0)
        return Fail("a whole run failed (see run.log)");
      return Check("the whole run") && StartEpoch();
    }
    return true;
  }

  // Odd rounds are killed at a random moment of wall time. A run goes by in a fraction of a
  // second, so the few frames where money moves are rarely hit that way: even rounds stop at a
  // random frame of the scenario's busy window instead (a stop right after a frame's commit,
  // which is all a kill there could leave).
  bool Round(int round) {
    fs::remove(dir_ / "run.log");
    std::uniform_real_distribution<double> part(0.0, 1.0);
    if (round % 2 == 0) {
      // Spread over the window by the golden ratio, so that a few rounds already cover it.
      spread_ = std::fmod(spread_ + 0.6180339887, 1.0);
      const double at = scenario_.busyFrom + (scenario_.busyTo - scenario_.busyFrom) * spread_;
      const int status = Wait(StartSim(o_, dir_, std::to_string(at), true));
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Fail("round " + std::to_string(round) + ": the run failed (see run.log)");
      ++framedStops_;
      return Check("round " + std::to_string(round) + " (stopped at " + std::to_string(at) + " s)");
    }
    const auto delay = std::chrono::duration_cast<Clock::duration>(fullRun_ * part(rng_));
    const pid_t pid = StartSim(o_, dir_, scenario_.simSeconds, true);
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    const int status = Wait(pid);
    if (WIFSIGNALED(status))
      ++kills_;
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return Fail("round " + std::to_string(round) + ": the run failed on its own (see run.log)");
    return Check("round " + std::to_string(round));
  }

  bool EpochDone() const {
    return &scenario_ == &kPayments ? ironPaid_ >= kIronPrice : floorLeft_ == 0;
  }
  void Summary(int rounds) const {
    std::cout << "crash_loop: " << scenario_.name << ": " << rounds << " rounds, " << kills_
              << " killed mid-run, " << framedStops_ << " stopped in the busy window, " << epochs_
              << " stores, " << paidRounds_ << " rounds with money moving, " << failures_
              << " failures\n";
  }
  int failures() const { return failures_; }

 private:
  std::string Store() const { return (dir_ / "progress.sqlite").string(); }

  bool Fail(const std::string& what) {
    ++failures_;
    std::cout << "crash_loop: FAIL " << what << "\n";
    return false;
  }

  bool Check(const std::string& where) {
    if (StoreTrouble(ReadText(dir_ / "run.log")))
      return Fail(where + ": the run could not use the store");
    if (KeptAside(dir_)) return Fail(where + ": the store was kept aside as broken");
    const Sums s = ReadSums(Store());
    if (!s.error.empty()) return Fail(where + ": " + s.error);
    if (s.integrity != "ok") return Fail(where + ": integrity check says " + s.integrity);
    if (s.Total() != earned_)
      return Fail(where + ": money " + std::to_string(s.money) + " + payments " +
                  std::to_string(s.paid) + " + on the floor " + std::to_string(s.onFloor) +
                  " != " + std::to_string(earned_));
    if (s.paid < lastPaid_)
      return Fail(where + ": payments went back from " + std::to_string(lastPaid_));
    if (s.pickups > floorLeft_)
      return Fail(where + ": " + std::to_string(s.pickups) + " pickups where " +
                  std::to_string(floorLeft_) + " lay");
    if (s.paid > lastPaid_ || s.pickups < floorLeft_) ++paidRounds_;
    lastPaid_ = s.paid;
    ironPaid_ = s.ironPaid;
    floorLeft_ = s.pickups;
    return true;
  }

  Options o_;
  fs::path dir_;
  const Scenario& scenario_;
  std::mt19937 rng_;
  Clock::duration fullRun_{0};
  double spread_ = 0;  // where the last stop in the busy window fell, 0 to 1
  double earned_ = 0;  // what the epoch's store holds in all: it must never change
  int floorLeft_ = 0;
  double lastPaid_ = 0, ironPaid_ = 0;
  int kills_ = 0, framedStops_ = 0, epochs_ = 0, paidRounds_ = 0, failures_ = 0;
};

// Kills the game while it keeps a broken file and its side files aside (the steps stretched to
// 20 ms each), then checks that every byte is still there, once, and that the next session
// finishes the move: the kept copy whole, and a fresh store with no old side file beside it.
class KeepAsideLoop {
 public:
  KeepAsideLoop(Options o, fs::path dir) : o_(std::move(o)), dir_(std::move(dir)), rng_(o_.seed) {}

  bool Round(int round) {
    const std::string where = "keep-aside round " + std::to_string(round);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::map<std::string, std::string> original;  // suffix -> bytes
    std::mt19937 noise(rng_());
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::string bytes(3000 + noise() % 5000, '\0');
      for (char& c : bytes) c = char(noise());
      original[suffix] = bytes;
      std::ofstream(dir_ / ("progress.sqlite" + std::string(suffix)), std::ios::binary) << bytes;
    }
    if (startup_.count() == 0) {
      const auto start = Clock::now();
      Wait(StartSim(o_, dir_, "0", false, kPauseMs));
      startup_ = Clock::now() - start;
      return CheckFinished(where + " (not killed)", original) && Round(round);
    }
    std::uniform_real_distribution<double> part(0.0, 1.0);
    const pid_t pid = StartSim(o_, dir_, "0", false, kPauseMs);
    std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(startup_ * part(rng_)));
    kill(pid, SIGKILL);
    Wait(pid);
    const std::map<std::string, std::string> after = Files();
    for (const auto& [suffix, bytes] : original) {
      // Two names of one file (the kill came between the steps) are one copy.
      std::set<ino_t> copies;
      for (const auto& [name, content] : after)
        if (content == bytes)
          copies.insert(fs::hard_link_count(dir_ / name) > 1 ? Inode(name) : ++unique_);
      if (copies.size() != 1)
        return Fail(where + ": the file's " + (*suffix.c_str() ? suffix : "main") +
                    " bytes are in " + std::to_string(copies.size()) + " files");
    }
    // A kill between the steps leaves the file under both names.
    bool kept = false, atPath = after.count("progress.sqlite") > 0;
    for (const auto& [name, content] : after)
      kept = kept || (name.find(".broken-") != std::string::npos && content == original[""]);
    interrupted_ += kept && atPath;
    if (Wait(StartSim(o_, dir_, "0", false)) != 0) return Fail(where + ": the next run failed");
    return CheckFinished(where, original);
  }

  void Summary(int rounds) const {
    std::cout << "crash_loop: " << rounds << " keep-aside rounds, " << interrupted_
              << " killed between its steps, " << failures_ << " failures\n";
  }

 private:
  static constexpr const char* kPauseMs = "20";

  ino_t Inode(const std::string& name) const {
    struct stat st {};
    stat((dir_ / name).c_str(), &st);
    return st.st_ino;
  }

  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name.find("progress.sqlite") == 0 && name.find(".lock") == std::string::npos)
        files[name] = ReadText(e.path());
    }
    return files;
  }

  // One kept copy holds every original file under its own suffix; the path holds a fresh store.
  bool CheckFinished(const std::string& where, const std::map<std::string, std::string>& original) {
    const std::map<std::string, std::string> files = Files();
    for (const auto& [name, content] : files) {
      if (content != original.at("") || name.find(".broken-") == std::string::npos) continue;
      for (const auto& [suffix, bytes] : original) {
        auto it = files.find(name + suffix);
        if (it == files.end() || it->second != bytes)
          return Fail(where + ": " + name + (*suffix.c_str() ? suffix : "") +
                      " is not the original");
      }
      const Sums s = ReadSums((dir_ / "progress.sqlite").string());
      if (!s.error.empty() || s.integrity != "ok")
        return Fail(where + ": the fresh store is not whole: " + s.error + s.integrity);
      return true;
    }
    return Fail(where + ": no kept copy of the file");
  }

  bool Fail(const std::string& what) {
    ++failures_;
    std::cout << "crash_loop: FAIL " << what << "\n";
    return false;
  }

  Options o_;
  fs::path dir_;
  std::mt19937 rng_;
  Clock::duration startup_{0};
  int interrupted_ = 0, failures_ = 0;
  ino_t unique_ = 0;  // stands for a file of one name (no inode is that small)
};

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> o = ParseArgs(argc, argv);
  if (!o) {
    std::cerr << "usage: crash_loop --forgeline PATH [--rounds N] [--keep-aside-rounds N] "
                 "[--seed N] [--dir DIR]\n";
    return 2;
  }
  fs::path dir = o->dir;
  const bool scratch = dir.empty();
  if (scratch) {
    std::string pattern = (fs::temp_directory_path() / "forgeline-crash-loop-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    dir = pattern;
  }
  fs::create_directories(dir);

  bool ok = true;
  for (const Scenario* scenario : {&kPayments, &kPickups}) {
    Loop loop(*o, dir, *scenario);
    ok = loop.StartEpoch();
    int round = 0;
    while (ok && round < o->rounds) {
      ok = loop.Round(++round);
      if (ok && loop.EpochDone()) ok = loop.StartEpoch();
    }
    loop.Summary(round);
    if (!ok) break;
  }
  KeepAsideLoop keeping(*o, dir / "keep");
  int keepRound = 0;
  while (ok && keepRound < o->keepAsideRounds) ok = keeping.Round(++keepRound);
  keeping.Summary(keepRound);
  if (ok && scratch) fs::remove_all(dir);
  if (!ok) std::cout << "crash_loop: the files are in " << dir << "\n";
  return ok ? 0 : 1;
}
