// Velmora's main dialog: the painted colour list, the new-colour panel, the screen sampler and
// the file commands around one colour-table model.
#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "colortable/color_table.h"
#include "colortable/color_table_file.h"
#include "editor/color_clipboard.h"
#include "editor/color_panel_rules.h"
#include "editor/editor_state.h"
#include "editor/sampler_geometry.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QScrollBar;
class QTimer;

namespace velmora {

class ColorListFocus;
class PortalColorPicker;
class QtColorTableUser;
class ScreenCastSource;
class ScreenSource;

// The dialog of 606 x 544 client pixels. Every control sits at its template place in dialog
// units of 1.5 x 1.625 pixels, and everything it paints or hit-tests is a fixed client pixel
// position. Its controls carry object names (exitButton, addButton, listScrollBar, redEdit,
// sampledRedEdit, nameEdit, samplerCheck, paletteImage, ...); the readouts in the template's
// free room are contrastReadout and nearestNameReadout, the list's focus widget colorList (last
// in the Tab order), and the invisible labels that name the painted colours for screen readers
// currentColorBox, relatedColorBox1..10 and samplerValue.
class CDialogMain : public QDialog {
  Q_OBJECT

 public:
  // Creates its window, loads the colour table of `documentsFolder` at once and starts sampling
  // `screen` live. Messages, questions and file choosers open over the dialog itself.
  CDialogMain(std::string documentsFolder, ScreenSource& screen, QWidget* parent = nullptr);
  // The same where no client may read the screen: Enter and a click on the sampler's view ask
  // `picker`, and the view shows the last picked colour with a line of text
  // (samplerMessage) that says what to do.
  CDialogMain(std::string documentsFolder, PortalColorPicker& picker, QWidget* parent = nullptr);
  // The same two, speaking to the user through `user`.
  CDialogMain(std::string documentsFolder, ColorTableUser& user, ScreenSource& screen,
              QWidget* parent = nullptr);
  CDialogMain(std::string documentsFolder, ColorTableUser& user, PortalColorPicker& picker,
              QWidget* parent = nullptr);
  // The same on a desktop's screen cast: the view shows each frame of `cast` as it comes, and
  // where the desktop gives none, `picker` takes over as above.
  CDialogMain(std::string documentsFolder, ScreenCastSource& cast, PortalColorPicker& picker,
              QWidget* parent = nullptr);
  CDialogMain(std::string documentsFolder, ColorTableUser& user, ScreenCastSource& cast,
              PortalColorPicker& picker, QWidget* parent = nullptr);
  ~CDialogMain() override;

  const ColorTableModel& TableModel() const { return state.TableModel(); }
  ColorValue NewColor() const { return state.NewColor(); }
  ColorValue SampledColor() const { return state.SampledColor(); }
  int BackgroundScheme() const { return state.BackgroundScheme(); }
  bool ShowsCodes() const { return state.ShowsCodes(); }

  // Stops the sampler's timer as the dialog ends.
  void done(int result) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Also gets the second press of a double-click, which QWidget's double-click handler passes
  // on: a double-click is two presses, so on the "N"/"C" letter it switches twice.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  // Takes Enter and the nudging keys before any control of the dialog sees them, and the copy
  // and paste keys where they serve the new colour.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // On a list row or the current-colour box: a menu that copies that colour as CSS text.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void CreateControls();
  void OnInitDialog();
  // Centred on the work area of the monitor under the pointer, or of the primary one.
  void PlaceOnOpening();
  // Shows what an operation of the state changed.
  void Apply(const EditorUpdate& update);

  // The readouts, the list's keyboard and what screen readers get (readouts.cpp).
  void CreateReadouts();
  void ShowReadouts();
  // The names that screen readers read change at once the first time and then at most once per
  // kAnnouncePeriodMs, with the last values.
  void AnnounceLater();
  void PublishAccessibleTexts();
  void ShowNameMenu(QPoint at);
  void Run(EditorUpdate (EditorState::*operation)()) { Apply((state.*operation)()); }

  // The colour list (color_list_view.cpp).
  void DrawColorList(QPainter& painter);
  void OnScrollAction(int action);
  void OnAdd();

  // The new-colour panel (color_panel.cpp).
  void DrawColorPanel(QPainter& painter);
  // `at`: the press's client point, whose pixel is read where the screen cannot be.
  void PickScreenColor(QPoint at);
  void WriteChannelEdits();
  void OnColorEditChanged(QLineEdit* edit);

  // The screen sampler (screen_sampler.cpp).
  void DrawSampler(QPainter& painter);
  void OnTimer();
  SamplerLayout SamplerLayoutNow() const;
  QRect SamplerViewArea() const;
  void ShowSampledFields();
  void TakeSampledColor();
  // Whether `key` nudged the pick point (Ctrl(+Shift)+arrow while the view is live); a sampler
  // pass follows at once.
  bool OnNudgeKey(const QKeyEvent& key);
  void SetUpPicker();
  void StartPick();
  void OnColorPicked(ColorValue color);
  void OnPickerAvailability(bool available);

  // The desktop's screen cast (screen_cast_view.cpp).
  void SetUpScreenCast();
  // Opens the cast on a click on the view or Enter while none runs; false when the click or
  // the key is left to the sampler.
  bool OpenScreenCastOnRequest();
  void OnScreenCastState();
  void OnScreenCastFrame();
  void OnSamplerBoxToggled(bool checked);
  void FallBackToPicker();

  // Copy and paste of colours as CSS text (copy_paste.cpp).
  // Whether `key`, sent to `receiver`, was a copy or paste key that served the new colour.
  bool OnClipboardKey(QObject* receiver, const QKeyEvent& key);
  void CopyColor(CopyFormat format, ColorValue color);
  // Shows `text` (UTF-8) for a few seconds just below the name edit, in a tip that needs no
  // answer and leaves the focus where it is.
  void ShowStatus(const std::string& text);

  // Without a `user`, the Qt boxes over this dialog.
  CDialogMain(std::string documentsFolder, ColorTableUser* user, ScreenSource* screen,
              PortalColorPicker* picker, ScreenCastSource* cast, QWidget* parent);

  // The Qt boxes over this dialog, unless a user was given.
  std::unique_ptr<QtColorTableUser> ownUser;
  EditorState state;
  // Exactly one of the two is set; a screen cast that the desktop refuses gives way to its
  // fallback picker.
  ScreenSource* screen;
  PortalColorPicker* picker;
  // The screen cast that `screen` reads, and the picker that takes over where the desktop gives
  // no screen cast.
  ScreenCastSource* screenCast = nullptr;
  PortalColorPicker* castFallback = nullptr;

  int timerId = 0;
  QRect samplerSource;
  SamplerPasses samplerPasses;
  QRect listArea;
  QFont listFont;
  QRect colorPanelArea;
  // Held while painting, also by the timer's sampler pass; re-entrant as painting may nest.
  std::recursive_mutex drawLock;

  QScrollBar* listScrollBar = nullptr;
  // Red, green, blue.
  std::array<QLineEdit*, 3> channelEdits{};
  std::array<QLineEdit*, 3> sampledEdits{};
  QLineEdit* nameEdit = nullptr;
  QCheckBox* samplerCheck = nullptr;
  QLabel* samplerMessage = nullptr;
  // The status of the last copy or paste (object name statusTip), made when first needed.
  QLabel* statusTip = nullptr;
  QTimer* statusTimer = nullptr;

  QLabel* contrastReadout = nullptr;
  QLabel* nearestNameReadout = nullptr;
  ColorListFocus* colorList = nullptr;
  // Invisible: they name the painted colours for screen readers.
  QLabel* currentColorBox = nullptr;
  std::array<QLabel*, 10> relatedColorBoxes{};
  QLabel* samplerValue = nullptr;
  QTimer* announceTimer = nullptr;
  bool announcePending = false;
  // The colours whose names were last published, so that an unchanged colour costs nothing.
  std::optional<ColorValue> publishedNewColor;
  std::optional<std::optional<ColorValue>> publishedSample;
  // The sampled fields' texts when they last changed.
  std::array<std::string, 3> shownSample;
};

}  // namespace velmora
