// timeline.json and the summary table.
#include "app/autoplay/report.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <nlohmann/json.hpp>

#include "app/autoplay/strategies.h"

namespace autoplay {

// Writes the results of a run in two forms, a JSON file for tools and a text table for people.
// Both only read the run info, the timeline and the invariants, so they can be called in either
// order. Clock serves the table alone: it cuts to whole seconds and never rolls over into hours,
// so 125.9 s gives "2:05" and 3725 s gives "62:05".
std::string Clock(double seconds) {
  const long s = static_cast<long>(std::floor(seconds));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  return buf;
}

void WriteTimelineJson(const std::string& path, const RunInfo& run, const Timeline& timeline,
                       const Invariants& invariants) {
  using nlohmann::json;
  json j;
  j["seed"] = run.seed;
  j["strategy"] = run.strategy;
  j["minutes"] = run.minutesAsked;
  j["simulatedSeconds"] = run.simulatedSeconds;
  j["frames"] = run.frames;
  j["everythingBought"] = run.everything;
  j["zonesBought"] = timeline.zonesBought();
  j["upgradesBought"] = timeline.upgradesBought();
  // Set to an array up front, so that a run without milestones writes [] and not null. The samples
  // and violations do the same.
  json& events = j["events"] = json::array();
  for (const Milestone& m : timeline.milestones())
    events.push_back({{"time", m.time}, {"kind", m.kind}, {"what", m.what}, {"money", m.money}});
  json& samples = j["samples"] = json::array();
  for (const Sample& s : timeline.samples()) {
    // One count per item kind, keyed by the kind's name, so a reader need not know the enum order.
    json produced;
    for (int k = 0; k < kItemKinds; ++k)
      produced[ItemKindName(static_cast<ItemKind>(k))] = s.produced[static_cast<size_t>(k)];
    samples.push_back({{"time", s.time},
                       {"money", s.money},
                       {"incomePerMinute", s.incomePerMinute},
                       {"collected", s.collected},
                       {"saving", s.saving},
                       {"produced", produced}});
  }
  const MoneyLedger& l = invariants.ledger();
  j["money"] = {
      {"collected", l.collected},     {"paidZones", l.paidZones}, {"paidUpgrades", l.paidUpgrades},
      {"resetToZero", l.resetToZero}, {"pulses", l.pulses},       {"final", run.finalMoney}};
  j["activitySeconds"] = run.activitySeconds;
  j["walkingSeconds"] = run.walkingSeconds;
  j["longestWait"] = {{"seconds", run.longestWait}, {"from", run.longestWaitFrom}};
  j["balance"] = run.balance;
  j["largestPile"] = invariants.largestPile();
  j["mostObjects"] = invariants.mostObjects();
  json& broken = j["violations"] = json::array();
  for (const Violation& v : invariants.violations())
    broken.push_back(
        {{"rule", v.rule}, {"time", v.time}, {"frame", v.frame}, {"detail", v.detail}});
  std::ofstream out(path, std::ios::trunc);
  // Indented by one space. The library writes a NaN or infinite number as null.
  out << j.dump(1) << "\n";
  // Flushing before the test brings out errors that would otherwise surface only in the
  // destructor, where they are lost. A file that failed to open is caught by the same test.
  out.flush();
  if (!out) throw std::runtime_error("cannot write " + path);
}

void PrintSummary(std::ostream& out, const RunInfo& run, const Timeline& timeline,
                  const Invariants& invariants) {
  out << "\n  time   money    event\n  -----  -------  "
         "------------------------------------------\n";
  for (const Milestone& m : timeline.milestones()) {
    // The width holds only for the next value, so it is set again for each column. Money is
    // rounded to whole units here.
    out << "  " << std::setw(5) << Clock(m.time) << "  " << std::setw(7) << std::llround(m.money)
        << "  " << m.what << "\n";
  }
  const auto& p = timeline.produced();
  const MoneyLedger& l = invariants.ledger();
  // Fixed notation and precision stay set on the stream: one decimal for the wall time, then none
  // for the speed and the money totals below. 720 s simulated in 2 s prints as 360x, and a wall
  // time of 0 prints 0x instead of dividing by it.
  out << "\n  strategy " << run.strategy << ", seed " << run.seed << ": "
      << Clock(run.simulatedSeconds) << " simulated in " << std::fixed << std::setprecision(1)
      << run.wallSeconds << " s (" << std::setprecision(0)
      << (run.wallSeconds > 0 ? run.simulatedSeconds / run.wallSeconds : 0) << "x real time)\n"
      << "  zones " << timeline.zonesBought() << "/" << kZoneCount << ", upgrades "
      << timeline.upgradesBought()
      << (run.everything ? ", everything bought" : ", NOT everything bought") << "\n"
      << "  carried out: wood " << p[0] << ", iron " << p[1] << ", diamond " << p[2] << "\n"
      << "  money: collected " << l.collected << ", paid into zones " << l.paidZones
      << ", upgrades " << l.paidUpgrades << ", reset to 0 " << l.resetToZero << "\n"
      << "  bot: " << run.goalsDropped << " goals dropped, " << run.detours << " detours\n"
      << "  largest pile " << invariants.largestPile() << " items, at most "
      << invariants.mostObjects() << " objects in the scene\n";
  // Puts back the default number format, since the stream belongs to the caller.
  out.unsetf(std::ios::fixed);
  out << std::setprecision(6);
  // The closing line is printed either way, so a run without violations says so openly.
  if (invariants.violations().empty()) {
    out << "  invariants: all held\n";
    return;
  }
  out << "  invariants broken: " << invariants.violations().size() << "\n";
  for (const Violation& v : invariants.violations())
    out << "    frame " << v.frame << " (" << Clock(v.time) << ") " << v.rule << ": " << v.detail
        << "\n";
}

}  // namespace autoplay
