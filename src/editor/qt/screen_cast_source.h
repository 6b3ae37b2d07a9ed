// The screen of a Wayland desktop as the sampler reads it: the desktop portal's screen cast,
// read through PipeWire, with the permission kept in Velmora's settings so that the desktop
// asks only once. Costs nothing at rest: frames come only when the screen or the pointer
// changes, and each one that changes the sampler's square is posted to the window's thread.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "editor/qt/screen_cast_portal.h"
#include "editor/sampler_geometry.h"
#include "editor/screen_cast_frames.h"

class QSettings;

namespace velmora {

class PipeWireScreenCast;

// The settings key of the portal's restore token.
inline constexpr char kRestoreTokenKey[] = "Screen Cast Restore Token";

class ScreenCastSource : public QObject, public ScreenSource {
  Q_OBJECT

 public:
  enum class State {
    // No session: not started yet, or closed.
    Closed,
    // The portal's steps or the first frame are awaited.
    Starting,
    // Frames come in.
    Running,
  };

  // Asks the portal on `bus` and keeps the restore token in `settings`.
  ScreenCastSource(QDBusConnection bus, QSettings& settings, QObject* parent = nullptr);
  ~ScreenCastSource() override;

  // Whether the desktop keeps a permission for Velmora, so that a start asks nothing.
  bool HasPermission() const;
  State CurrentState() const { return state; }

  // Opens a session unless one is open or under way. `parentWindow`: the portal's identifier of
  // the asking window, or empty.
  void Open(const QString& parentWindow);
  // Closes the session, so that the desktop shows no sharing any more; the last picture stays.
  void Close();

  // The last picture: the pointer, the monitors, the square around the pointer and the pointer's
  // pixel. Nothing before the first frame.
  std::optional<DesktopLayout> ReadLayout() override;
  bool ReadPixels(const PixelRect& area, std::span<ColorValue> pixels) override;
  // No program may move the pointer of a Wayland desktop: the cast shows the pick point at an
  // offset from it, until the pointer moves. The picture around it comes as a frame does.
  bool MovePointerBy(int dx, int dy) override;

 signals:
  // A frame changed what the sampler shows.
  void FrameArrived();
  void StateChanged(velmora::ScreenCastSource::State state);
  // The desktop gives no screen cast with the pointer: refused, cancelled, no screen cast, or
  // no pointer metadata. The session is closed.
  void Unavailable(velmora::ScreenCastFailure failure);

 private:
  void OnStarted(const ScreenCastGrant& grant);
  void OnSnapshot(int session, const CastSnapshot& snapshot);
  void OnCastEnded(int session, CastEnd why);
  void SetState(State next);

  QSettings& settings;
  ScreenCastPortal portal;
  std::unique_ptr<PipeWireScreenCast> cast;
  CastSnapshotScreen shown;
  State state = State::Closed;
  // Counts the sessions, so that a frame posted by a closed one is dropped.
  int session = 0;
};

}  // namespace velmora
