/*
 * Runs the portal's screen-cast handshake as a chain of asynchronous D-Bus calls, each answer
 * starting the next. Open leads to CheckPortal, then Request sends CreateSession, SelectSources
 * and Start, whose results arrive in OnResponse, and OpenRemote finally fetches the PipeWire
 * descriptor and emits Started. The member step tells which answer is awaited, and attempt tells
 * which session it belongs to. Close raises attempt, so replies to earlier calls no longer match
 * and are dropped. Errors go through Fail, which closes before it reports.
 */
#include "editor/qt/screen_cast_portal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPoint>
#include <optional>

namespace velmora {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// The portal's source types and cursor modes, as bit flags.
constexpr uint kMonitorSources = 1;
constexpr uint kPointerAsMetadata = 4;
// The permission is kept until the user revokes it.
constexpr uint kPersistUntilRevoked = 2;

// A pair of integers, (ii), from a stream's properties.
std::optional<QPoint> IntegerPair(const QVariant& value) {
  // Qt D-Bus hands over structures still packed in a QDBusArgument. A property that is absent is
  // an invalid QVariant and ends here too.
  if (!value.canConvert<QDBusArgument>()) {
    return std::nullopt;
  }
  const QDBusArgument argument = value.value<QDBusArgument>();
  // Checked before reading, because the extraction below expects exactly two integers in a
  // structure.
  if (argument.currentSignature() != QLatin1String("(ii)")) {
    return std::nullopt;
  }
  int first = 0;
  int second = 0;
  argument.beginStructure();
  argument >> first >> second;
  argument.endStructure();
  return QPoint(first, second);
}

// The results' "streams", a(ua{sv}): each stream's PipeWire node and, where the portal gives
// them, its position and size.
std::vector<CastStreamOffer> StreamsOf(const QVariantMap& results) {
  std::vector<CastStreamOffer> streams;
  const QVariant value = results.value(QStringLiteral("streams"));
  if (!value.canConvert<QDBusArgument>()) {
    return streams;
  }
  const QDBusArgument argument = value.value<QDBusArgument>();
  // Another layout counts as no streams, which OnStarted reports as a refusal.
  if (argument.currentSignature() != QLatin1String("a(ua{sv})")) {
    return streams;
  }
  argument.beginArray();
  while (!argument.atEnd()) {
    uint node = 0;
    QVariantMap properties;
    argument.beginStructure();
    argument >> node >> properties;
    argument.endStructure();
    CastStreamOffer offer;
    offer.node = node;
    const std::optional<QPoint> position =
        IntegerPair(properties.value(QStringLiteral("position")));
    const std::optional<QPoint> size = IntegerPair(properties.value(QStringLiteral("size")));
    // A stream without a usable place is still offered, only with logicalPlace left unset by this
    // code.
    if (position && size && size->x() > 0 && size->y() > 0) {
      // Right and bottom are exclusive: position (1920, 0) with size (1280, 1024) gives the edges
      // 1920, 0, 3200, 1024.
      offer.logicalPlace = PixelRect{position->x(), position->y(), position->x() + size->x(),
                                     position->y() + size->y()};
    }
    streams.push_back(offer);
  }
  argument.endArray();
  return streams;
}

}  // namespace

ScreenCastPortal::ScreenCastPortal(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus(std::move(bus)) {}

ScreenCastPortal::~ScreenCastPortal() {
  Close();
}

QString ScreenCastPortal::ObjectPath(const QString& kind, const QString& token) const {
  // The portal names its objects after the caller's unique name: ":1.42" becomes "1_42".
  QString sender = bus.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  // For the sender ":1.42" and the token "velmora2", a request is
  // "/org/freedesktop/portal/desktop/request/1_42/velmora2".
  return QStringLiteral("%1/%2/%3/%4").arg(kPortalObject, kind, sender, token);
}

void ScreenCastPortal::Open(const QString& window, const QString& token) {
  // Comes first because it also raises attempt, which CheckPortal then copies for its reply.
  Close();
  // Both values wait for later steps: the token goes into SelectSources and the window into Start.
  parentWindow = window;
  restoreToken = token;
  grant = {};
  CheckPortal();
}

// Reads the interface's properties before creating a session, so a desktop that lacks a needed
// feature is reported before the user is asked anything.
void ScreenCastPortal::CheckPortal() {
  step = Step::CreateSession;
  const int session = attempt;
  QDBusMessage call = QDBusMessage::createMethodCall(
      kPortalService, kPortalObject, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("GetAll"));
  call << kScreenCastInterface;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, session](QDBusPendingCallWatcher* finished) {
            // Scheduled before the early returns so that each path frees the watcher. Deletion
            // waits for the event loop, so the reply can still be read below.
            finished->deleteLater();
            if (session != attempt) {
              return;
            }
            const QDBusPendingReply<QVariantMap> reply = *finished;
            // A property that is missing reads as 0 and so counts as unsupported. Source types 3
            // pass, since 3 & 1 is 1; source types 2 fail, since 2 & 1 is 0.
            if (reply.isError() ||
                (reply.value().value(QStringLiteral("AvailableSourceTypes")).toUInt() &
                 kMonitorSources) == 0) {
              Fail(ScreenCastFailure::NoScreenCast);
              return;
            }
            if ((reply.value().value(QStringLiteral("AvailableCursorModes")).toUInt() &
                 kPointerAsMetadata) == 0) {
              Fail(ScreenCastFailure::NoPointerMetadata);
              return;
            }
            // Session and request tokens share one counter, which is never reset, so a new session
            // does not reuse an earlier name.
            const QString sessionToken = QStringLiteral("velmora_session%1").arg(++tokens);
            Request(Step::CreateSession, QStringLiteral("CreateSession"),
                    {QVariantMap{{QStringLiteral("session_handle_token"), sessionToken}}});
          });
}

// The last argument must be a QVariantMap, even an empty one, because it is taken off, given the
// handle token and put back.
void ScreenCastPortal::Request(Step next, const QString& method, QList<QVariant> arguments) {
  step = next;
  const int session = attempt;
  // The Request is named after the caller and this token. Watching its path before the call
  // catches a Response sent before the call's own reply.
  const QString token = QStringLiteral("velmora%1").arg(++tokens);
  Watch(ObjectPath(QStringLiteral("request"), token));
  QVariantMap options = arguments.takeLast().toMap();
  options.insert(QStringLiteral("handle_token"), token);
  arguments.append(options);

  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalObject, kScreenCastInterface, method);
  call.setArguments(arguments);
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, session, next](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            // The step matters as well as the path: after an early Response, requestPath may
            // already name the next Request, and this older reply must not replace it.
            if (session != attempt || step != next || requestPath.isEmpty()) {
              return;  // closed since, or the Response came first
            }
            const QDBusPendingReply<QDBusObjectPath> reply = *finished;
            if (reply.isError()) {
              // The distinction has an effect: on Refused, ScreenCastSource also deletes the kept
              // restore token.
              Fail(next == Step::CreateSession ? ScreenCastFailure::NoScreenCast
                                               : ScreenCastFailure::Refused);
              return;
            }
            // A portal older than the token names its Request otherwise.
            if (reply.value().path() != requestPath) {
              StopWatching();
              Watch(reply.value().path());
            }
          });
}

void ScreenCastPortal::OnResponse(uint response, const QVariantMap& results) {
  // A Request answers once. Clearing its path first keeps Close from withdrawing a finished
  // Request and leaves the place free for the next Watch.
  StopWatching();
  // 0: done; 1: cancelled by the user; 2: ended otherwise.
  if (response != 0) {
    Fail(ScreenCastFailure::Refused);
    return;
  }
  switch (step) {
    case Step::CreateSession: {
      const QVariant handle = results.value(QStringLiteral("session_handle"));
      // The handle is accepted both as an object path and as a plain string.
      sessionPath = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                         : handle.toString();
      if (sessionPath.isEmpty()) {
        Fail(ScreenCastFailure::Refused);
        return;
      }
      // Subscribed before the next step, so that a session the desktop ends during the remaining
      // steps is noticed too.
      bus.connect(kPortalService, sessionPath, kSessionInterface, QStringLiteral("Closed"), this,
                  SLOT(OnSessionClosed(QVariantMap)));
      QVariantMap options{{QStringLiteral("types"), kMonitorSources},
                          {QStringLiteral("multiple"), true},
                          {QStringLiteral("cursor_mode"), kPointerAsMetadata},
                          {QStringLiteral("persist_mode"), kPersistUntilRevoked}};
      if (!restoreToken.isEmpty()) {
        options.insert(QStringLiteral("restore_token"), restoreToken);
      }
      Request(Step::SelectSources, QStringLiteral("SelectSources"),
              {QVariant::fromValue(QDBusObjectPath(sessionPath)), options});
      break;
    }
    case Step::SelectSources:
      Request(Step::Start, QStringLiteral("Start"),
              {QVariant::fromValue(QDBusObjectPath(sessionPath)), parentWindow, QVariantMap()});
      break;
    case Step::Start:
      OnStarted(results);
      break;
    case Step::None:
    case Step::OpenRemote:
    case Step::Running:
      break;
  }
}

void ScreenCastPortal::OnStarted(const QVariantMap& results) {
  grant.streams = StreamsOf(results);
  // Empty when the portal sent none; ScreenCastSource then removes the token it had stored.
  grant.restoreToken = results.value(QStringLiteral("restore_token")).toString();
  if (grant.streams.empty()) {
    Fail(ScreenCastFailure::Refused);
    return;
  }
  OpenRemote();
}

// Unlike the earlier steps, this method returns its result in the call's own reply, so there is no
// Request to watch.
void ScreenCastPortal::OpenRemote() {
  step = Step::OpenRemote;
  const int session = attempt;
  QDBusMessage call = QDBusMessage::createMethodCall(
      kPortalService, kPortalObject, kScreenCastInterface, QStringLiteral("OpenPipeWireRemote"));
  call << QVariant::fromValue(QDBusObjectPath(sessionPath)) << QVariantMap();
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, session](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            if (session != attempt || step != Step::OpenRemote) {
              return;
            }
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
            if (reply.isError() || !reply.value().isValid()) {
              Fail(ScreenCastFailure::NoScreenCast);
              return;
            }
            grant.pipeWire = reply.value();
            // Set before the signal, because a slot may call Close, as ScreenCastSource::OnStarted
            // does when no cast starts, and that must have the last word on step. Close also
            // empties the grant passed here by reference, so a slot must use it first.
            step = Step::Running;
            emit Started(grant);
          });
}

void ScreenCastPortal::OnSessionClosed(const QVariantMap&) {
  // Read now, because Close resets step, and the choice between Ended and Failed depends on it.
  const bool wasRunning = step == Step::Running;
  if (step == Step::None) {
    return;
  }
  // The session is gone: nothing to close.
  bus.disconnect(kPortalService, sessionPath, kSessionInterface, QStringLiteral("Closed"), this,
                 SLOT(OnSessionClosed(QVariantMap)));
  // With the path empty, Close skips its own call to the session, which is why the signal had to
  // be disconnected here.
  sessionPath.clear();
  Close();
  if (wasRunning) {
    emit Ended();
  } else {
    emit Failed(ScreenCastFailure::Refused);
  }
}

// Closes before emitting, so that a slot may call Open again without the new session being torn
// down.
void ScreenCastPortal::Fail(ScreenCastFailure failure) {
  Close();
  emit Failed(failure);
}

// Does nothing on the bus when no path is held, so repeated calls are harmless. The messages are
// sent without waiting for replies, and no signal is emitted.
void ScreenCastPortal::Close() {
  ++attempt;
  step = Step::None;
  if (!requestPath.isEmpty()) {
    // Withdraws the question that the desktop may still be showing.
    bus.call(QDBusMessage::createMethodCall(kPortalService, requestPath, kRequestInterface,
                                            QStringLiteral("Close")),
             QDBus::NoBlock);
    StopWatching();
  }
  if (!sessionPath.isEmpty()) {
    bus.disconnect(kPortalService, sessionPath, kSessionInterface, QStringLiteral("Closed"), this,
                   SLOT(OnSessionClosed(QVariantMap)));
    bus.call(QDBusMessage::createMethodCall(kPortalService, sessionPath, kSessionInterface,
                                            QStringLiteral("Close")),
             QDBus::NoBlock);
    sessionPath.clear();
  }
  grant = {};
}

// Holds one path at a time. A path still watched must be released with StopWatching first, or its
// subscription would be left behind.
void ScreenCastPortal::Watch(const QString& path) {
  requestPath = path;
  bus.connect(kPortalService, requestPath, kRequestInterface, QStringLiteral("Response"), this,
              SLOT(OnResponse(uint, QVariantMap)));
}

void ScreenCastPortal::StopWatching() {
  if (requestPath.isEmpty()) {
    return;
  }
  bus.disconnect(kPortalService, requestPath, kRequestInterface, QStringLiteral("Response"), this,
                 SLOT(OnResponse(uint, QVariantMap)));
  requestPath.clear();
}

}  // namespace velmora
