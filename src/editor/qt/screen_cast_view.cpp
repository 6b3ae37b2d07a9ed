// The sampler on a desktop's screen cast: when the cast opens and closes, what the view says
// meanwhile, and the desktop's picker that takes over where the desktop gives no cast.
#include <QCheckBox>
#include <QLabel>

#include "editor/qt/dialog_main.h"
#include "editor/qt/portal_color_picker.h"
#include "editor/qt/screen_cast_source.h"

namespace velmora {

namespace {

const QString kShareHint = QStringLiteral("Click or press Enter to share the screen");
const QString kWaiting = QStringLiteral("Waiting for the desktop");

}  // namespace

void CDialogMain::SetUpScreenCast() {
  // An opaque line over the view while no picture can show: white on the grey of an unreadable
  // screen.
  samplerMessage = new QLabel(this);
  samplerMessage->setObjectName(QStringLiteral("samplerMessage"));
  samplerMessage->setGeometry(SamplerViewArea());
  samplerMessage->setAlignment(Qt::AlignCenter);
  samplerMessage->setWordWrap(true);
  samplerMessage->setAutoFillBackground(true);
  // A click on the view reaches the dialog, which opens the cast.
  samplerMessage->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette palette = samplerMessage->palette();
  palette.setColor(QPalette::Window, QColor(128, 128, 128));
  palette.setColor(QPalette::WindowText, Qt::white);
  samplerMessage->setPalette(palette);

  connect(screenCast, &ScreenCastSource::FrameArrived, this, &CDialogMain::OnScreenCastFrame);
  connect(screenCast, &ScreenCastSource::StateChanged, this, &CDialogMain::OnScreenCastState);
  connect(screenCast, &ScreenCastSource::Unavailable, this, &CDialogMain::FallBackToPicker);
  connect(samplerCheck, &QCheckBox::toggled, this, &CDialogMain::OnSamplerBoxToggled);
  // With a permission kept, the cast opens at once, as the live view on X11 runs from the start;
  // without one, the desktop's question waits for the user's click or Enter.
  if (screenCast->HasPermission()) {
    screenCast->Open(PortalParentWindow(*this));
  }
  OnScreenCastState();
}

bool CDialogMain::OpenScreenCastOnRequest() {
  if (!samplerCheck->isChecked() || screenCast->CurrentState() != ScreenCastSource::State::Closed) {
    return false;
  }
  screenCast->Open(PortalParentWindow(*this));
  return true;
}

void CDialogMain::OnScreenCastState() {
  const ScreenCastSource::State state = screenCast->CurrentState();
  QString text;
  if (state == ScreenCastSource::State::Starting) {
    text = kWaiting;
  } else if (state == ScreenCastSource::State::Closed && samplerCheck->isChecked()) {
    // Not opened yet, or the desktop ended the sharing.
    text = kShareHint;
  }
  // Once frames come, or with the box unticked, the view shows the last picture.
  samplerMessage->setText(text);
  samplerMessage->setVisible(!text.isEmpty());
}

void CDialogMain::OnScreenCastFrame() {
  // The same pass as a tick of the live view's timer, but only when the screen changed.
  OnTimer();
}

void CDialogMain::OnSamplerBoxToggled(bool checked) {
  // Unticked, the desktop stops sharing the screen and shows no sharing any more.
  if (checked) {
    screenCast->Open(PortalParentWindow(*this));
  } else {
    screenCast->Close();
  }
  OnScreenCastState();
}

void CDialogMain::FallBackToPicker() {
  disconnect(screenCast, nullptr, this, nullptr);
  disconnect(samplerCheck, &QCheckBox::toggled, this, &CDialogMain::OnSamplerBoxToggled);
  screenCast->Close();
  screenCast = nullptr;
  screen = nullptr;
  picker = castFallback;
  delete samplerMessage;
  samplerMessage = nullptr;
  samplerCheck->setChecked(true);
  SetUpPicker();
  Apply(state.OnSamplerPass(std::nullopt));
  update();
}

}  // namespace velmora
