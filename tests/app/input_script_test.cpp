// Input scripts: what parses, what is refused with its line, and the order events play in.
#include "app/input_script.h"

#include <gtest/gtest.h>

using app::ParseInputScript;
using app::ScriptError;
using app::ScriptEvent;

// Events come back sorted by time, not in file order: the joystick at 0.5 is written after the tap
// at 2 yet is events[0]. The nine lines give seven events, as the comment line and the blank line
// yield none.
TEST(InputScript, ParsesEveryCommandInTimeOrder) {
  auto events = ParseInputScript(
      "# steering\n"
      "at 2 tap 540 300\n"
      "at 0.5 joystick 0 1   # up\n"
      "\n"
      "at 3 press 10 20 1\nat 3.1 move 15 25 1\nat 3.2 release 1\n"
      "at 4 call /Canvas UIAnimationManager LevelWinLoseScreenOpen true\n"
      "at 5 reload\n",
      "s.txt");
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].kind, ScriptEvent::Kind::Joystick);
  EXPECT_EQ(events[0].point, engine::Vec2(0, 1));
  EXPECT_EQ(events[1].kind, ScriptEvent::Kind::Tap);
  EXPECT_EQ(events[2].finger, 1);
  EXPECT_EQ(events[4].kind, ScriptEvent::Kind::Release);
  EXPECT_EQ(events[5].operation, "LevelWinLoseScreenOpen");
  EXPECT_EQ(events[5].argument, "true");
  EXPECT_EQ(events[6].kind, ScriptEvent::Kind::Reload);
}

TEST(InputScript, RefusesNonsenseWithFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"at x tap 1 2", "s.txt:1: expected a time in seconds"},
      {"\nat -1 tap 1 2", "s.txt:2: a time cannot be negative"},
      {"at 1 joystick 2 0", "within -1..1"},
      {"at 1 jump", "unknown command \"jump\""},
      {"tap 1 2", "expected \"at SECONDS COMMAND"},
      {"at 1 press 1", "expected: at T press"},
      {"at 1 release 12", "finger number 0..9"},
      {"at 1 release 10", "finger number 0..9"},
      {"at 1 press 5 5 10", "finger number 0..9"},
      {"at 1 call Canvas X Y", "starts at the scene root"},
      {"at nan tap 1 2", "expected a time"},
      {"at 1e400 tap 1 2", "expected a time"},
      {"\n\nat 1 tap 1e39 5", "s.txt:3: a screen point lies within"},
      {"at 1 move 5 -2e6", "a screen point lies within"},
      {"at 1 tap 5 5 0x1", "expected a finger number"},
  };
  for (const Case& c : cases) {
    try {
      ParseInputScript(c.text, "s.txt");
      // Reached only when the parser returns without throwing, so a wrongly accepted script fails
      // the test.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Underflow is accepted where overflow is refused: 1e-400 reads as 0 and the subnormal 1e-320
// keeps its value, while 1e400 is among the refused times above.
TEST(InputScript, ReadsEveryFiniteSpellingOfANumber) {
  struct Case {
    const char* time;
    double value;
  } cases[] = {{"+2", 2},    {"1e-320", 1e-320}, {"1e-400", 0},
               {"0.5", 0.5}, {"3.", 3},          {".25", 0.25}};
  for (const Case& c : cases) {
    auto events = ParseInputScript(std::string("at ") + c.time + " tap 1 2", "s.txt");
    // Stops the test here, since events[0] below would be out of bounds on an empty list.
    ASSERT_EQ(events.size(), 1u) << c.time;
    EXPECT_EQ(events[0].time, c.value) << c.time;
  }
}

// An endless device, a directory and a missing file must all give the same error, prefixed with
// the path.
TEST(InputScript, LoadRefusesWhatIsNotARegularFile) {
  for (const char* path : {"/dev/zero", "/", "/no/such/script.txt"}) {
    try {
      app::LoadInputScript(path);
      ADD_FAILURE() << "loaded " << path;
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string(path) + ": cannot use the script"),
                std::string::npos)
          << e.what();
    }
  }
}

TEST(InputScript, PlayerHandsOutEventsWhenDue) {
  // The handlers append here by reference, so the order of entries is the order of the calls.
  std::vector<std::string> seen;
  app::ScriptPlayer::Handlers h;
  h.pointer = [&](int f, engine::Vec2, bool down) {
    seen.push_back((down ? "down" : "up") + std::to_string(f));
  };
  h.joystick = [&](engine::Vec2 d) {
    seen.push_back("joy" + std::to_string(static_cast<int>(d.y)));
  };
  app::ScriptPlayer player(ParseInputScript("at 0.5 joystick 0 1\nat 1 tap 5 5\n", "s"), h);
  player.PlayUntil(0.4);
  EXPECT_TRUE(seen.empty());
  // An event due exactly at the given time is played, so the joystick at 0.5 fires now.
  player.PlayUntil(0.5);
  player.PlayUntil(1.0);
  // One tap becomes a press and a release, both delivered by the call for 1.0, and a tap that
  // names no finger uses finger 0.
  EXPECT_EQ(seen, (std::vector<std::string>{"joy1", "down0", "up0"}));
  EXPECT_TRUE(player.finished());
}
