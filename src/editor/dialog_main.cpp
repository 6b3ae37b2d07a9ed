#include "editor/dialog_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTimerEvent>
#include <algorithm>
#include <utility>
#include <vector>

#include "editor/color_list_view.h"
#include "editor/color_panel.h"
#include "editor/palette_image.h"
#include "editor/qt_color_table_user.h"

namespace velmora {

namespace {

constexpr int kClientWidth = 606;
constexpr int kClientHeight = 544;
constexpr int kSamplerPeriodMs = 50;

// Dialog units to client pixels at 1.5 x 1.625 pixels per unit, rounded to the nearest pixel,
// position and size each on its own as the dialog manager converts them.
int HorizontalPixels(int units) {
  return (units * 3 + 1) / 2;
}
int VerticalPixels(int units) {
  return (units * 13 + 4) / 8;
}
QRect TemplateRect(int x, int y, int width, int height) {
  return QRect(HorizontalPixels(x), VerticalPixels(y), HorizontalPixels(width),
               VerticalPixels(height));
}

// A group box draws only its frame and its title; its inside shows what lies beneath. A repaint
// wholly inside it, as the sampler's twenty passes a second are, skips laying out and drawing
// them again, which would cost more than the pass itself.
class FrameGroupBox : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (event->region().intersects(PaintedParts())) {
      QGroupBox::paintEvent(event);
    }
  }
  void resizeEvent(QResizeEvent* event) override {
    paintedParts = QRegion();
    QGroupBox::resizeEvent(event);
  }
  void changeEvent(QEvent* event) override {
    paintedParts = QRegion();
    QGroupBox::changeEvent(event);
  }

 private:
  // Everything but the inside of the frame below the title, with a margin for the frame's lines.
  QRegion PaintedParts() {
    if (paintedParts.isEmpty()) {
      constexpr int kMargin = 3;
      QStyleOptionGroupBox option;
      initStyleOption(&option);
      const QRect frame =
          style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
      const QRect label =
          style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
      QRect inside = frame.adjusted(kMargin, kMargin, -kMargin, -kMargin);
      inside.setTop(std::max(inside.top(), label.bottom() + kMargin));
      paintedParts = QRegion(rect()).subtracted(QRegion(inside));
    }
    return paintedParts;
  }

  QRegion paintedParts;
};

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// An R/G/B edit takes typed digits only, as a number-only edit control does. Pasted or dropped
// text goes in as it is: the change handler converts it as a typed number and corrects the range.
class ChannelEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (TypesNonDigits(*event)) {
      event->ignore();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
  // Text that an input method composes is typed too.
  void inputMethodEvent(QInputMethodEvent* event) override {
    const QString committed = event->commitString();
    if (std::all_of(committed.begin(), committed.end(), IsDigit)) {
      QLineEdit::inputMethodEvent(event);
      return;
    }
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&withoutCommit);
  }

 private:
  static bool TypesNonDigits(const QKeyEvent& event) {
    // Control alone (or with Shift) makes a shortcut such as paste, which types nothing.
    const Qt::KeyboardModifiers held =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::ControlModifier) {
      return false;
    }
    // Editing keys carry control characters (Backspace, Delete), which insert nothing.
    const QString text = event.text();
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() != QChar::Other_Control && !IsDigit(c); });
  }
};

}  // namespace

CDialogMain::CDialogMain(std::string documentsFolder, ScreenSource& screen, QWidget* parent)
    : CDialogMain(std::move(documentsFolder), nullptr, &screen, nullptr, parent) {}

CDialogMain::CDialogMain(std::string documentsFolder, ColorTableUser& user, ScreenSource& screen,
                         QWidget* parent)
    : CDialogMain(std::move(documentsFolder), &user, &screen, nullptr, parent) {}

CDialogMain::CDialogMain(std::string documentsFolder, PortalColorPicker& picker, QWidget* parent)
    : CDialogMain(std::move(documentsFolder), nullptr, nullptr, &picker, parent) {}

CDialogMain::CDialogMain(std::string documentsFolder, ColorTableUser& user,
                         PortalColorPicker& picker, QWidget* parent)
    : CDialogMain(std::move(documentsFolder), &user, nullptr, &picker, parent) {}

CDialogMain::CDialogMain(std::string documentsFolder, ColorTableUser* givenUser,
                         ScreenSource* screen, PortalColorPicker* picker, QWidget* parent)
    : QDialog(parent),
      documentsFolder(std::move(documentsFolder)),
      ownUser(givenUser != nullptr ? nullptr : std::make_unique<QtColorTableUser>(this)),
      user(givenUser != nullptr ? *givenUser : *ownUser),
      screen(screen),
      picker(picker) {
  setWindowTitle(QStringLiteral("Velmora for Lumenframe"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  setWindowIcon(QIcon(QStringLiteral(":/velmora/velmora.png")));
  // The template's 8-point shell font at 96 dots per inch.
  QFont dialogFont;
  dialogFont.setFamilies(
      {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  dialogFont.setPixelSize(11);
  setFont(dialogFont);

  // Character height 18 asks for the whole character cell (ascent plus descent), as a Windows
  // font request does, not for the em size: take the largest size whose cell fits.
  listFont.setFamily(QStringLiteral("Arial"));
  listFont.setWeight(QFont::ExtraBold);
  for (int size = 18; size > 1; --size) {
    listFont.setPixelSize(size);
    if (QFontMetrics(listFont).height() <= 18)
      break;
  }

  CreateControls();
  qApp->installEventFilter(this);
  // The window is created before the start-up load, so that a message box of the load is tied to
  // it rather than standing alone.
  create();
  OnInitDialog();
}

CDialogMain::~CDialogMain() {
  qApp->removeEventFilter(this);
}

void CDialogMain::CreateControls() {
  // The group boxes must not tint what the dialog paints inside them, whatever the
  // application's style; the classic style draws only their etched frame.
  QStyle* groupStyle = QStyleFactory::create(QStringLiteral("Windows"));
  if (groupStyle) {
    groupStyle->setParent(this);
  }
  std::vector<QWidget*> underlays;

  const auto button = [this](const char* objectName, const QString& caption, QRect place,
                             void (CDialogMain::*handler)()) {
    auto* pushButton = new QPushButton(caption, this);
    pushButton->setObjectName(QLatin1String(objectName));
    pushButton->setGeometry(place);
    // No default button: Enter belongs to the sampler.
    pushButton->setAutoDefault(false);
    pushButton->setDefault(false);
    connect(pushButton, &QPushButton::clicked, this, handler);
    return pushButton;
  };
  const auto group = [&](const QString& caption, QRect place) {
    auto* box = new FrameGroupBox(caption, this);
    box->setGeometry(place);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (groupStyle) {
      box->setStyle(groupStyle);
    }
    underlays.push_back(box);
  };
  const auto text = [&](const QString& caption, QRect place) {
    auto* label = new QLabel(caption, this);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
  };
  const auto placeEdit = [](QLineEdit* lineEdit, const char* objectName, QRect place) {
    lineEdit->setObjectName(QLatin1String(objectName));
    lineEdit->setGeometry(place);
    return lineEdit;
  };
  const auto edit = [&](const char* objectName, QRect place) {
    return placeEdit(new QLineEdit(this), objectName, place);
  };
  const auto channelEdit = [&](const char* objectName, QRect place) {
    QLineEdit* lineEdit = placeEdit(new ChannelEdit(this), objectName, place);
    lineEdit->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(lineEdit, &QLineEdit::textChanged, this,
            [this, lineEdit] { OnColorEditChanged(lineEdit); });
    return lineEdit;
  };
  const auto sampledEdit = [&](const char* objectName, QRect place) {
    QLineEdit* lineEdit = edit(objectName, place);
    lineEdit->setReadOnly(true);
    // Opaque, so that the sampler's writes repaint the field alone and never start another
    // pass of the dialog's painting.
    lineEdit->setAutoFillBackground(true);
    return lineEdit;
  };

  // Template order, which is also the tab order.
  exitButton = button("exitButton", QStringLiteral("&Exit"), TemplateRect(326, 314, 62, 14),
                      &CDialogMain::OnExit);
  group(QStringLiteral("Color List"), TemplateRect(7, 7, 155, 321));
  addButton = button("addButton", QStringLiteral("<- &Add"), TemplateRect(174, 182, 50, 14),
                     &CDialogMain::OnAdd);
  removeButton = button("removeButton", QStringLiteral("&Remove"), TemplateRect(122, 308, 34, 14),
                        &CDialogMain::OnRemove);
  listScrollBar = new QScrollBar(Qt::Vertical, this);
  listScrollBar->setObjectName(QStringLiteral("listScrollBar"));
  listScrollBar->setGeometry(TemplateRect(142, 34, 14, 268));
  listScrollBar->setFocusPolicy(Qt::NoFocus);
  listScrollBar->setRange(0, 0);
  listScrollBar->setSingleStep(1);
  listScrollBar->setPageStep(kPageRows);
  connect(listScrollBar, &QScrollBar::actionTriggered, this, &CDialogMain::OnScrollAction);
  connect(listScrollBar, &QScrollBar::valueChanged, this, &CDialogMain::InvalidateList);
  importButton = button("importButton", QStringLiteral("&Import"), TemplateRect(257, 288, 62, 14),
                        &CDialogMain::OnImport);
  saveButton = button("saveButton", QStringLiteral("&Save"), TemplateRect(257, 314, 62, 14),
                      &CDialogMain::OnSave);
  exportButton = button("exportButton", QStringLiteral("&Export"), TemplateRect(326, 288, 62, 14),
                        &CDialogMain::OnExport);
  group(QStringLiteral("New Color"), TemplateRect(167, 7, 230, 197));
  group(QStringLiteral("Reset"), TemplateRect(167, 276, 71, 52));
  group(QStringLiteral("Import and Export"), TemplateRect(251, 276, 146, 33));
  resetStartupButton = button("resetStartupButton", QStringLiteral("Reset to Startup"),
                              TemplateRect(173, 288, 62, 14), &CDialogMain::OnResetToStartup);
  resetFactoryButton = button("resetFactoryButton", QStringLiteral("Reset to Factory"),
                              TemplateRect(173, 310, 62, 14), &CDialogMain::OnResetToFactory);
  upButton =
      button("upButton", QStringLiteral("&Up"), TemplateRect(38, 308, 24, 14), &CDialogMain::OnUp);
  downButton = button("downButton", QStringLiteral("&Down"), TemplateRect(64, 308, 24, 14),
                      &CDialogMain::OnDown);
  redEdit = channelEdit("redEdit", TemplateRect(183, 165, 32, 14));
  greenEdit = channelEdit("greenEdit", TemplateRect(229, 165, 32, 14));
  blueEdit = channelEdit("blueEdit", TemplateRect(276, 165, 32, 14));
  text(QStringLiteral("R"), TemplateRect(175, 168, 8, 8));
  text(QStringLiteral("G"), TemplateRect(221, 168, 8, 8));
  text(QStringLiteral("B"), TemplateRect(268, 168, 8, 8));
  group(QStringLiteral("Screen"), TemplateRect(168, 206, 229, 66));
  sampledRedEdit = sampledEdit("sampledRedEdit", TemplateRect(315, 216, 31, 14));
  sampledGreenEdit = sampledEdit("sampledGreenEdit", TemplateRect(315, 234, 31, 14));
  sampledBlueEdit = sampledEdit("sampledBlueEdit", TemplateRect(315, 252, 31, 14));
  text(QStringLiteral("R"), TemplateRect(306, 219, 8, 8));
  text(QStringLiteral("G"), TemplateRect(306, 237, 8, 8));
  text(QStringLiteral("B"), TemplateRect(306, 255, 8, 8));
  QLabel* hint = text(QStringLiteral("Press the 'Enter'\nkey\nto get\nthe color."),
                      TemplateRect(353, 219, 37, 45));
  hint->setObjectName(QStringLiteral("enterHint"));
  hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  hint->setWordWrap(true);
  hint->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  hint->setLineWidth(1);
  // The picture shows the palette at its own size.
  auto* palette = new QLabel(this);
  palette->setObjectName(QStringLiteral("paletteImage"));
  palette->setPixmap(QPixmap::fromImage(PaletteImage()));
  palette->setGeometry(
      QRect(TemplateRect(175, 18, 215, 81).topLeft(), QSize(kPaletteWidth, kPaletteHeight)));
  palette->setAttribute(Qt::WA_TransparentForMouseEvents);
  nameEdit = edit("nameEdit", TemplateRect(258, 183, 134, 14));
  text(QStringLiteral("Name"), TemplateRect(235, 186, 21, 8));
  group(QStringLiteral("Related Colors"), TemplateRect(237, 103, 153, 57));
  group(QStringLiteral("Current Color"), TemplateRect(175, 103, 57, 57));
  topButton = button("topButton", QStringLiteral("&Top"), TemplateRect(10, 308, 24, 14),
                     &CDialogMain::OnTop);
  bottomButton = button("bottomButton", QStringLiteral("&Bot.."), TemplateRect(91, 308, 24, 14),
                        &CDialogMain::OnBottom);
  samplerCheck = new QCheckBox(this);
  samplerCheck->setObjectName(QStringLiteral("samplerCheck"));
  samplerCheck->setGeometry(TemplateRect(173, 216, 9, 10));

  // Earlier template controls lie above later ones; frames go beneath everything.
  for (QWidget* underlay : underlays) {
    underlay->lower();
  }
}

void CDialogMain::OnInitDialog() {
  LoadAtStartup(tableModel, documentsFolder, user);
  samplerCheck->setChecked(true);
  samplerSource = QRect(280, 352, 20, 20);
  listArea = QRect(QPoint(19, 28), QPoint(212, 489));
  colorPanelArea = QRect(QPoint(261, 180), QPoint(599, 261));
  if (picker) {
    SetUpPicker();
  } else {
    timerId = startTimer(kSamplerPeriodMs);
  }
  nameEdit->setText(QStringLiteral("Royal Blue"));
  listScrollBar->setRange(0, ScrollMaximumFor(static_cast<int>(tableModel.currentColors.size())));
  ShowNewColor();
}

void CDialogMain::done(int result) {
  if (timerId != 0) {
    killTimer(timerId);
    timerId = 0;
  }
  QDialog::done(result);
}

void CDialogMain::paintEvent(QPaintEvent* event) {
  const std::lock_guard<std::recursive_mutex> lock(drawLock);
  QPainter painter(this);
  // The parts outside the region to repaint would be clipped away whole.
  if (event->region().intersects(listArea)) {
    DrawColorList(painter);
  }
  // Every repaint samples the screen, so the fields follow the cursor also without the timer.
  DrawSampler(painter);
  if (event->region().intersects(colorPanelArea)) {
    DrawColorPanel(painter);
  }
}

void CDialogMain::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    ListClick(at.x(), at.y());
    if (InPickRegion(at.x(), at.y())) {
      PickScreenColor(at);
    } else if (picker && SamplerViewArea().contains(at)) {
      StartPick();
    }
  }
  QDialog::mousePressEvent(event);
}

void CDialogMain::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    if (InPickRegion(at.x(), at.y())) {
      PickScreenColor(at);
    }
  }
  QDialog::mouseMoveEvent(event);
}

void CDialogMain::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timerId) {
    OnTimer();
    return;
  }
  QDialog::timerEvent(event);
}

bool CDialogMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Also a held key's repeats: each takes the colour again.
      TakeSampledColor();
      return true;
    }
    if (OnClipboardKey(watched, *static_cast<QKeyEvent*>(event))) {
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CDialogMain::OnImport() {
  if (ImportColorTable(tableModel, user)) {
    RefreshListAfterReset();
  }
}

void CDialogMain::OnExport() {
  ExportColorTable(tableModel, user);
}

void CDialogMain::OnSave() {
  SaveColorTable(tableModel, documentsFolder, user);
}

void CDialogMain::OnResetToStartup() {
  if (ResetToStartup(tableModel, user)) {
    RefreshListAfterReset();
  }
}

void CDialogMain::OnResetToFactory() {
  if (ResetToFactory(tableModel, user)) {
    RefreshListAfterReset();
  }
}

void CDialogMain::OnExit() {
  if (ConfirmExit(tableModel, documentsFolder, user)) {
    accept();
  }
}

}  // namespace velmora
