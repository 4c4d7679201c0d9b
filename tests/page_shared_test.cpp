// The numbers the page sends are checked against their kinds before the
// program takes them: every enumerator is taken, the numbers around them
// are refused.
#include <gtest/gtest.h>

#include "graphics/page_shared.h"

namespace {

template <typename Enum>
void ExpectTakesOnly(int count, Enum last) {
  for (int n = 0; n < count; ++n) {
    const std::optional<Enum> taken = FromPageNumber(n, last);
    ASSERT_TRUE(taken.has_value()) << n;
    EXPECT_EQ(static_cast<int>(*taken), n);
  }
  for (int n : {-1, count, count + 1, -1000, 1 << 30}) EXPECT_FALSE(FromPageNumber(n, last).has_value()) << n;
}

TEST(FromPageNumber, TakesEachEnumeratorAndRefusesTheRest) {
  {
    SCOPED_TRACE("PointerAction");
    ExpectTakesOnly(6, PointerAction::WheelDown);
  }
  {
    SCOPED_TRACE("TouchKind");
    ExpectTakesOnly(5, TouchKind::HoldTimer);
  }
  {
    SCOPED_TRACE("KeepResult");
    ExpectTakesOnly(3, KeepResult::Failed);
  }
}

}  // namespace
