// ResolvePrefsPath: which setting wins, and the XDG fallbacks.
#include "engine/prefs/store_location.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "prefs_test_support.h"

namespace engine {
namespace {

// An empty optional in cli means no path was given on the command line. A variable that is missing
// from env is unset, while one mapped to "" is set but empty, so the table can test both.
struct LocationCase {
  const char* name;
  std::optional<std::string> cli;
  std::map<std::string, std::string> env;
  std::string expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// LocationCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LocationCase& c, std::ostream* os) {
  *os << c.name;
}

class StoreLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(StoreLocationTest, PicksThePathByPrecedence) {
  const LocationCase& c = GetParam();
  auto env = [&](const char* name) -> const char* {
    auto it = c.env.find(name);
    // The pointer leads into the string held by the case's map, which outlives the call. Null
    // stands for an unset variable, as with getenv.
    return it == c.env.end() ? nullptr : it->second.c_str();
  };
  EXPECT_EQ(ResolvePrefsPath(c.cli, env), c.expected);
}

// Sets all three variables at once, so a case that uses it shows its winner beating every source
// below it. It must stay above kLocationCases, which copies it during static initialisation.
const std::map<std::string, std::string> kAll = {
    {"FORGELINE_PREFS", "/env/p.sqlite"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}};

const LocationCase kLocationCases[] = {
    {"CommandLineWins", "/cli/p.sqlite", kAll, "/cli/p.sqlite"},
    {"RelativeCommandLineStaysRelative", "saves/p.sqlite", kAll, "saves/p.sqlite"},
    {"EnvironmentNext", std::nullopt, kAll, "/env/p.sqlite"},
    {"XdgDataHome",
     std::nullopt,
     {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}},
     "/xdg/forgeline/progress.sqlite"},
    {"HomeWithoutXdg",
     std::nullopt,
     {{"HOME", "/home/u"}},
     "/home/u/.local/share/forgeline/progress.sqlite"},
    {"EmptyVariablesCountAsUnset",
     std::nullopt,
     {{"FORGELINE_PREFS", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}},
     "/home/u/.local/share/forgeline/progress.sqlite"},
    {"RelativeXdgIsIgnored",
     std::nullopt,
     {{"XDG_DATA_HOME", "relative/data"}, {"HOME", "/home/u"}},
     "/home/u/.local/share/forgeline/progress.sqlite"},
};
// The names become part of the test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Settings, StoreLocationTest, ::testing::ValuesIn(kLocationCases),
                         [](const auto& info) { return std::string(info.param.name); });

class StoreLocationFolderTest : public prefs_test::PrefsTest {};

TEST_F(StoreLocationFolderTest, AFolderMeansTheFileInsideIt) {
  auto none = [](const char*) -> const char* { return nullptr; };
  EXPECT_EQ(ResolvePrefsPath(dir.string(), none), (dir / "progress.sqlite").string());
  auto env = [&](const char* name) -> const char* {
    // Comparing as std::string checks the text of the name; == on two char pointers would compare
    // addresses.
    return std::string(name) == "FORGELINE_PREFS" ? dir.c_str() : nullptr;
  };
  EXPECT_EQ(ResolvePrefsPath(std::nullopt, env), (dir / "progress.sqlite").string());
}

TEST(StateFolder, FollowsXdgStateHomeElseHome) {
  using Env = std::map<std::string, std::string>;
  const std::pair<Env, std::string> cases[] = {
      {{{"XDG_STATE_HOME", "/xdg/state"}, {"HOME", "/home/u"}}, "/xdg/state/forgeline"},
      {{{"HOME", "/home/u"}}, "/home/u/.local/state/forgeline"},
      {{{"XDG_STATE_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.local/state/forgeline"},
      {{{"XDG_STATE_HOME", "relative"}, {"HOME", "/home/u"}}, "/home/u/.local/state/forgeline"},
  };
  for (const auto& c : cases) {
    const Env& env = c.first;
    auto lookup = [&env](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(UserStateFolder(lookup), c.second);
  }
}

TEST(StoreLocationErrors, AnEmptyCommandLinePathIsRefused) {
  // The optional here holds an empty string, which differs from std::nullopt: an empty variable
  // falls through to the next source, but an empty command line path throws.
  EXPECT_THROW(ResolvePrefsPath(std::string()), std::invalid_argument);
}

}  // namespace
}  // namespace engine
