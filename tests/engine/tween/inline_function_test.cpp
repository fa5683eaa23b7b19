// InlineFunction: where callables live, and that captured state is destroyed exactly once.
#include "engine/tween/inline_function.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using engine::InlineFunction;

// A captured reference fits into the 32 bytes; 32 ints do not. The large callable holds its own
// copy of the array.
TEST(InlineFunctionTest, SmallCallablesStayInlineLargeOnesGoToTheHeap) {
  int hits = 0;
  InlineFunction<void(), 32> small([&hits] { ++hits; });
  EXPECT_FALSE(small.onHeap());
  small();
  std::array<int, 32> big{};
  big[5] = 7;
  InlineFunction<int(int), 32> large([big](int i) { return big[static_cast<size_t>(i)]; });
  EXPECT_TRUE(large.onHeap());
  EXPECT_EQ(large(5), 7);
  EXPECT_EQ(hits, 1);
}

// The use count is the measure: 2 means the local token plus one stored lambda. A move that left a
// copy behind would give 3, and state that was never destroyed would keep the count at 2 after the
// reset.
TEST(InlineFunctionTest, MovesKeepOneOwnerOfTheCapturedState) {
  auto token = std::make_shared<int>(0);
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "heap" : "inline");
    {
      std::array<char, 64> padding{};
      InlineFunction<int(), 32> a;
      if (big)
        a = InlineFunction<int(), 32>([token, padding] { return *token + padding[0]; });
      else
        a = InlineFunction<int(), 32>([token] { return *token; });
      EXPECT_EQ(token.use_count(), 2);
      InlineFunction<int(), 32> b(std::move(a));
      EXPECT_FALSE(a);
      EXPECT_EQ(token.use_count(), 2);
      a = std::move(b);
      EXPECT_EQ(a(), 0);
      b = std::move(a);
      b.Reset();
      EXPECT_FALSE(b);
      EXPECT_EQ(token.use_count(), 1);
    }
    // Leaving the scope destroys one moved-from and one reset function; neither may release the
    // token again.
    EXPECT_EQ(token.use_count(), 1);
  }
}
