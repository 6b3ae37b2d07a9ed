#include <QAbstractSlider>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <string>

#include "editor/color_list_rules.h"
#include "editor/color_panel_rules.h"
#include "editor/qt/dialog_main.h"
#include "editor/qt/qt_color.h"
#include "editor/qt/rectangle_outline.h"
#include "editor/window_texts.h"
#include "markup/markup_document.h"

namespace velmora {

namespace {

// Text placed by its top-left corner, as the list's text output places it.
void DrawListText(QPainter& painter, PixelPoint topLeft, const QString& text) {
  painter.drawText(QRect(QPoint(topLeft.x, topLeft.y), QSize(4096, 256)),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// The request behind a QAbstractSlider::SliderAction.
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
      return ScrollRequest::EndScroll;
  }
}

}  // namespace

void CDialogMain::DrawColorList(QPainter& painter) {
  const ListScheme& scheme = ListSchemes[static_cast<std::size_t>(backgroundScheme)];
  const QColor textColor = ToQColor(scheme.text);
  painter.save();

  // A 1-pixel black outline filled with the scheme's background.
  painter.fillRect(listArea, Qt::black);
  painter.fillRect(listArea.adjusted(kListFramePen, kListFramePen, -kListFramePen, -kListFramePen),
                   ToQColor(scheme.background));

  painter.setFont(listFont);
  painter.setPen(textColor);
  const int count = static_cast<int>(tableModel.currentColors.size());
  DrawListText(painter, kCountTextAt, QString::number(count));
  DrawListText(painter, kLetterTextAt, showCodes == 0 ? QStringLiteral("N") : QStringLiteral("C"));

  for (int i = 0; i < static_cast<int>(ListSchemes.size()); ++i) {
    painter.fillRect(ToQRect(SchemeSwatchRect(i)),
                     ToQColor(ListSchemes[static_cast<std::size_t>(i)].background));
  }
  DrawRectangleOutline(painter, ChosenSchemeOutline(backgroundScheme), kChosenSchemePen, textColor);

  const QRect textClip = ToQRect(kRowTextClip);
  int index = listScrollBar->value();
  for (int row = 0; row < VisibleRows && index < count; ++row, ++index) {
    const int y = RowTop(row);
    const ColorEntry& entry = tableModel.currentColors[static_cast<std::size_t>(index)];
    if (index == tableModel.selectedIndex) {
      painter.fillRect(ToQRect(RowHighlightRect(y)), ToQColor(kHighlightColor));
    }
    painter.fillRect(ToQRect(RowSwatchRect(y)), ToQColor(entry.color));
    painter.save();
    painter.setClipRect(textClip, Qt::IntersectClip);
    if (showCodes == 0) {
      DrawListText(painter, {kRowTextColumns[0], y}, QString::fromLocal8Bit(entry.name));
    } else {
      const int channels[] = {RedOf(entry.color), GreenOf(entry.color), BlueOf(entry.color)};
      for (std::size_t k = 0; k < kRowTextColumns.size(); ++k) {
        DrawListText(painter, {kRowTextColumns[k], y}, QString::number(channels[k]));
      }
    }
    painter.restore();
  }
  painter.restore();
}

void CDialogMain::ListClick(int x, int y) {
  const ListHit hit = ListHitAt(x, y, listScrollBar->value());
  switch (hit.kind) {
    case ListHit::Kind::ToggleCodes:
      showCodes = showCodes == 0 ? 1 : 0;
      InvalidateList();
      break;
    case ListHit::Kind::ChooseScheme:
      backgroundScheme = hit.value;
      InvalidateList();
      break;
    case ListHit::Kind::SelectEntry:
      if (tableModel.SelectIndex(hit.value)) {
        InvalidateList();
      }
      break;
    case ListHit::Kind::Nothing:
      break;
  }
}

void CDialogMain::OnScrollAction(int action) {
  // The bar still holds the old value; its slider position is where a thumb drag or the wheel
  // would put it.
  const int next = NextScrollPosition(ScrollRequestForSliderAction(action), listScrollBar->value(),
                                      listScrollBar->sliderPosition(), listScrollBar->maximum());
  listScrollBar->setSliderPosition(next);
}

void CDialogMain::ScrollToIndex(int index) {
  listScrollBar->setValue(
      ScrollPositionForIndex(index, listScrollBar->minimum(), listScrollBar->maximum()));
}

void CDialogMain::RefreshListAfterReset() {
  listScrollBar->setRange(0, ScrollMaximumFor(static_cast<int>(tableModel.currentColors.size())));
  listScrollBar->setValue(0);
  InvalidateList();
}

void CDialogMain::InvalidateList() {
  update(listArea);
}

void CDialogMain::OnAdd() {
  const std::string name = nameEdit->text().toLocal8Bit().toStdString();
  // The file could not be read back with such a name, and the next start would find no table.
  if (!CanWriteMarkupText(name)) {
    user.ShowMessage(std::string(kNameNotStorableMessage));
    return;
  }
  const ColorValue color =
      ColorFromChannelTexts(redEdit->text().toStdString(), greenEdit->text().toStdString(),
                            blueEdit->text().toStdString());
  const AddColorResult result = tableModel.AddColor(name, color);
  if (result.status == AddColorStatus::AlreadyInList) {
    user.ShowMessage(std::string(kColorAlreadyListedMessage));
    ScrollToIndex(result.index);
    InvalidateList();
    return;
  }
  InvalidateList();
  const int count = static_cast<int>(tableModel.currentColors.size());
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
    ScrollToIndex(static_cast<int>(tableModel.currentColors.size()) - 1);
    InvalidateList();
  }
}

}  // namespace velmora
