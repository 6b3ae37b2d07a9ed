/*
 * Keeps one colour, newColor, in step with three channel edits and the painted colour boxes. A
 * pick from the screen sets newColor and writes it out to the edits; typing goes the other way,
 * from the edits back into newColor. Both paths end by requesting a repaint of colorPanelArea,
 * where DrawColorPanel derives the related colours afresh. The settingEdits flag tells the two
 * directions apart.
 */
#include "editor/color_panel.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <optional>

#include "editor/color_value.h"
#include "editor/dialog_main.h"
#include "editor/sampler_geometry.h"

namespace velmora {

namespace {

constexpr int kCurrentBoxSize = 70;
constexpr int kRelatedBoxSize = 30;
constexpr int kRelatedBoxPitch = 35;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

ColorValue Lighter(ColorValue color, int amount) {
  // Without the cap a channel would spill into the next one: red 250 + 25 is 275, whose bit 8
  // belongs to green.
  return MakeColorValue(std::min(RedOf(color) + amount, 255),
                        std::min(GreenOf(color) + amount, 255),
                        std::min(BlueOf(color) + amount, 255));
}

ColorValue Darker(ColorValue color, int amount) {
  return MakeColorValue(std::max(RedOf(color) - amount, 0), std::max(GreenOf(color) - amount, 0),
                        std::max(BlueOf(color) - amount, 0));
}

}  // namespace

std::array<ColorValue, 10> RelatedColors(ColorValue color) {
  const int r = RedOf(color);
  const int g = GreenOf(color);
  const int b = BlueOf(color);
  // DrawColorPanel paints by index: the first four go in the upper row and the six shades in the
  // lower one, so the order here is also the layout.
  return {MakeColorValue(255 - r, 255 - g, 255 - b),
          MakeColorValue(g, r, b),
          MakeColorValue(b, g, r),
          MakeColorValue(g, b, r),
          Lighter(color, 100),
          Lighter(color, 50),
          Lighter(color, 25),
          Darker(color, 25),
          Darker(color, 50),
          Darker(color, 100)};
}

bool InPickRegion(int x, int y) {
  return 250 < x && x < 600 && 20 < y && y < 250;
}

int DecimalFromText(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) {
    ++at;
  }
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  // The cap below is one above INT_MAX so that a negated value can still reach INT_MIN; the final
  // clamp brings a positive one down to INT_MAX.
  long long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    // Saturate rather than overflow; a long run of digits stays far beyond any channel.
    value = std::min<long long>(value * 10 + (text[at] - '0'), 1LL + INT_MAX);
  }
  if (negative) {
    value = -value;
  }
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

ColorValue ColorFromChannelTexts(std::string_view red, std::string_view green,
                                 std::string_view blue) {
  return MakeColorValue(DecimalFromText(red) & 0xFF, DecimalFromText(green) & 0xFF,
                        DecimalFromText(blue) & 0xFF);
}

QRect CDialogMain::CurrentColorBox() const {
  return QRect(colorPanelArea.left() + 11, colorPanelArea.top() + 4, kCurrentBoxSize,
               kCurrentBoxSize);
}

void CDialogMain::DrawColorPanel(QPainter& painter) {
  const int left = colorPanelArea.left();
  const int top = colorPanelArea.top();
  painter.fillRect(CurrentColorBox(), ToQColor(newColor));
  const std::array<ColorValue, 10> related = RelatedColors(newColor);
  for (std::size_t k = 0; k < related.size(); ++k) {
    // Four boxes in the first row, six in the second.
    const int column = static_cast<int>(k < 4 ? k : k - 4);
    const int rowTop = top + (k < 4 ? 5 : 42);
    // Box 9 is column 5 of the lower row: with the panel's corner at 261, 180 it starts at 543,
    // 222.
    painter.fillRect(
        QRect(left + 107 + kRelatedBoxPitch * column, rowTop, kRelatedBoxSize, kRelatedBoxSize),
        ToQColor(related[k]));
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
  // setText emits textChanged, which runs OnColorEditChanged at once. Without the flag, writing
  // the red edit would rebuild newColor from the new red and the old green and blue, and the next
  // lines would then write those old values back.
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
  // The range is corrected before the colour is built: 300 becomes 255 here, where the low byte
  // alone would give 44.
  const int value = DecimalFromText(edit->text().toStdString());
  // The corrected text comes back through this handler, which then reads the edits.
  if (value < 0) {
    edit->setText(QStringLiteral("0"));
  } else if (value > 255) {
    edit->setText(QStringLiteral("255"));
  }
  // After a correction the nested call has already read the same texts, so this second read
  // changes nothing.
  ReadColorEdits();
}

}  // namespace velmora
