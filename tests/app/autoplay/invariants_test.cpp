// The invariants catch the faults they name: each case breaks one rule behind the game's back
// in the factory and expects that rule reported with the frame, and a clean run reports nothing.
#include "app/autoplay/invariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/autoplay/world_reader.h"
#include "app/session.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/foundation/progress_keys.h"
#include "game/production/basket.h"
#include "game/production/batery.h"
#include "tests/app/autoplay/fresh_factory.h"

namespace autoplay {
namespace {

engine::GameObject* FirstPooledWood(engine::Engine& e) {
  engine::GameObject* pool = e.FindObject("/CarryPool");
  for (engine::Transform* c : pool->transform().children())
    if (c->gameObject().CompareTag("Wood")) return &c->gameObject();
  return nullptr;
}

TEST(InvariantsTest, EachBrokenRuleIsReportedWithItsFrame) {
  struct Case {
    const char* rule;  // empty: nothing may be reported
    double seconds;
    bool pushing;
    std::function<void(engine::Engine&)> breakIt;  // once, after the books open
  } cases[] = {
      {"", 6, false, [](engine::Engine&) {}},
      {"money", 1, false,
       [](engine::Engine& e) {
         namespace keys = game::keys;
         keys::Set(e.prefs(), keys::kTotalMoney, keys::Get(e.prefs(), keys::kTotalMoney) + 100);
       }},
      {"items", 1, false,
       [](engine::Engine& e) {
         engine::GameObject* wood = FirstPooledWood(e);
         wood->transform().SetParent(nullptr);
         wood->SetActive(true);
       }},
      {"numbers", 1, false,
       [](engine::Engine& e) { e.FindObjectOfType<game::Batery>()->bateryCharge = std::nanf(""); }},
      {"baskets", 7, false,
       [](engine::Engine& e) { e.FindObjectOfType<game::Basket>()->inTheProcess = true; }},
      // Before the start screen's tap the player cannot walk: a push gets him nowhere.
      {"stuck", 6, true, [](engine::Engine&) {}},
  };
  // A NaN charge makes the game log a line every frame; the report is what is tested here.
  engine::Log::SetEcho(false);
  for (const Case& c : cases) {
    app::Session session(autoplay_test::FreshFactory());
    engine::Engine& e = session.engine();
    session.Step();
    Invariants invariants(e);
    WorldReader eyes;
    c.breakIt(e);
    const uint64_t brokenAt = e.time().frameCount + 1;
    const auto frames = static_cast<int>(c.seconds * e.time().targetFrameRate);
    for (int i = 0; i < frames; ++i) {
      session.Step();
      invariants.Check(e, eyes.Read(e), c.pushing);
    }
    const std::string rule = c.rule;
    if (rule.empty()) {
      for (const Violation& v : invariants.violations())
        ADD_FAILURE() << v.rule << ": " << v.detail;
      continue;
    }
    ASSERT_FALSE(invariants.violations().empty()) << rule;
    const Violation& v = invariants.violations().front();
    EXPECT_EQ(v.rule, rule) << v.detail;
    EXPECT_GE(v.frame, brokenAt) << rule;
    EXPECT_EQ(invariants.violations().size(), 1u) << rule << ": reported once per episode";
  }
  engine::Log::SetEcho(true);
}

// An upgrade bought without the money (its price paid from 400, the display then resetting the
// negative total to 0) is a fault; the last note of a zone payment, less than a note short, is not.
TEST(InvariantsTest, OnlyAPaymentsLastNoteMayTakeTheTotalBelowZero) {
  namespace keys = game::keys;
  for (const bool zoneNote : {true, false}) {
    app::Session session(autoplay_test::FreshFactory());
    engine::Engine& e = session.engine();
    session.Step();
    keys::Set(e.prefs(), keys::kTotalMoney, zoneNote ? 4.0f : 400.0f);
    Invariants invariants(e);
    WorldReader eyes;
    if (zoneNote) {
      const keys::ZoneKeys& zone = *keys::FindZone("arm1");
      keys::Set(e.prefs(), zone.pay, keys::Get(e.prefs(), zone.pay) + 10);
      keys::Set(e.prefs(), keys::kTotalMoney, -6.0f);
    } else {
      keys::Set(e.prefs(), keys::kPlayerSpeedPrice,
                2 * keys::Get(e.prefs(), keys::kPlayerSpeedPrice));
      keys::Set(e.prefs(), keys::kTotalMoney, -600.0f);
    }
    session.Step();
    ASSERT_EQ(keys::Get(e.prefs(), keys::kTotalMoney), 0) << "the display resets it";
    invariants.Check(e, eyes.Read(e), false);
    if (zoneNote) {
      EXPECT_TRUE(invariants.violations().empty()) << invariants.violations().front().detail;
      EXPECT_EQ(invariants.ledger().resetToZero, 6);
    } else {
      ASSERT_EQ(invariants.violations().size(), 1u);
      EXPECT_EQ(invariants.violations().front().rule, "money");
    }
  }
}

// What the bot remembers about an object goes with the object: a basket made where a destroyed
// one lived (the allocator hands the same memory out again) starts its lock time afresh.
TEST(InvariantsTest, ANewObjectAtAFreedAddressInheritsNothing) {
  engine::Engine e;
  auto lockedBasket = [&e] {
    auto& basket = e.CreateObject("Basket").AddComponent<game::Basket>();
    basket.inTheProcess = true;
    return &basket;
  };
  Invariants invariants(e);
  WorldReader eyes;
  auto run = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      e.Step();
      invariants.Check(e, eyes.Read(e), false);
    }
  };
  game::Basket* first = lockedBasket();
  run(Invariants::kLockSeconds - 1);
  const void* firstAt = &first->gameObject();
  e.Destroy(first->gameObject());
  e.Step();  // frees it; the bot looks again only once the new one stands
  game::Basket* second = lockedBasket();
  run(2);
  EXPECT_TRUE(invariants.violations().empty())
      << invariants.violations().front().detail
      << (static_cast<const void*>(&second->gameObject()) == firstAt ? " (at the freed address)"
                                                                     : "");
  run(Invariants::kLockSeconds);
  ASSERT_EQ(invariants.violations().size(), 1u);
  EXPECT_EQ(invariants.violations().front().rule, "baskets");
}

}  // namespace
}  // namespace autoplay
