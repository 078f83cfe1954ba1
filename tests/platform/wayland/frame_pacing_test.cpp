// The bound of a swap's wait for the compositor's frame callback: short
// while callbacks come, longer once one failed to come (a hidden surface),
// and back when they come again.

#include "platform/wayland/frame_pacing.h"

#include <gtest/gtest.h>

namespace {

TEST(FramePacer, VisibleSurfaceWaitsLongerThanAnyFrameButNotLong) {
  FramePacer pacer;
  EXPECT_FALSE(pacer.Hidden());
  EXPECT_EQ(pacer.WaitBound(), FramePacer::kVisibleWaitMs);
  // A frame of a 10 Hz output still fits.
  EXPECT_GT(FramePacer::kVisibleWaitMs, 100 - 1);
}

TEST(FramePacer, HiddenSurfaceWaitsLongerUntilACallbackComes) {
  FramePacer pacer;
  pacer.WaitRanOut();
  EXPECT_TRUE(pacer.Hidden());
  EXPECT_EQ(pacer.WaitBound(), FramePacer::kHiddenWaitMs);
  pacer.WaitRanOut();
  EXPECT_EQ(pacer.WaitBound(), FramePacer::kHiddenWaitMs);
  pacer.CallbackArrived();
  EXPECT_FALSE(pacer.Hidden());
  EXPECT_EQ(pacer.WaitBound(), FramePacer::kVisibleWaitMs);
}

// A hidden saver draws a few frames a second, never more: the bound keeps
// its processor use near zero and still answers input within a second.
TEST(FramePacer, HiddenBoundKeepsFewFramesAndPromptInput) {
  EXPECT_GE(FramePacer::kHiddenWaitMs, 250);
  EXPECT_LE(FramePacer::kHiddenWaitMs, 1000);
}

TEST(FramePacer, RemainingCountsDownToZeroAndNoFurther) {
  FramePacer pacer;
  EXPECT_EQ(pacer.Remaining(1000, 1000), FramePacer::kVisibleWaitMs);
  EXPECT_EQ(pacer.Remaining(1000, 1040), FramePacer::kVisibleWaitMs - 40);
  EXPECT_EQ(pacer.Remaining(1000, 1000 + FramePacer::kVisibleWaitMs), 0);
  EXPECT_EQ(pacer.Remaining(1000, 5000), 0);
  pacer.WaitRanOut();
  EXPECT_EQ(pacer.Remaining(1000, 1040), FramePacer::kHiddenWaitMs - 40);
}

}  // namespace
