// Parsing and playing input scripts.
#include "app/input_script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/number_text.h"
#include "engine/scene/source_file.h"

namespace app {
namespace {

// Being [[noreturn]], it lets callers go on as if their test had passed, as Number does when it
// dereferences its optional.
[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  throw ScriptError(file + ":" + std::to_string(line) + ": " + what);
}

double Number(const std::string& word, const std::string& file, int line, const char* what) {
  std::optional<double> v = ParseFiniteNumber(word);
  if (!v) Fail(file, line, std::string("expected ") + what + ", got \"" + word + "\"");
  return *v;
}

// A screen coordinate, refused here rather than when the frame that plays it has run.
float Coordinate(const std::string& word, const std::string& file, int line) {
  double v = Number(word, file, line, "a number");
  if (std::abs(v) > kMaxScriptCoordinate)
    Fail(file, line, "a screen point lies within -1e6..1e6 pixels, got \"" + word + "\"");
  return static_cast<float>(v);
}

// `at` is where the finger would stand if given; a shorter line means finger 0. "2.5" fails the
// floor test and "10" the range.
int Finger(const std::vector<std::string>& w, size_t at, const std::string& file, int line) {
  if (w.size() <= at) return 0;
  double f = Number(w[at], file, line, "a finger number");
  if (f < 0 || f > 9 || f != std::floor(f))
    Fail(file, line, "expected a finger number 0..9, got \"" + w[at] + "\"");
  return static_cast<int>(f);
}

// The counts include "at" and the time. This must run before a command reads its words by index.
void ExpectWords(const std::vector<std::string>& w, size_t min, size_t max, const std::string& file,
                 int line, const char* usage) {
  if (w.size() < min || w.size() > max) Fail(file, line, std::string("expected: ") + usage);
}

}  // namespace

// Reads line by line: strips the comment, splits at whitespace, then fills the event according to
// its command. The first bad line throws, so a caller gets the whole script or none of it.
std::vector<ScriptEvent> ParseInputScript(const std::string& text, const std::string& file) {
  std::vector<ScriptEvent> events;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    // Counted before blank lines are skipped, so messages and ScriptEvent::line match the file.
    ++line;
    // A '#' cuts the line wherever it stands, so no path or argument can contain one.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    // At least three words, so that w[1] and w[2] exist below.
    if (w[0] != "at" || w.size() < 3) Fail(file, line, "expected \"at SECONDS COMMAND ...\"");
    ScriptEvent e;
    e.line = line;
    e.time = Number(w[1], file, line, "a time in seconds");
    if (e.time < 0) Fail(file, line, "a time cannot be negative");
    const std::string& cmd = w[2];
    // Reads w[at] and w[at + 1] without a bounds test; the ExpectWords call before each use
    // guarantees them.
    auto point = [&](size_t at) {
      return engine::Vec2(Coordinate(w[at], file, line), Coordinate(w[at + 1], file, line));
    };
    if (cmd == "joystick") {
      ExpectWords(w, 5, 5, file, line, "at T joystick X Y   (each in -1..1)");
      e.kind = ScriptEvent::Kind::Joystick;
      e.point = point(3);
      // Tested per axis, so the corner (1, 1) is allowed although its length is about 1.41.
      if (std::abs(e.point.x) > 1 || std::abs(e.point.y) > 1)
        Fail(file, line, "joystick deflection must be within -1..1 on each axis");
    } else if (cmd == "press" || cmd == "move" || cmd == "tap") {
      ExpectWords(w, 5, 6, file, line, "at T press|move|tap X Y [FINGER]");
      e.kind = cmd == "press"  ? ScriptEvent::Kind::Press
               : cmd == "move" ? ScriptEvent::Kind::Move
                               : ScriptEvent::Kind::Tap;
      e.point = point(3);
      e.finger = Finger(w, 5, file, line);
    } else if (cmd == "release") {
      ExpectWords(w, 3, 4, file, line, "at T release [FINGER]");
      e.kind = ScriptEvent::Kind::Release;
      e.finger = Finger(w, 3, file, line);
    } else if (cmd == "call") {
      ExpectWords(w, 6, 7, file, line, "at T call OBJECT_PATH COMPONENT OPERATION [ARGUMENT]");
      e.kind = ScriptEvent::Kind::Call;
      e.objectPath = w[3];
      e.component = w[4];
      e.operation = w[5];
      if (w.size() == 7) e.argument = w[6];
      if (e.objectPath.empty() || e.objectPath[0] != '/')
        Fail(file, line, "the object path starts at the scene root: /Name/...");
    } else if (cmd == "screen") {
      ExpectWords(w, 5, 5, file, line, "at T screen WIDTH HEIGHT   (pixels, each 1 to 16384)");
      e.kind = ScriptEvent::Kind::Screen;
      e.point = point(3);
      for (float side : {e.point.x, e.point.y})
        if (side < 1 || side > 16384 || side != std::floor(side))
          Fail(file, line, "a screen side is a whole number of pixels from 1 to 16384");
    } else if (cmd == "reload") {
      ExpectWords(w, 3, 3, file, line, "at T reload");
      e.kind = ScriptEvent::Kind::Reload;
    } else {
      Fail(file, line,
           "unknown command \"" + cmd +
               "\" (joystick, press, move, release, tap, call, reload, screen)");
    }
    events.push_back(std::move(e));
  }
  // PlayUntil stops at the first event not yet due, so it needs time order. The stable sort keeps
  // file order for equal times: a press and then a release, both at 3, stay that way round.
  std::stable_sort(events.begin(), events.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  return events;
}

std::vector<ScriptEvent> LoadInputScript(const std::string& path) {
  engine::SourceFile f = engine::ReadSourceFile(path, kMaxScriptBytes);
  // A file that ReadSourceFile refuses ends in a ScriptError too, with the path but no line
  // number.
  if (!f.ok) throw ScriptError(path + ": cannot use the script: " + f.error);
  return ParseInputScript(f.text, path);
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events, Handlers handlers)
    : events_(std::move(events)), handlers_(std::move(handlers)) {}

// Each call goes on where the last one stopped, and a late call catches up: PlayUntil(5) also
// plays what was due at 3. Events whose handler is unset are skipped but still count as played.
void ScriptPlayer::PlayUntil(double time) {
  // The microsecond of slack admits stamps rounded up to six decimals, such as 0.016667 for a
  // frame at 1/60.
  while (next_ < events_.size() && events_[next_].time <= time + 1e-6) {
    // The index moves on before the handler runs, so an event whose handler throws is not played
    // again.
    const ScriptEvent& e = events_[next_++];
    switch (e.kind) {
      case ScriptEvent::Kind::Joystick:
        if (handlers_.joystick) handlers_.joystick(e.point);
        break;
      case ScriptEvent::Kind::Press:
        if (handlers_.pointer) handlers_.pointer(e.finger, e.point, true);
        break;
      case ScriptEvent::Kind::Move:
        if (handlers_.move) handlers_.move(e.finger, e.point);
        break;
      case ScriptEvent::Kind::Release:
        // A release line has no point, so the handler gets (0, 0).
        if (handlers_.pointer) handlers_.pointer(e.finger, e.point, false);
        break;
      case ScriptEvent::Kind::Tap:
        if (handlers_.pointer) {
          // Both halves go out in one call, so press and release reach the handler before the same
          // frame.
          handlers_.pointer(e.finger, e.point, true);
          handlers_.pointer(e.finger, e.point, false);
        }
        break;
      case ScriptEvent::Kind::Call:
        if (handlers_.call) handlers_.call(e);
        break;
      case ScriptEvent::Kind::Reload:
        if (handlers_.reload) handlers_.reload();
        break;
      case ScriptEvent::Kind::Screen:
        if (handlers_.screen) handlers_.screen(e.point);
        break;
    }
  }
}

}  // namespace app
