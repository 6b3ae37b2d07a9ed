// A desktop that casts its screen, for Velmora's screen-cast tests, with no compositor: a
// private session bus, a headless PipeWire daemon in a temporary folder (no audio, no systemd,
// no session manager), the test source that streams a known picture with the pointer as
// metadata (screen_cast_test_source) and the scripted portal that offers it
// (screen_cast_test_portal).
#pragma once

#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

#include "support/private_session_bus.h"

namespace lumen_test {

// One monitor: its stream's size in physical pixels and the place that the portal gives in
// logical ones (none: the portal gives no place).
struct CastMonitor {
  QSize pixels;
  std::optional<QRect> place;
};

class ScreenCastDesktop {
 public:
  // Starts everything; `portalOptions` are the portal's options (screen_cast_test_portal.cpp)
  // beside the streams, `sourceOptions` the source's beside the sizes.
  ScreenCastDesktop(const std::vector<CastMonitor>& monitors, const QStringList& portalOptions,
                    const QStringList& sourceOptions = {});
  ~ScreenCastDesktop();
  ScreenCastDesktop(const ScreenCastDesktop&) = delete;
  ScreenCastDesktop& operator=(const ScreenCastDesktop&) = delete;

  // Empty when everything runs, else what did not start.
  const QString& Failure() const { return failure; }
  const QString& BusAddress() const { return bus.Address(); }

  // A command for the source ("frame K X Y", "move K X Y", ...).
  void Send(const QString& command);
  // The portal closes the session, as the desktop's "stop sharing" does.
  void EndSession();
  // Whether the portal has printed a line that starts with `start`, waiting a while for it.
  bool WaitForPortalLine(const QString& start);
  // The lines that the portal has printed so far, without waiting.
  QStringList PortalLines();
  // The options of the last call of `method` to the portal.
  QVariantMap OptionsOfCall(const QString& method);
  // How many of the source's streams a reader reads, without waiting.
  int StreamsRead();

 private:
  bool StartPipeWire();
  bool StartSource(const std::vector<CastMonitor>& monitors, const QStringList& options);
  void Read(QProcess& process, QStringList& lines);

  PrivateSessionBus bus;
  QTemporaryDir folder;
  QProcess pipeWire;
  QProcess source;
  QProcess portal;
  QStringList sourceLines;
  QStringList portalLines;
  std::vector<unsigned> nodes;
  QString failure;
};

}  // namespace lumen_test
