// The bound of a swap's wait for the compositor's frame callback: short
// while callbacks come, longer once one failed to come (a hidden surface),
// and back when they come again; and frames that come but are not seen
// (discarded, or shown without the keyboard a locker holds) paced as hidden.

#include "platform/wayland/frame_pacing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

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

// What the compositor tells of a run of frames, in order, and what the
// pacer makes of it at the end.
enum class Told { kCallback, kRanOut, kPresented, kDiscarded, kNoKeyboard, kKeyboard };

struct SightCase {
  const char* name;
  std::vector<Told> told;
  bool unseen;
  bool hidden;
};

// Named in a failure by its name, not its bytes.
void PrintTo(const SightCase& sight, std::ostream* out) {
  *out << sight.name;
}

class FrameSight : public testing::TestWithParam<SightCase> {};

TEST_P(FrameSight, UnseenFramesWaitOutTheHiddenBound) {
  FramePacer pacer;
  for (Told told : GetParam().told) {
    switch (told) {
      case Told::kCallback:
        pacer.CallbackArrived();
        break;
      case Told::kRanOut:
        pacer.WaitRanOut();
        break;
      case Told::kPresented:
        pacer.FramePresented();
        break;
      case Told::kDiscarded:
        pacer.FrameDiscarded();
        break;
      case Told::kNoKeyboard:
        pacer.ShownWithoutKeyboard();
        break;
      case Told::kKeyboard:
        pacer.KeyboardHere();
        break;
    }
  }
  EXPECT_EQ(pacer.Unseen(), GetParam().unseen);
  EXPECT_EQ(pacer.Hidden(), GetParam().hidden);
  // A callback ends the wait of a frame that is seen; an unseen one waits
  // out the whole hidden bound, so it too comes about twice a second.
  EXPECT_EQ(pacer.CallbackEndsWait(), !GetParam().unseen);
  EXPECT_EQ(pacer.WaitBound(),
            GetParam().hidden ? FramePacer::kHiddenWaitMs : FramePacer::kVisibleWaitMs);
}

using T = Told;
const SightCase kSightCases[] = {
    {"Presented", {T::kCallback, T::kPresented, T::kCallback, T::kPresented}, false, false},
    // A compositor that drops a frame now and then still shows the saver.
    {"DiscardedNowAndThen",
     {T::kDiscarded, T::kPresented, T::kDiscarded, T::kDiscarded, T::kPresented, T::kDiscarded,
      T::kDiscarded},
     false,
     false},
    // Callbacks that still come while every frame is discarded change
    // nothing.
    {"DiscardedWhileCallbacksCome",
     {T::kCallback, T::kPresented, T::kCallback, T::kDiscarded, T::kCallback, T::kDiscarded,
      T::kCallback, T::kDiscarded, T::kCallback},
     true,
     true},
    {"DiscardedLongAfterPresented",
     {T::kPresented, T::kDiscarded, T::kDiscarded, T::kDiscarded, T::kDiscarded, T::kDiscarded},
     true,
     true},
    // A compositor that discards frames and never presents one (sway
    // 1.7's headless outputs) tells nothing; its callbacks pace.
    {"DiscardedNeverPresented",
     {T::kCallback, T::kDiscarded, T::kCallback, T::kDiscarded, T::kCallback, T::kDiscarded,
      T::kDiscarded, T::kCallback},
     false,
     false},
    // One frame presented again brings the display's rate back at once,
    // however many were discarded before it.
    {"PresentedAgain",
     {T::kPresented, T::kDiscarded, T::kDiscarded, T::kDiscarded, T::kDiscarded, T::kDiscarded,
      T::kDiscarded, T::kCallback, T::kPresented},
     false,
     false},
    {"DiscardedAndNoCallbacks",
     {T::kPresented, T::kDiscarded, T::kDiscarded, T::kDiscarded, T::kRanOut, T::kPresented},
     false,
     true},
    // A locker holds the keyboard from the start: frames are shown (their
    // callbacks come, even presented) and the keyboard never comes.
    {"ShownWithoutTheKeyboard",
     {T::kCallback, T::kNoKeyboard, T::kPresented, T::kCallback, T::kNoKeyboard, T::kPresented,
      T::kCallback, T::kNoKeyboard, T::kPresented},
     true,
     true},
    // The keyboard a frame or two late, as a compositor may give it.
    {"KeyboardLate", {T::kNoKeyboard, T::kNoKeyboard, T::kKeyboard, T::kNoKeyboard}, false, false},
    {"KeyboardAfterTheLocker",
     {T::kNoKeyboard, T::kNoKeyboard, T::kNoKeyboard, T::kNoKeyboard, T::kKeyboard},
     false,
     false},
    // Presented frames do not undo the keyboard's word, nor the keyboard
    // the discards'.
    {"KeyboardHereFramesDiscarded",
     {T::kPresented, T::kKeyboard, T::kDiscarded, T::kDiscarded, T::kDiscarded, T::kKeyboard},
     true,
     true},
};

INSTANTIATE_TEST_SUITE_P(Sequences, FrameSight, testing::ValuesIn(kSightCases),
                         [](const testing::TestParamInfo<SightCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
