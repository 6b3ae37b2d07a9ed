/*
 * Connects the new colour in the editor state with its boxes and its three channel edits. Picking
 * and typing go into the state, and the changes it returns go to Apply; drawing and
 * WriteChannelEdits carry the state's colour back out.
 */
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
  painter.fillRect(ToQRect(CurrentColorBox()), ToQColor(state.NewColor()));
  const std::array<ColorValue, 10> related = RelatedColors(state.NewColor());
  for (std::size_t k = 0; k < related.size(); ++k) {
    painter.fillRect(ToQRect(RelatedColorBox(static_cast<int>(k))), ToQColor(related[k]));
  }
}

void CDialogMain::PickScreenColor(QPoint at) {
  std::optional<ColorValue> color;
  if (screen) {
    // With a screen source the pixel comes from under the cursor, and `at` isn't used.
    color = ReadCursorPixel(*screen);
  } else if (const QImage pixel = grab(QRect(at, QSize(1, 1))).toImage(); !pixel.isNull()) {
    // The press is on this window, so the screen there shows the window's own pixel.
    color = FromQRgb(pixel.pixel(0, 0));
  }
  // If the grab gives a null image, the colour is still empty and the state is told so.
  Apply(state.OnPick(color));
}

void CDialogMain::WriteChannelEdits() {
  const std::array<std::string, 3> texts = state.NewColorTexts();
  // setText emits a change signal, so the state is told beforehand that these changes aren't the
  // user's typing.
  state.BeginSettingEdits();
  for (std::size_t k = 0; k < texts.size(); ++k) {
    channelEdits[k]->setText(QString::fromStdString(texts[k]));
  }
  state.EndSettingEdits();
}

void CDialogMain::OnColorEditChanged(QLineEdit* edit) {
  std::array<std::string, 3> texts;
  std::size_t edited = 0;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    // The texts of all three edits go to the state together, along with which one changed.
    texts[k] = channelEdits[k]->text().toStdString();
    if (channelEdits[k] == edit) {
      edited = k;
    }
  }
  const EditorUpdate changes = state.OnChannelEdited(static_cast<Channel>(edited), texts);
  // The correction is written back before Apply, inside the same bracket as in WriteChannelEdits,
  // so it isn't taken for another edit.
  if (changes.correctedText) {
    state.BeginSettingEdits();
    edit->setText(QString::fromStdString(*changes.correctedText));
    state.EndSettingEdits();
  }
  Apply(changes);
}

}  // namespace velmora
