// The purchase zones' payment rules: a payment is one note of 10 money; each zone, by its tag,
// raises its fill by its own step per payment and may pop the object it unlocks.
#pragma once

#include <array>
#include <string_view>

namespace game::zones {

inline constexpr float kPayment = 10;  // money per note; every price is a whole number of notes

// Payment starts 0.5 s after the player enters; then one note per frame (a repeating timer
// runs at most once per frame, so the tiny period means "every frame").
inline constexpr float kFirstPaymentSeconds = 0.5f;
inline constexpr float kPaymentPeriod = 0.0001f;

// A payment tick whose area point is tagged so (an unloading area re-targeted the player while
// the payment timer ran) takes nothing.
inline constexpr std::string_view kUnloadingAreaTag = "UnloadingArea";

struct ZoneFill {
  std::string_view tag;
  float step;  // fill per payment; diamond and the show platforms reach 0.96, not 1
  bool pop;    // the unlocked object's scale pulses on completion
};

inline constexpr std::array<ZoneFill, 13> kZoneFills{{
    {"cnvsset2", 0.002f, true},
    {"arm1", 0.01f, false},
    {"arm2", 0.005f, false},
    {"arm3", 0.01f, false},
    {"arm4", 0.005f, false},
    {"arm5", 0.01f, false},
    {"arm6", 0.005f, false},
    {"arm7", 0.01f, false},
    {"arm8", 0.005f, false},
    {"demir", 0.005f, true},
    {"diamond", 0.0032f, true},
    {"show1plat", 0.0032f, true},
    {"show2plat", 0.0032f, true},
}};

// The rule of a zone's tag; null for a tag outside the table.
constexpr const ZoneFill* FindZoneFill(std::string_view tag) {
  for (const ZoneFill& z : kZoneFills)
    if (z.tag == tag) return &z;
  return nullptr;
}

}  // namespace game::zones
