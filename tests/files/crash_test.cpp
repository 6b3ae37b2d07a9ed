// The atomic save, killed again and again in the middle (support/save_under_kill.h).
#include <gtest/gtest.h>

#include "support/save_under_kill.h"

namespace lumen {
namespace {

TEST(AtomicSaveUnderKill, TheFileIsAlwaysOneWholeVersion) {
  lumen_test::ExpectAWholeVersionAfterEveryKill(CRASH_SAVE_CHILD_PATH, "color.xml");
}

}  // namespace
}  // namespace lumen
