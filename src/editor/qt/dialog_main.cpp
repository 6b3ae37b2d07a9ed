#include "editor/qt/dialog_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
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
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTimerEvent>
#include <algorithm>
#include <utility>
#include <vector>

#include "editor/color_list_rules.h"
#include "editor/color_panel_rules.h"
#include "editor/dialog_template.h"
#include "editor/palette_image.h"
#include "editor/qt/color_list_focus.h"
#include "editor/qt/qt_color.h"
#include "editor/qt/qt_color_table_user.h"
#include "editor/qt/screen_cast_source.h"
#include "editor/window_place.h"
#include "editor/window_texts.h"

namespace velmora {

namespace {

using Template = MainDialogTemplate;

constexpr int kSamplerPeriodMs = 50;

QRect TemplateRect(const TemplateControl& control) {
  return ToQRect(ClientRectOf(control.rect));
}

QString TemplateText(const TemplateControl& control) {
  // A label breaks its lines at line feeds alone.
  return QString::fromLatin1(control.text.data(), static_cast<qsizetype>(control.text.size()))
      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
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
    : CDialogMain(std::move(documentsFolder), nullptr, &screen, nullptr, nullptr, parent) {}

CDialogMain::CDialogMain(std::string documentsFolder, ColorTableUser& user, ScreenSource& screen,
                         QWidget* parent)
    : CDialogMain(std::move(documentsFolder), &user, &screen, nullptr, nullptr, parent) {}

CDialogMain::CDialogMain(std::string documentsFolder, PortalColorPicker& picker, QWidget* parent)
    : CDialogMain(std::move(documentsFolder), nullptr, nullptr, &picker, nullptr, parent) {}

CDialogMain::CDialogMain(std::string documentsFolder, ColorTableUser& user,
                         PortalColorPicker& picker, QWidget* parent)
    : CDialogMain(std::move(documentsFolder), &user, nullptr, &picker, nullptr, parent) {}

CDialogMain::CDialogMain(std::string documentsFolder, ScreenCastSource& cast,
                         PortalColorPicker& picker, QWidget* parent)
    : CDialogMain(std::move(documentsFolder), nullptr, nullptr, &picker, &cast, parent) {}

CDialogMain::CDialogMain(std::string documentsFolder, ColorTableUser& user, ScreenCastSource& cast,
                         PortalColorPicker& picker, QWidget* parent)
    : CDialogMain(std::move(documentsFolder), &user, nullptr, &picker, &cast, parent) {}

CDialogMain::CDialogMain(std::string documentsFolder, ColorTableUser* givenUser,
                         ScreenSource* screen, PortalColorPicker* picker, ScreenCastSource* cast,
                         QWidget* parent)
    : QDialog(parent),
      ownUser(givenUser != nullptr ? nullptr : std::make_unique<QtColorTableUser>(this)),
      state(std::move(documentsFolder), givenUser != nullptr ? *givenUser : *ownUser),
      screen(screen),
      picker(picker) {
  if (cast != nullptr) {
    // The cast is the screen; its picker waits until the desktop gives no cast.
    screenCast = cast;
    this->screen = cast;
    castFallback = picker;
    this->picker = nullptr;
  }
  setWindowTitle(QString::fromLatin1(Template::kCaption.data(),
                                     static_cast<qsizetype>(Template::kCaption.size())));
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
  for (int size = kListFontHeight; size > 1; --size) {
    listFont.setPixelSize(size);
    if (QFontMetrics(listFont).height() <= kListFontHeight)
      break;
  }

  CreateControls();
  CreateReadouts();
  qApp->installEventFilter(this);
  // The window is created before the start-up load, so that a message box of the load is tied to
  // it rather than standing alone.
  create();
  OnInitDialog();
  PlaceOnOpening();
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

  const auto button = [this](const char* objectName, const TemplateControl& control, auto handler) {
    auto* pushButton = new QPushButton(TemplateText(control), this);
    pushButton->setObjectName(QLatin1String(objectName));
    pushButton->setGeometry(TemplateRect(control));
    // No default button: Enter belongs to the sampler.
    pushButton->setAutoDefault(false);
    pushButton->setDefault(false);
    connect(pushButton, &QPushButton::clicked, this, handler);
    return pushButton;
  };
  const auto group = [&](const TemplateControl& control) {
    auto* box = new FrameGroupBox(TemplateText(control), this);
    box->setGeometry(TemplateRect(control));
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (groupStyle) {
      box->setStyle(groupStyle);
    }
    underlays.push_back(box);
  };
  const auto text = [&](const TemplateControl& control) {
    auto* label = new QLabel(TemplateText(control), this);
    label->setGeometry(TemplateRect(control));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
  };
  const auto placeEdit = [](QLineEdit* lineEdit, const char* objectName,
                            const TemplateControl& control) {
    lineEdit->setObjectName(QLatin1String(objectName));
    lineEdit->setGeometry(TemplateRect(control));
    return lineEdit;
  };
  const auto edit = [&](const char* objectName, const TemplateControl& control) {
    return placeEdit(new QLineEdit(this), objectName, control);
  };
  const auto channelEdit = [&](const char* objectName, const TemplateControl& control) {
    QLineEdit* lineEdit = placeEdit(new ChannelEdit(this), objectName, control);
    lineEdit->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(lineEdit, &QLineEdit::textChanged, this,
            [this, lineEdit] { OnColorEditChanged(lineEdit); });
    return lineEdit;
  };
  const auto sampledEdit = [&](const char* objectName, const TemplateControl& control) {
    QLineEdit* lineEdit = edit(objectName, control);
    lineEdit->setReadOnly(true);
    // Opaque, so that the sampler's writes repaint the field alone and never start another
    // pass of the dialog's painting.
    lineEdit->setAutoFillBackground(true);
    return lineEdit;
  };

  // Template order, which is also the tab order.
  button("exitButton", Template::kExitButton, [this] { Run(&EditorState::OnExit); });
  group(Template::kListFrame);
  button("addButton", Template::kAddButton, [this] { OnAdd(); });
  button("removeButton", Template::kRemoveButton, [this] { Run(&EditorState::OnRemove); });
  listScrollBar = new QScrollBar(Qt::Vertical, this);
  listScrollBar->setObjectName(QStringLiteral("listScrollBar"));
  listScrollBar->setGeometry(TemplateRect(Template::kListScrollBar));
  listScrollBar->setFocusPolicy(Qt::NoFocus);
  listScrollBar->setRange(0, 0);
  listScrollBar->setSingleStep(1);
  listScrollBar->setPageStep(kPageRows);
  connect(listScrollBar, &QScrollBar::actionTriggered, this, &CDialogMain::OnScrollAction);
  connect(listScrollBar, &QScrollBar::valueChanged, this,
          [this](int position) { Apply(state.OnScrollBarMoved(position)); });
  button("importButton", Template::kImportButton, [this] { Run(&EditorState::OnImport); });
  button("saveButton", Template::kSaveButton, [this] { Run(&EditorState::OnSave); });
  button("exportButton", Template::kExportButton, [this] { Run(&EditorState::OnExport); });
  group(Template::kNewColorFrame);
  group(Template::kResetFrame);
  group(Template::kFilesFrame);
  button("resetStartupButton", Template::kResetStartupButton,
         [this] { Run(&EditorState::OnResetToStartup); });
  button("resetFactoryButton", Template::kResetFactoryButton,
         [this] { Run(&EditorState::OnResetToFactory); });
  button("upButton", Template::kUpButton, [this] { Run(&EditorState::OnMoveUp); });
  button("downButton", Template::kDownButton, [this] { Run(&EditorState::OnMoveDown); });
  channelEdits = {channelEdit("redEdit", Template::kRedEdit),
                  channelEdit("greenEdit", Template::kGreenEdit),
                  channelEdit("blueEdit", Template::kBlueEdit)};
  text(Template::kRedLabel);
  text(Template::kGreenLabel);
  text(Template::kBlueLabel);
  group(Template::kScreenFrame);
  sampledEdits = {sampledEdit("sampledRedEdit", Template::kSampledRedEdit),
                  sampledEdit("sampledGreenEdit", Template::kSampledGreenEdit),
                  sampledEdit("sampledBlueEdit", Template::kSampledBlueEdit)};
  text(Template::kSampledRedLabel);
  text(Template::kSampledGreenLabel);
  text(Template::kSampledBlueLabel);
  QLabel* hint = text(Template::kEnterHint);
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
      QRect(TemplateRect(Template::kPalette).topLeft(), QSize(kPaletteWidth, kPaletteHeight)));
  palette->setAttribute(Qt::WA_TransparentForMouseEvents);
  nameEdit = edit("nameEdit", Template::kNameEdit);
  text(Template::kNameLabel);
  group(Template::kRelatedFrame);
  group(Template::kCurrentFrame);
  button("topButton", Template::kTopButton, [this] { Run(&EditorState::OnMoveToTop); });
  button("bottomButton", Template::kBottomButton, [this] { Run(&EditorState::OnMoveToBottom); });
  samplerCheck = new QCheckBox(this);
  samplerCheck->setObjectName(QStringLiteral("samplerCheck"));
  samplerCheck->setGeometry(TemplateRect(Template::kSamplerCheck));

  // Earlier template controls lie above later ones; frames go beneath everything.
  for (QWidget* underlay : underlays) {
    underlay->lower();
  }
}

void CDialogMain::OnInitDialog() {
  const EditorUpdate loaded = state.OnStart();
  samplerCheck->setChecked(true);
  samplerSource = ToQRect(kSamplerSource);
  listArea = ToQRect(kListArea);
  colorPanelArea = ToQRect(kColorPanelArea);
  if (picker) {
    SetUpPicker();
  } else if (screenCast) {
    SetUpScreenCast();
  } else {
    timerId = startTimer(kSamplerPeriodMs);
  }
  nameEdit->setText(QString::fromLatin1(kInitialColorName.data(),
                                        static_cast<qsizetype>(kInitialColorName.size())));
  Apply(loaded);
}

void CDialogMain::PlaceOnOpening() {
  const auto workArea = [](const QScreen* screen) {
    const QRect area = screen->availableGeometry();
    return PixelRect{area.left(), area.top(), area.left() + area.width(),
                     area.top() + area.height()};
  };
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) {
    return;
  }
  std::optional<PixelRect> underPointer;
  if (const QScreen* pointed = QGuiApplication::screenAt(QCursor::pos())) {
    underPointer = workArea(pointed);
  }
  const QSize size = frameGeometry().size();
  const PixelPoint origin = CentredWindowOrigin(OpeningWorkArea(underPointer, workArea(primary)),
                                                size.width(), size.height());
  move(origin.x, origin.y);
}

void CDialogMain::Apply(const EditorUpdate& changes) {
  if (changes.scrollBar) {
    // The bar follows the state; only its own moves come back as OnScrollBarMoved.
    const QSignalBlocker quiet(listScrollBar);
    const ScrollBarState& bar = state.ScrollBar();
    listScrollBar->setRange(0, bar.maximum);
    listScrollBar->setValue(bar.position);
  }
  if (changes.list) {
    update(listArea);
  }
  if (changes.channelTexts) {
    WriteChannelEdits();
  }
  if (changes.panel) {
    update(colorPanelArea);
  }
  if (changes.panel || changes.list) {
    ShowReadouts();
  }
  if (changes.list) {
    colorList->ListChanged();
  }
  if (changes.sampler) {
    ShowSampledFields();
  }
  if (!changes.status.empty()) {
    ShowStatus(changes.status);
  }
  if (changes.end) {
    accept();
  }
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
    if (listArea.contains(at)) {
      colorList->setFocus(Qt::MouseFocusReason);
    }
    Apply(state.OnListPress({at.x(), at.y()}));
    if (InPickRegion(at.x(), at.y())) {
      PickScreenColor(at);
    } else if (picker && SamplerViewArea().contains(at)) {
      StartPick();
    } else if (screenCast && SamplerViewArea().contains(at)) {
      OpenScreenCastOnRequest();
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
    if (OnNudgeKey(*static_cast<QKeyEvent*>(event))) {
      return true;
    }
    if (OnClipboardKey(watched, *static_cast<QKeyEvent*>(event))) {
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace velmora
