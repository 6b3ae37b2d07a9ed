/*
 * Joins the portal's session to the PipeWire cast and holds the last picture for the sampler. Open
 * asks the portal, OnStarted stores the token and starts the cast, and the cast's callbacks reach
 * OnSnapshot and OnCastEnded as events queued to this object's thread. Open and Close both raise
 * session, so events queued by an earlier cast carry an older number and are ignored.
 */
#include "editor/qt/screen_cast_source.h"

#include <fcntl.h>

#include <QMetaObject>
#include <QSettings>

#include "editor/qt/pipewire_screen_cast.h"

namespace velmora {

ScreenCastSource::ScreenCastSource(QDBusConnection bus, QSettings& settings, QObject* parent)
    : QObject(parent), settings(settings), portal(std::move(bus)) {
  connect(&portal, &ScreenCastPortal::Started, this, &ScreenCastSource::OnStarted);
  connect(&portal, &ScreenCastPortal::Failed, this, [this](ScreenCastFailure failure) {
    // A refusal also withdraws a kept permission: the next start asks first.
    if (failure == ScreenCastFailure::Refused) {
      this->settings.remove(QLatin1String(kRestoreTokenKey));
      this->settings.sync();
    }
    Close();
    emit Unavailable(failure);
  });
  // Sharing ended from the desktop only closes the session; unlike a refusal, it leaves the stored
  // token in place.
  connect(&portal, &ScreenCastPortal::Ended, this, &ScreenCastSource::Close);
}

ScreenCastSource::~ScreenCastSource() {
  // Joins PipeWire's thread before anything it posts to could go.
  cast.reset();
}

bool ScreenCastSource::HasPermission() const {
  return !settings.value(QLatin1String(kRestoreTokenKey)).toString().isEmpty();
}

void ScreenCastSource::Open(const QString& parentWindow) {
  if (state != State::Closed) {
    return;
  }
  ++session;
  SetState(State::Starting);
  portal.Open(parentWindow, settings.value(QLatin1String(kRestoreTokenKey)).toString());
}

void ScreenCastSource::Close() {
  ++session;
  cast.reset();
  portal.Close();
  SetState(State::Closed);
}

void ScreenCastSource::OnStarted(const ScreenCastGrant& grant) {
  // Each session's token restores the permission once; the newest is the one to keep.
  if (grant.restoreToken.isEmpty()) {
    settings.remove(QLatin1String(kRestoreTokenKey));
  } else {
    settings.setValue(QLatin1String(kRestoreTokenKey), grant.restoreToken);
  }
  settings.sync();

  // The cast gets its own duplicate, since the grant's descriptor belongs to the grant. The 3
  // keeps it clear of the standard streams, and the flag keeps it from programs started later.
  const int fd = fcntl(grant.pipeWire.fileDescriptor(), F_DUPFD_CLOEXEC, 3);
  // Copied here so that the callbacks, which run on PipeWire's thread, need not read the member.
  const int current = session;
  if (fd >= 0) {
    // PipeWire's thread posts to this object's thread; a post for an object already gone is
    // dropped with it.
    cast = PipeWireScreenCast::Start(
        fd, grant.streams,
        [this, current](const CastSnapshot& snapshot) {
          QMetaObject::invokeMethod(
              this, [this, current, snapshot] { OnSnapshot(current, snapshot); },
              Qt::QueuedConnection);
        },
        [this, current](CastEnd why) {
          QMetaObject::invokeMethod(
              this, [this, current, why] { OnCastEnded(current, why); }, Qt::QueuedConnection);
        });
  }
  // Covers both a failed duplication and a cast that did not start.
  if (!cast) {
    Close();
    emit Unavailable(ScreenCastFailure::NoScreenCast);
  }
}

void ScreenCastSource::OnSnapshot(int of, const CastSnapshot& snapshot) {
  if (of != session) {
    return;
  }
  // Stored before the signals, so that their slots already read the new picture.
  shown.Show(snapshot);
  SetState(State::Running);
  emit FrameArrived();
}

void ScreenCastSource::OnCastEnded(int of, CastEnd why) {
  if (of != session) {
    return;
  }
  Close();
  // Other endings show only as the change to Closed.
  if (why == CastEnd::NoPointerMetadata) {
    emit Unavailable(ScreenCastFailure::NoPointerMetadata);
  }
}

void ScreenCastSource::SetState(State next) {
  // The member changes before the signal, because slots such as CDialogMain::OnScreenCastState
  // read it back through CurrentState.
  if (state != next) {
    state = next;
    emit StateChanged(next);
  }
}

std::optional<DesktopLayout> ScreenCastSource::ReadLayout() {
  return shown.ReadLayout();
}

bool ScreenCastSource::MovePointerBy(int dx, int dy) {
  return cast && cast->MovePointerBy({dx, dy});
}

bool ScreenCastSource::ReadPixels(const PixelRect& area, std::span<ColorValue> pixels) {
  return shown.ReadPixels(area, pixels);
}

}  // namespace velmora
