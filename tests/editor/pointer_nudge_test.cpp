// Nudging the pick point from the keyboard: which keys move it how far, and the offset from the
// pointer that a screen cast shows instead of moving the pointer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/pointer_nudge.h"
#include "support/named_rows.h"

namespace velmora {
namespace {

using lumen_test::PrintTo;

// The inputs are the arrow and the modifiers held, with other standing for a further one such as
// Alt. A step without a value means that the key is not a nudge and should be left to the focused
// control.
struct StepCase {
  std::string name;
  ArrowKey key;
  bool control;
  bool shift;
  bool other;
  std::optional<PixelPoint> step;
};

class NudgeSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(NudgeSteps, CtrlMovesOnePixelAndCtrlShiftTen) {
  const StepCase& row = GetParam();
  EXPECT_EQ(NudgeStep(row.key, row.control, row.shift, row.other), row.step);
}

// Y grows downwards, so Up is -1. A further modifier cancels the nudge even when Ctrl and Shift
// are both held.
INSTANTIATE_TEST_SUITE_P(
    Keys, NudgeSteps,
    ::testing::Values(
        StepCase{"CtrlLeft", ArrowKey::Left, true, false, false, PixelPoint{-1, 0}},
        StepCase{"CtrlUp", ArrowKey::Up, true, false, false, PixelPoint{0, -1}},
        StepCase{"CtrlRight", ArrowKey::Right, true, false, false, PixelPoint{1, 0}},
        StepCase{"CtrlDown", ArrowKey::Down, true, false, false, PixelPoint{0, 1}},
        StepCase{"CtrlShiftLeft", ArrowKey::Left, true, true, false, PixelPoint{-10, 0}},
        StepCase{"CtrlShiftDown", ArrowKey::Down, true, true, false, PixelPoint{0, 10}},
        // The plain and shifted arrows stay the controls' own (caret, selection, list).
        StepCase{"ArrowAlone", ArrowKey::Right, false, false, false, std::nullopt},
        StepCase{"ShiftArrow", ArrowKey::Right, false, true, false, std::nullopt},
        StepCase{"CtrlAltArrow", ArrowKey::Up, true, false, true, std::nullopt},
        StepCase{"CtrlShiftAltArrow", ArrowKey::Up, true, true, true, std::nullopt}),
    lumen_test::RowName);

// One event of the offset's life: a nudge, or a layout that reports the pointer.
struct OffsetEvent {
  // The nudge, if there is one, is applied before the pointer is reported; pickPoint is the result
  // expected after both.
  std::optional<PixelPoint> nudge;
  PixelPoint pointer;
  PixelPoint pickPoint;
};

struct OffsetCase {
  std::string name;
  PixelRect desktop;
  std::vector<OffsetEvent> events;
};

class PointerOffsets : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(PointerOffsets, NudgesAddUpUntilThePointerMoves) {
  const OffsetCase& row = GetParam();
  // One offset lives through all the events of a case, so each expected point depends on the
  // events before it and their order matters.
  PointerOffset offset;
  for (std::size_t k = 0; k < row.events.size(); ++k) {
    const OffsetEvent& event = row.events[k];
    if (event.nudge) {
      offset.Nudge(*event.nudge);
    }
    // Called for each event, with or without a nudge, because the offset is tied to the last
    // reported pointer: a report from another place drops it.
    const PixelPoint point = offset.PickPoint(event.pointer, row.desktop);
    EXPECT_EQ(point.x, event.pickPoint.x) << "event " << k;
    EXPECT_EQ(point.y, event.pickPoint.y) << "event " << k;
  }
}

// The right and bottom edges are exclusive: the last pixel a nudge can reach is x 99, y 79.
constexpr PixelRect kDesktop{0, 0, 100, 80};

// At the edge the stored offset is cut too, not just the result: 95 + 10 stops at 99, leaving an
// offset of 4, so a nudge of -1 gives 98 at once. Keeping 10 would give 104 and still show 99. A
// nudge before any pointer report is dropped, hence 40 and not 45. An empty desktop sets no
// limits, so the point may go negative.
INSTANTIATE_TEST_SUITE_P(
    Events, PointerOffsets,
    ::testing::Values(
        OffsetCase{"WithoutANudgeThePointerItself",
                   kDesktop,
                   {{std::nullopt, {40, 30}, {40, 30}}, {std::nullopt, {41, 30}, {41, 30}}}},
        OffsetCase{"NudgesAddUpWhileThePointerStays",
                   kDesktop,
                   {{std::nullopt, {40, 30}, {40, 30}},
                    {PixelPoint{1, 0}, {40, 30}, {41, 30}},
                    {PixelPoint{0, 10}, {40, 30}, {41, 40}},
                    // Another frame with the pointer where it was keeps the offset.
                    {std::nullopt, {40, 30}, {41, 40}}}},
        OffsetCase{"APointerReportedElsewhereDropsTheOffset",
                   kDesktop,
                   {{std::nullopt, {40, 30}, {40, 30}},
                    {PixelPoint{-10, 0}, {40, 30}, {30, 30}},
                    {std::nullopt, {42, 31}, {42, 31}},
                    // Back where the offset was made: still dropped.
                    {std::nullopt, {40, 30}, {40, 30}}}},
        OffsetCase{"TheFirstReportAfterANudgeStartsFromNoOffset",
                   kDesktop,
                   {{PixelPoint{5, 0}, {40, 30}, {40, 30}}}},
        OffsetCase{"TheDesktopsEdgesStopTheNudgeAndANudgeBackMovesAtOnce",
                   kDesktop,
                   {{std::nullopt, {95, 2}, {95, 2}},
                    {PixelPoint{10, 0}, {95, 2}, {99, 2}},
                    {PixelPoint{0, -10}, {95, 2}, {99, 0}},
                    {PixelPoint{-1, 0}, {95, 2}, {98, 0}},
                    {PixelPoint{0, 1}, {95, 2}, {98, 1}}}},
        OffsetCase{"NoDesktopNoLimit",
                   PixelRect{},
                   {{std::nullopt, {0, 0}, {0, 0}}, {PixelPoint{-10, -1}, {0, 0}, {-10, -1}}}}),
    lumen_test::RowName);

}  // namespace
}  // namespace velmora
