/*
 * Turns a set of options into a running engine and feeds it scripted input. Construction parses
 * the script, builds the engine around the store, applies the balance and names the world's owner,
 * and only then loads the scene. After that, Step first plays the events that are due and then
 * advances the engine by one frame; the script player reaches the engine through handlers that
 * call back into the session. A scripted call is resolved by name, from object to component to
 * operation, and its text is converted to the kind of argument that operation declares. Failures
 * leave as exceptions that name the cause.
 */
#include "app/session.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <type_traits>

#include "app/data_root.h"
#include "app/prefs_setup.h"
#include "engine/core/log.h"
#include "engine/prefs/store_location.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/tuning.h"
#include "game/persistence/world_saver.h"

namespace app {

std::string DefaultScenePath() {
  namespace fs = std::filesystem;
  const fs::path data = DataRoot();
  if (data.empty())
    throw std::runtime_error(
        "the game's data folder is not found (no share/forgeline beside the binary, no source "
        "tree above it); set FORGELINE_DATA_DIR or pass --scene");
  fs::path factory = data / "scenes" / "factory.json";
  return (fs::exists(factory) ? factory : data / "scenes" / "demo.json").string();
}

std::string BalancePathFor(const std::string& scenePath) {
  // Only the folder matters: `scenes/demo.json` gives `scenes/balance.json`, and a bare
  // `demo.json` gives `balance.json` in the working directory.
  return (std::filesystem::path(scenePath).parent_path() / "balance.json").string();
}

namespace {
// The balance file, then the overrides, before anything of the scene reads them.
void LoadBalance(engine::Engine& e, const std::string& scenePath,
                 const std::vector<std::string>& overrides) {
  engine::Tuning& tuning = e.Get<engine::Tuning>();
  std::string source = "the built-in balance";
  const std::string file = BalancePathFor(scenePath);
  if (std::filesystem::exists(file)) {
    tuning.LoadFile(file);
    source = file;
  }
  // Comes after the file so that an override has the last word on an entry; `source` tells the
  // tuning which balance the name was looked for in.
  for (const std::string& assignment : overrides) tuning.Override(assignment, source);
}

// How the store names the scene that owns its world: the path under the data folder
// ("scenes/factory.json"), the same for the installed game and the source tree; a scene
// elsewhere by its full path.
std::string WorldOwnerName(const std::string& scenePath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Resolving links and dots first lets two spellings of one scene end up with the same owner
  // name.
  const fs::path scene = fs::weakly_canonical(fs::absolute(scenePath, ec), ec);
  if (const std::string root = DataRoot(); !root.empty()) {
    const fs::path relative = scene.lexically_relative(fs::weakly_canonical(root, ec));
    // With the root `/data`, `/data/scenes/a.json` becomes `scenes/a.json`, while `/home/a.json`
    // becomes `../home/a.json`; the leading `..` shows it lies outside, so the full path is used.
    if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
  }
  return scene.generic_string();
}

// A world saved before stores named its scene was the default scene's (the factory's).
bool IsDefaultScene(const std::string& ownerName) {
  try {
    // Both sides go through WorldOwnerName, so they are compared in the same normalized form.
    return ownerName == WorldOwnerName(DefaultScenePath());
  } catch (const std::runtime_error&) {
    return false;  // no data folder: there is no default scene
  }
}
}  // namespace

Session::Session(const SessionOptions& options) {
  engine::Log::SetVerbose(options.verbose);
  engine::Log::SetDebugFolder(engine::UserStateFolder());
  scenePath_ = options.scene.empty() ? DefaultScenePath() : options.scene;
  std::vector<ScriptEvent> events;
  // Parsed before the store is made, so a script that fails to load ends the run with the store
  // still untouched.
  if (!options.script.empty()) events = LoadInputScript(options.script);
  auto prefs = MakePrefStore(options.prefs, options.fresh);
  engine::EngineConfig config;
  config.seed = options.seed;
  engine_ = std::make_unique<engine::Engine>(config, std::move(prefs));
  // Has to come before the scene loads and before `events` is moved into the player below.
  if (options.scriptFixesScreen) FixScreen(events);
  LoadBalance(*engine_, scenePath_, options.balance);
  engine_->SetSceneLoader(engine::SceneFileLoader(scenePath_));
  // The world is kept with the keys: put back once the scene has started, saved every frame.
  const std::string owner = WorldOwnerName(scenePath_);
  engine_->Get<game::persistence::WorldSaver>().SetScene(owner, IsDefaultScene(owner));
  engine_->LoadScene();
  ScriptPlayer::Handlers h;
  h.joystick = [this](engine::Vec2 d) { ApplyJoystick(d); };
  h.pointer = [this](int f, engine::Vec2 p, bool down) {
    // A release reuses the finger's last point, not the one in the event. `f` indexes
    // `lastPoint_`, so it must be 0 to 9.
    ApplyPointer(f, down ? p : lastPoint_[f], down);
  };
  h.move = [this](int f, engine::Vec2 p) { ApplyPointer(f, p, true); };
  h.call = [this](const ScriptEvent& e) { ApplyCall(e); };
  h.reload = [this] { engine_->RequestSceneReload(); };
  h.screen = [this](engine::Vec2 size) { ApplyScreen(size); };
  // The handlers capture `this`, which stays valid because a Session can be neither copied nor
  // moved.
  script_ = std::make_unique<ScriptPlayer>(std::move(events), std::move(h));
}

Session::~Session() = default;

void Session::PlayScript(double frameTime) {
  script_->PlayUntil(frameTime);
}

void Session::Step() {
  const engine::Time& t = engine_->time();
  // The end of the coming frame: at 60 frames a second the first step plays events up to 1/60 s,
  // and the 60th up to 1 s. Dividing the count, instead of adding up frame times, keeps rounding
  // errors from growing.
  PlayScript(static_cast<double>(t.frameCount + 1) / t.targetFrameRate);
  engine_->Step();
}

namespace {
// The whole text as a number (no trailing characters, nothing out of range, no infinity or NaN);
// invalid_argument otherwise.
template <class T>
T WholeNumber(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // `12x` stops at the `x`, an empty text matches nothing and a value too big for T sets the
  // error; all three are refused.
  if (error != std::errc() || stop != end) throw std::invalid_argument(text);
  // from_chars accepts `inf` and `nan` for floating types, so these need their own check.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(value)) throw std::invalid_argument(text);
  return value;
}
}  // namespace

// An object argument is the object at the path, or its component of the type the operation takes.
engine::Object* Session::ResolveArgument(const engine::OpInfo& op, const std::string& path,
                                         const std::string& where) {
  engine::GameObject* o = engine_->FindObject(path);
  if (!o) throw std::runtime_error("call: no object " + path + " for the argument" + where);
  if (!op.argType) return o;
  const engine::TypeInfo& want = op.argType();
  // The first component that fits wins, and one of a derived type fits too.
  for (engine::Component* c : o->components())
    if (c->type().IsA(want)) return c;
  throw std::runtime_error("call: " + path + " has no " + want.name +
                           " component for the argument" + where);
}

void Session::ApplyCall(const ScriptEvent& e) {
  engine::GameObject* o = engine_->FindObject(e.objectPath);
  auto where = " (script line " + std::to_string(e.line) + ")";
  if (!o) throw std::runtime_error("call: no object " + e.objectPath + where);
  for (engine::Component* c : o->components()) {
    // The name must match exactly here, without regard to base types, and only the first such
    // component is tried.
    if (c->type().name != e.component) continue;
    const engine::OpInfo* op = c->type().FindOp(e.operation);
    if (!op)
      throw std::runtime_error("call: " + e.component + " has no operation " + e.operation + where);
    engine::OpArg arg;
    arg.kind = op->argKind;
    try {
      switch (op->argKind) {
        case engine::OpArg::Kind::None:
          break;
        case engine::OpArg::Kind::Bool:
          if (e.argument != "true" && e.argument != "false" && e.argument != "1" &&
              e.argument != "0")
            throw std::invalid_argument(e.argument);
          arg.b = e.argument == "true" || e.argument == "1";
          break;
        case engine::OpArg::Kind::Int:
          arg.i = WholeNumber<int>(e.argument);
          break;
        case engine::OpArg::Kind::Float:
          arg.f = WholeNumber<float>(e.argument);
          break;
        case engine::OpArg::Kind::String:
          arg.s = e.argument;
          break;
        case engine::OpArg::Kind::Object:
          arg.object = ResolveArgument(*op, e.argument, where);
          break;
      }
    } catch (const std::logic_error&) {
      // WholeNumber's invalid_argument is a logic_error and gets its context here; ResolveArgument
      // throws runtime_error, so its more exact message passes through unchanged.
      throw std::runtime_error("call: bad argument \"" + e.argument + "\" for " + e.operation +
                               where);
    }
    // Kept outside the try block, so that a logic_error from the operation itself is not reported
    // as a bad argument.
    op->invoke(*c, arg);
    return;
  }
  throw std::runtime_error("call: " + e.objectPath + " has no " + e.component + " component" +
                           where);
}

}  // namespace app
