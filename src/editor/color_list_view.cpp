/*
 * Paints the colour list and carries out presses, scrolling, and adding, removing and moving
 * entries. tableModel holds the entries and the selection, and listScrollBar's value is the index
 * of the entry in the first row; painting and hit-testing both work out rows from these. The
 * handlers for adding, removing and moving change the model first, then ask for a repaint and,
 * where needed, adjust the bar. DrawColorList reads the current state afresh at each paint, so
 * nothing has to be handed to it.
 */
#include "editor/color_list_view.h"

#include <QAbstractSlider>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <string>

#include "editor/color_panel.h"
#include "editor/color_value.h"
#include "editor/dialog_main.h"
#include "editor/rectangle_outline.h"
#include "markup/markup_document.h"

namespace velmora {

namespace {

constexpr int kSchemeSwatchLeft = 85;
constexpr int kSchemeSwatchTop = 35;
constexpr int kSchemeSwatchSize = 20;
// Below the last row: the 17 rows end at 485.
constexpr int kRowsBottom = kFirstRowTop + VisibleRows * kRowPitch;

// Text placed by its top-left corner, as the list's text output places it.
void DrawListText(QPainter& painter, QPoint topLeft, const QString& text) {
  // The box only has to be larger than the text, as its top-left corner alone sets the place.
  painter.drawText(QRect(topLeft, QSize(4096, 256)),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

}  // namespace

// Each step is limited only at the end it moves towards, so position must already lie in
// 0..maximum. A page down from 4 with a maximum of 5 gives 5, not 7.
int NextScrollPosition(ScrollRequest request, int position, int trackPosition, int maximum) {
  switch (request) {
    case ScrollRequest::LineUp:
      return std::max(position - 1, 0);
    case ScrollRequest::LineDown:
      return std::min(position + 1, maximum);
    case ScrollRequest::PageUp:
      return std::max(position - kPageRows, 0);
    case ScrollRequest::PageDown:
      return std::min(position + kPageRows, maximum);
    case ScrollRequest::ThumbPosition:
    case ScrollRequest::ThumbTrack:
      return trackPosition;
    case ScrollRequest::Top:
      return 0;
    case ScrollRequest::Bottom:
      return maximum;
    case ScrollRequest::EndScroll:
      break;
  }
  return position;
}

ScrollRequest ScrollRequestForSliderAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return ScrollRequest::LineUp;
    case QAbstractSlider::SliderSingleStepAdd:
      return ScrollRequest::LineDown;
    case QAbstractSlider::SliderPageStepSub:
      return ScrollRequest::PageUp;
    case QAbstractSlider::SliderPageStepAdd:
      return ScrollRequest::PageDown;
    case QAbstractSlider::SliderMove:
      return ScrollRequest::ThumbTrack;
    case QAbstractSlider::SliderToMinimum:
      return ScrollRequest::Top;
    case QAbstractSlider::SliderToMaximum:
      return ScrollRequest::Bottom;
    default:
      // Actions without a request of their own, such as SliderNoAction, leave the position
      // unchanged in NextScrollPosition.
      return ScrollRequest::EndScroll;
  }
}

int ScrollMaximumFor(int count) {
  // 20 entries give 3, where rows show entries 3 to 19; up to 17 entries give 0, and the bar
  // cannot move.
  return std::max(0, count - VisibleRows);
}

// Gives the index of the entry drawn at height y, or -1 for none. x is not looked at: ListClick
// tests the list's area before it calls this.
int ListRowAt(int y, int scrollPosition, int count) {
  // The band below the last row would name an entry that is not drawn: it shows none.
  if (y <= kFirstRowTop || y >= kRowsBottom) {
    return -1;
  }
  const int index = scrollPosition + (y - kFirstRowTop) / kRowPitch;
  // Rows left blank below a short table's last entry also give -1, so a result of 0 or more can
  // index the table.
  return index < count ? index : -1;
}

void CDialogMain::DrawColorList(QPainter& painter) {
  // The index is not checked here: backgroundScheme must stay within 0 to 5, as the value set by
  // ListClick does.
  const ListScheme& scheme = ListSchemes[static_cast<std::size_t>(backgroundScheme)];
  const QColor textColor = ToQColor(scheme.text);
  painter.save();

  // A 1-pixel black outline filled with the scheme's background.
  painter.fillRect(listArea, Qt::black);
  painter.fillRect(listArea.adjusted(1, 1, -1, -1), ToQColor(scheme.background));

  painter.setFont(listFont);
  painter.setPen(textColor);
  const int count = static_cast<int>(tableModel.currentColors.size());
  DrawListText(painter, QPoint(30, 36), QString::number(count));
  DrawListText(painter, QPoint(70, 36), showCodes == 0 ? QStringLiteral("N") : QStringLiteral("C"));

  for (int i = 0; i < static_cast<int>(ListSchemes.size()); ++i) {
    painter.fillRect(QRect(kSchemeSwatchLeft + kSchemeSwatchSize * i, kSchemeSwatchTop,
                           kSchemeSwatchSize, kSchemeSwatchSize),
                     ToQColor(ListSchemes[static_cast<std::size_t>(i)].background));
  }
  // The outline comes after all the swatches because it reaches past its own 20 pixels into the
  // right neighbour, which would otherwise paint over it.
  const int chosenLeft = kSchemeSwatchLeft + kSchemeSwatchSize * backgroundScheme;
  DrawRectangleOutline(painter, chosenLeft, kSchemeSwatchTop, chosenLeft + 21, 56, 2, textColor);

  // Row texts stop 10 pixels inside the list's right edge.
  const QRect textClip(QPoint(listArea.left(), listArea.top()),
                       QPoint(listArea.right() - 10, listArea.bottom()));
  int index = listScrollBar->value();
  // Ends after 17 rows or at the table's end, whichever comes first; an empty table draws no row.
  for (int y = kFirstRowTop; y < kRowsBottom && index < count; y += kRowPitch, ++index) {
    const ColorEntry& entry = tableModel.currentColors[static_cast<std::size_t>(index)];
    // The highlight goes first, as the swatch and texts lie on top of it. It reaches 2 pixels
    // above and below the 20-pixel swatch, and with rows 25 pixels apart, one pixel stays free
    // between neighbouring highlights.
    if (index == tableModel.selectedIndex) {
      painter.fillRect(QRect(25, y - 2, 185, 24), ToQColor(kHighlightColor));
    }
    painter.fillRect(QRect(30, y, 20, 20), ToQColor(entry.color));
    // Saved for each row so that the clip ends with this row's texts and does not cut the next
    // row's highlight or swatch.
    painter.save();
    painter.setClipRect(textClip, Qt::IntersectClip);
    if (showCodes == 0) {
      // Names are bytes in the local 8-bit encoding, the form in which OnAdd hands them to the
      // model.
      DrawListText(painter, QPoint(60, y), QString::fromLocal8Bit(entry.name));
    } else {
      DrawListText(painter, QPoint(60, y), QString::number(RedOf(entry.color)));
      DrawListText(painter, QPoint(100, y), QString::number(GreenOf(entry.color)));
      DrawListText(painter, QPoint(140, y), QString::number(BlueOf(entry.color)));
    }
    painter.restore();
  }
  painter.restore();
}

void CDialogMain::ListClick(int x, int y) {
  if (!listArea.contains(x, y)) {
    return;
  }
  if (y < kFirstRowTop) {
    if (y < 35 || y > 55) {
      return;
    }
    if (x >= 70 && x < kSchemeSwatchLeft) {
      showCodes = showCodes == 0 ? 1 : 0;
      InvalidateList();
    } else if (x >= kSchemeSwatchLeft && x <= 204) {
      // x is 85 to 204 here, so the result is a valid index into ListSchemes: a press at 130 gives
      // 45 / 20 = 2.
      backgroundScheme = (x - kSchemeSwatchLeft) / kSchemeSwatchSize;
      InvalidateList();
    }
    return;
  }
  const int index =
      ListRowAt(y, listScrollBar->value(), static_cast<int>(tableModel.currentColors.size()));
  // The index test comes first, so SelectIndex is not called for blank rows or the band below
  // them.
  if (index >= 0 && tableModel.SelectIndex(index)) {
    InvalidateList();
  }
}

void CDialogMain::OnScrollAction(int action) {
  // The bar still holds the old value; its slider position is where a thumb drag or the wheel
  // would put it.
  const int next = NextScrollPosition(ScrollRequestForSliderAction(action), listScrollBar->value(),
                                      listScrollBar->sliderPosition(), listScrollBar->maximum());
  // Qt takes the bar's value from the slider position once an action's handlers have run. Setting
  // the position here therefore replaces the step Qt chose, and a page moves by kPageRows.
  listScrollBar->setSliderPosition(next);
}

void CDialogMain::ScrollToIndex(int index) {
  const int minimum = listScrollBar->minimum();
  const int maximum = listScrollBar->maximum();
  // Entries near the table's end cannot come first, so the last full page is shown instead: with
  // 40 entries the maximum is 23, and index 30 gives 23, which shows entries 23 to 39.
  listScrollBar->setValue(minimum <= index && index < maximum ? index : maximum);
}

void CDialogMain::RefreshListAfterReset() {
  listScrollBar->setRange(0, ScrollMaximumFor(static_cast<int>(tableModel.currentColors.size())));
  // The old position belonged to the table before the reset, so the list starts again at its first
  // entry.
  listScrollBar->setValue(0);
  InvalidateList();
}

void CDialogMain::InvalidateList() {
  // This only queues a paint, and Qt merges repeated requests. Handlers may therefore call it
  // before they change the bar's range: the paint comes later and sees the final state.
  update(listArea);
}

void CDialogMain::OnAdd() {
  // Converted before the check, so that the bytes tested are the very ones the model gets.
  const std::string name = nameEdit->text().toLocal8Bit().toStdString();
  // The file could not be read back with such a name, and the next start would find no table.
  if (!CanWriteMarkupText(name)) {
    user.ShowMessage(
        "The name cannot be stored: a double quote needs a backslash before it, and a name "
        "cannot end with a backslash.");
    return;
  }
  const ColorValue color =
      ColorFromChannelTexts(redEdit->text().toStdString(), greenEdit->text().toStdString(),
                            blueEdit->text().toStdString());
  const AddColorResult result = tableModel.AddColor(name, color);
  if (result.status == AddColorStatus::AlreadyInList) {
    user.ShowMessage("The color already in the list.");
    // Brings the entry named by the model into view. The repaint is asked for separately, as the
    // bar may already stand at that position and then signals no change.
    ScrollToIndex(result.index);
    InvalidateList();
    return;
  }
  InvalidateList();
  const int count = static_cast<int>(tableModel.currentColors.size());
  // The test keeps the maximum from going negative: 17 entries give 0, and the 18th gives 1.
  if (count >= VisibleRows) {
    // The position stays, so an entry inserted above the first row is out of sight.
    listScrollBar->setRange(0, count - VisibleRows);
  }
}

void CDialogMain::OnRemove() {
  if (tableModel.RemoveSelected()) {
    InvalidateList();
    // A position beyond the new range moves to its end with the bar.
    listScrollBar->setRange(0, ScrollMaximumFor(static_cast<int>(tableModel.currentColors.size())));
  }
}

// Unlike OnTop and OnBottom, single steps leave the bar where it is, so the moved entry can leave
// the rows shown.
void CDialogMain::OnUp() {
  if (tableModel.MoveSelectedUp()) {
    InvalidateList();
  }
}

void CDialogMain::OnDown() {
  if (tableModel.MoveSelectedDown()) {
    InvalidateList();
  }
}

void CDialogMain::OnTop() {
  if (tableModel.MoveSelectedToTop()) {
    ScrollToIndex(0);
    InvalidateList();
  }
}

void CDialogMain::OnBottom() {
  if (tableModel.MoveSelectedToBottom()) {
    // The last index is never below the bar's maximum, so this always scrolls to the end, where
    // the moved entry is the last one drawn.
    ScrollToIndex(static_cast<int>(tableModel.currentColors.size()) - 1);
    InvalidateList();
  }
}

}  // namespace velmora
