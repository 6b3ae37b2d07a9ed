/*
 * Paints the colour list and passes the user's scrolling and adding on to the editor state.
 * DrawColorList only reads the state: scheme, scroll position, selection and whether names or
 * codes are shown. OnScrollAction and OnAdd translate Qt's values into state calls and hand the
 * result to Apply, so the state decides what happens and the widgets follow.
 */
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

namespace velmora {

namespace {

// Text placed by its top-left corner, as the list's text output places it.
void DrawListText(QPainter& painter, PixelPoint topLeft, const QString& text) {
  // The wide box gives the text room; with left and top alignment, only its corner sets the place.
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
      // Any other action, such as SliderNoAction, counts as the end of scrolling.
      return ScrollRequest::EndScroll;
  }
}

}  // namespace

void CDialogMain::DrawColorList(QPainter& painter) {
  const ListScheme& scheme = ListSchemes[static_cast<std::size_t>(state.BackgroundScheme())];
  const ColorTableModel& tableModel = state.TableModel();
  const QColor textColor = ToQColor(scheme.text);
  // Paired with the last restore, so the list's font and pen don't leak into what is painted next.
  painter.save();

  // A 1-pixel black outline filled with the scheme's background.
  painter.fillRect(listArea, Qt::black);
  // Filling the area again, smaller by the pen width on each side, leaves the black visible as the
  // outline.
  painter.fillRect(listArea.adjusted(kListFramePen, kListFramePen, -kListFramePen, -kListFramePen),
                   ToQColor(scheme.background));

  painter.setFont(listFont);
  painter.setPen(textColor);
  const int count = static_cast<int>(tableModel.currentColors.size());
  DrawListText(painter, kCountTextAt, QString::number(count));
  DrawListText(painter, kLetterTextAt,
               !state.ShowsCodes() ? QStringLiteral("N") : QStringLiteral("C"));

  for (int i = 0; i < static_cast<int>(ListSchemes.size()); ++i) {
    painter.fillRect(ToQRect(SchemeSwatchRect(i)),
                     ToQColor(ListSchemes[static_cast<std::size_t>(i)].background));
  }
  // Drawn after the swatches so that none of them can paint over it.
  DrawRectangleOutline(painter, ChosenSchemeOutline(state.BackgroundScheme()), kChosenSchemePen,
                       textColor);

  const QRect textClip = ToQRect(kRowTextClip);
  int index = state.ScrollPosition();
  // Stops at the last visible row or the last entry, whichever comes first: with 5 entries
  // scrolled to 3, rows 0 and 1 show entries 3 and 4 and the rest stay background.
  for (int row = 0; row < VisibleRows && index < count; ++row, ++index) {
    const int y = RowTop(row);
    const ColorEntry& entry = tableModel.currentColors[static_cast<std::size_t>(index)];
    // The highlight goes down first, so that the swatch and text lie on top of it.
    if (index == tableModel.selectedIndex) {
      painter.fillRect(ToQRect(RowHighlightRect(y)), ToQColor(kHighlightColor));
    }
    painter.fillRect(ToQRect(RowSwatchRect(y)), ToQColor(entry.color));
    // The clip is for this row's text alone; without the save and restore it would also cut the
    // next row's highlight and swatch.
    painter.save();
    painter.setClipRect(textClip, Qt::IntersectClip);
    if (!state.ShowsCodes()) {
      // Names are held in the locale's encoding, as OnAdd passes them, so they are decoded the
      // same way here.
      DrawListText(painter, {kRowTextColumns[0], y}, QString::fromLocal8Bit(entry.name));
    } else {
      // Each channel gets its own text column, so the numbers line up from row to row.
      const int channels[] = {RedOf(entry.color), GreenOf(entry.color), BlueOf(entry.color)};
      for (std::size_t k = 0; k < kRowTextColumns.size(); ++k) {
        DrawListText(painter, {kRowTextColumns[k], y}, QString::number(channels[k]));
      }
    }
    painter.restore();
  }
  painter.restore();
}

void CDialogMain::OnScrollAction(int action) {
  // The bar still holds the old value; its slider position is where a thumb drag or the wheel
  // would put it.
  Apply(state.OnScroll(ScrollRequestForSliderAction(action), listScrollBar->sliderPosition()));
  // Qt takes the bar's value from the slider position once the action's signal has been handled,
  // so writing the state's position here overrides the bar's own step.
  listScrollBar->setSliderPosition(state.ScrollPosition());
}

void CDialogMain::OnAdd() {
  // The file keeps names in the locale's encoding, which takes any name.
  Apply(state.OnAdd(nameEdit->text().toLocal8Bit().toStdString()));
}

}  // namespace velmora
