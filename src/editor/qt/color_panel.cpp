#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <optional>

#include "editor/color_panel_rules.h"
#include "editor/qt/dialog_main.h"
#include "editor/qt/qt_color.h"
#include "editor/sampler_geometry.h"

namespace velmora {

void CDialogMain::DrawColorPanel(QPainter& painter) {
  painter.fillRect(ToQRect(CurrentColorBox()), ToQColor(newColor));
  const std::array<ColorValue, 10> related = RelatedColors(newColor);
  for (std::size_t k = 0; k < related.size(); ++k) {
    painter.fillRect(ToQRect(RelatedColorBox(static_cast<int>(k))), ToQColor(related[k]));
  }
}

void CDialogMain::PickScreenColor(QPoint at) {
  std::optional<ColorValue> color;
  if (screen) {
    color = ReadCursorPixel(*screen);
  } else if (const QImage pixel = grab(QRect(at, QSize(1, 1))).toImage(); !pixel.isNull()) {
    // The press is on this window, so the screen there shows the window's own pixel.
    color = FromQRgb(pixel.pixel(0, 0));
  }
  if (!color) {
    return;  // no colour is better than a wrong one
  }
  newColor = *color;
  ShowNewColor();
}

void CDialogMain::ShowNewColor() {
  settingEdits = 1;
  redEdit->setText(QString::number(RedOf(newColor)));
  greenEdit->setText(QString::number(GreenOf(newColor)));
  blueEdit->setText(QString::number(BlueOf(newColor)));
  settingEdits = 0;
  update(colorPanelArea);
}

void CDialogMain::ReadColorEdits() {
  newColor = ColorFromChannelTexts(redEdit->text().toStdString(), greenEdit->text().toStdString(),
                                   blueEdit->text().toStdString());
  // The texts stay as typed: an empty edit stays empty while its channel is 0.
  update(colorPanelArea);
}

void CDialogMain::OnColorEditChanged(QLineEdit* edit) {
  if (settingEdits != 0) {
    return;
  }
  // The corrected text comes back through this handler, which then reads the edits.
  if (const auto corrected = CorrectedChannelText(DecimalFromText(edit->text().toStdString()))) {
    edit->setText(
        QString::fromLatin1(corrected->data(), static_cast<qsizetype>(corrected->size())));
  }
  ReadColorEdits();
}

}  // namespace velmora
