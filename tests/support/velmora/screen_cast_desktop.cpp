/*
 * Starts and stops the processes that make up a desktop sharing its screen, and talks to them over
 * pipes. The constructor brings them up in the order of their needs: the bus, the PipeWire daemon,
 * the source, whose printed node ids become arguments of the portal, then the portal. The first
 * step that fails leaves its reason in `failure`, and the later ones are not started. Commands go
 * out on standard input; the lines that come back are gathered in lists that are kept, so later
 * queries search the whole history.
 */
#include "support/velmora/screen_cast_desktop.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

namespace lumen_test {

namespace {

// The least that lets a desktop's source and its readers meet: the native protocol, nodes that
// clients make, the access check that admits clients, and links made on request. No devices,
// no D-Bus, no real-time priority, no session manager: the source links its readers itself.
const char kPipeWireConfig[] = R"(context.properties = {
    core.daemon = true
    core.name = pipewire-0
    support.dbus = false
}
context.spa-libs = {
    support.* = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-access }
    { name = libpipewire-module-link-factory }
]
)";

// Each wait has this limit to itself, so a start that fails late can take longer than this in all.
constexpr int kStartLimitMs = 10000;

void EndProcess(QProcess& process, bool closeInput) {
  if (process.state() == QProcess::NotRunning) {
    return;
  }
  // The source and the portal end by themselves at the end of their input; the daemon reads none,
  // so it is asked with a signal.
  if (closeInput) {
    process.closeWriteChannel();
  } else {
    process.terminate();
  }
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished();
  }
}

}  // namespace

ScreenCastDesktop::ScreenCastDesktop(const std::vector<CastMonitor>& monitors,
                                     const QStringList& portalOptions,
                                     const QStringList& sourceOptions) {
  if (bus.Address().isEmpty()) {
    failure = QStringLiteral("dbus-daemon did not start");
    return;
  }
  if (!StartPipeWire() || !StartSource(monitors, sourceOptions)) {
    return;
  }
  QStringList arguments{bus.Address(), folder.filePath(QStringLiteral("pipewire/pipewire-0"))};
  for (std::size_t k = 0; k < monitors.size(); ++k) {
    // Node 42 placed at (0, 0) with 1280 x 720 becomes "42@0,0,1280x720"; without a place it is
    // just "42", and the portal then leaves out position and size.
    QString stream = QString::number(nodes[k]);
    if (const std::optional<QRect>& place = monitors[k].place) {
      stream += QStringLiteral("@%1,%2,%3x%4")
                    .arg(place->x())
                    .arg(place->y())
                    .arg(place->width())
                    .arg(place->height());
    }
    arguments << QStringLiteral("--stream") << stream;
  }
  arguments << portalOptions;
  portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  portal.start(QStringLiteral(VELMORA_CAST_PORTAL), arguments);
  if (!WaitForPortalLine(QStringLiteral("ready"))) {
    failure = QStringLiteral("the scripted portal did not start");
  }
}

ScreenCastDesktop::~ScreenCastDesktop() {
  // The clients go before the daemon that they are connected to, and all three before the members
  // `folder` and `bus` are destroyed.
  EndProcess(portal, true);
  EndProcess(source, true);
  EndProcess(pipeWire, false);
}

bool ScreenCastDesktop::StartPipeWire() {
  const QString runtime = folder.filePath(QStringLiteral("pipewire"));
  const QString config = folder.filePath(QStringLiteral("pipewire.conf"));
  QFile file(config);
  if (!QDir().mkpath(runtime) || !file.open(QIODevice::WriteOnly)) {
    failure = QStringLiteral("no room for PipeWire's files");
    return false;
  }
  file.write(kPipeWireConfig);
  file.close();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), runtime);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  // An inherited remote name could lead the source to a daemon other than the one in `runtime`.
  environment.remove(QStringLiteral("PIPEWIRE_REMOTE"));
  pipeWire.setProcessEnvironment(environment);
  source.setProcessEnvironment(environment);
  // Its warnings (no real-time priority here) are of no interest.
  pipeWire.setProcessChannelMode(QProcess::MergedChannels);
  pipeWire.setStandardOutputFile(QProcess::nullDevice());
  pipeWire.start(QStringLiteral("pipewire"), {QStringLiteral("-c"), config});
  const QString socket = runtime + QStringLiteral("/pipewire-0");
  if (!pipeWire.waitForStarted() ||
      !QTest::qWaitFor([&] { return QFile::exists(socket); }, kStartLimitMs)) {
    failure = QStringLiteral("the PipeWire daemon did not start");
    return false;
  }
  return true;
}

bool ScreenCastDesktop::StartSource(const std::vector<CastMonitor>& monitors,
                                    const QStringList& options) {
  QStringList arguments = options;
  for (const CastMonitor& monitor : monitors) {
    arguments << QStringLiteral("%1x%2").arg(monitor.pixels.width()).arg(monitor.pixels.height());
  }
  source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  source.start(QStringLiteral(VELMORA_CAST_SOURCE), arguments);
  const bool announced = QTest::qWaitFor(
      [&] {
        Read(source, sourceLines);
        // The condition runs again and again over all lines so far; without this, ids from an
        // incomplete round would be there twice.
        nodes.clear();
        for (std::size_t k = 0; k < monitors.size(); ++k) {
          // The space after the number matters: "^node 1 " must not match "node 10 57".
          const QStringList found =
              sourceLines.filter(QRegularExpression(QStringLiteral("^node %1 ").arg(k)));
          if (found.isEmpty()) {
            return false;
          }
          nodes.push_back(found.first().section(QLatin1Char(' '), 2).toUInt());
        }
        return true;
      },
      kStartLimitMs);
  if (!announced) {
    failure = QStringLiteral("the test source made no PipeWire nodes");
  }
  return announced;
}

void ScreenCastDesktop::Read(QProcess& process, QStringList& lines) {
  // A line that has come only in part stays in the process's buffer until its end arrives.
  while (process.canReadLine()) {
    lines << QString::fromUtf8(process.readLine()).trimmed();
  }
}

void ScreenCastDesktop::Send(const QString& command) {
  source.write((command + QLatin1Char('\n')).toUtf8());
}

void ScreenCastDesktop::EndSession() {
  portal.write("end-session\n");
}

bool ScreenCastDesktop::WaitForPortalLine(const QString& start) {
  // Lines printed before the call count too, so waiting a second time for the same start returns
  // at once.
  return QTest::qWaitFor(
      [&] {
        Read(portal, portalLines);
        return std::any_of(portalLines.begin(), portalLines.end(),
                           [&](const QString& line) { return line.startsWith(start); });
      },
      kStartLimitMs);
}

QStringList ScreenCastDesktop::PortalLines() {
  Read(portal, portalLines);
  return portalLines;
}

QVariantMap ScreenCastDesktop::OptionsOfCall(const QString& method) {
  const QString start = QStringLiteral("call %1 ").arg(method);
  QVariantMap options;
  for (const QString& line : PortalLines()) {
    if (line.startsWith(start)) {
      // Later matches overwrite earlier ones, which leaves the last call's options; with no match
      // the map stays empty.
      options = QJsonDocument::fromJson(line.mid(start.size()).toUtf8()).object().toVariantMap();
    }
  }
  return options;
}

int ScreenCastDesktop::StreamsRead() {
  Read(source, sourceLines);
  // This counts starts: a stream that stops and streams again prints another line.
  return static_cast<int>(
      sourceLines.filter(QRegularExpression(QStringLiteral("^streaming "))).size());
}

}  // namespace lumen_test
