/*
 * Lets the user pick a colour through the desktop portal on D-Bus and reports the outcome by
 * signals. A pick gets two answers, the reply to the PickColor call and the Response signal of a
 * Request object, and either may come first. `requestPath` is set only while a Response is
 * awaited, and `picks` numbers the calls so that the reply to a dropped pick can be told apart.
 * Probe and the outcomes of picks both feed SetAvailable, which signals changes only.
 */
#include "editor/qt/portal_color_picker.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QWidget>

#include "editor/screen_access.h"

namespace velmora {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
// PickColor came with version 2 of the Screenshot interface.
constexpr uint kPickColorVersion = 2;

// The results' "color" entry, (ddd) with each channel from 0 to 1.
std::optional<ColorValue> PickedColor(const QVariantMap& results) {
  const QVariant color = results.value(QStringLiteral("color"));
  // Qt leaves a D-Bus structure inside a variant map packed as a QDBusArgument; any other type is
  // no colour.
  if (!color.canConvert<QDBusArgument>()) {
    return std::nullopt;
  }
  const QDBusArgument argument = color.value<QDBusArgument>();
  // Compared before reading, so that a value of another shape counts as no colour.
  if (argument.currentSignature() != QLatin1String("(ddd)")) {
    return std::nullopt;
  }
  double red = 0;
  double green = 0;
  double blue = 0;
  argument.beginStructure();
  argument >> red >> green >> blue;
  argument.endStructure();
  return ColorFromUnitChannels(red, green, blue);
}

}  // namespace

QString PortalParentWindow(QWidget& window) {
  // On xcb, winId is the X11 window id: 255 gives "x11:ff".
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    return QStringLiteral("x11:") + QString::number(window.winId(), 16);
  }
  return {};
}

PortalColorPicker::PortalColorPicker(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus(std::move(bus)) {}

void PortalColorPicker::Probe() {
  QDBusMessage call = QDBusMessage::createMethodCall(
      kPortalService, kPortalObject, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  call << kScreenshotInterface << QStringLiteral("version");
  // The watcher is this object's child, so an answer still awaited is dropped when the picker is
  // destroyed.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *finished;
            SetAvailable(!reply.isError() && reply.value().variant().toUInt() >= kPickColorVersion);
          });
}

void PortalColorPicker::Pick(const QString& parentWindow) {
  StopWatching();
  // The reply handler keeps this number: if pick 2 starts before the reply to pick 1 arrives, 1
  // differs from 2 and that reply is ignored.
  const int pick = ++picks;
  // The portal names the Request after the caller and this token. Watching that path before
  // the call catches a Response sent before the call's own reply.
  const QString token = QStringLiteral("velmora%1").arg(pick);
  QString sender = bus.baseService().mid(1);  // ":1.42" names the path part "1_42"
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  Watch(QStringLiteral("%1/request/%2/%3").arg(kPortalObject, sender, token));

  QDBusMessage call = QDBusMessage::createMethodCall(
      kPortalService, kPortalObject, kScreenshotInterface, QStringLiteral("PickColor"));
  call << parentWindow << QVariantMap{{QStringLiteral("handle_token"), token}};
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, pick](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            if (pick != picks || requestPath.isEmpty()) {
              return;  // a later pick replaced this one, or its Response came first
            }
            const QDBusPendingReply<QDBusObjectPath> reply = *finished;
            if (reply.isError()) {
              StopWatching();
              SetAvailable(false);
              emit PickEndedWithoutColor();
              return;
            }
            SetAvailable(true);
            // A portal older than the token names its Request otherwise.
            if (reply.value().path() != requestPath) {
              // StopWatching needs the old path to disconnect, so it must come before Watch
              // overwrites it.
              StopWatching();
              Watch(reply.value().path());
            }
          });
}

// The path is cleared before any signal goes out, so a slot may start the next pick at once. A
// response of 0 without a readable colour ends like a cancelled pick.
void PortalColorPicker::OnResponse(uint response, const QVariantMap& results) {
  StopWatching();
  SetAvailable(true);
  // 0: picked; 1: cancelled by the user; 2: ended otherwise.
  const std::optional<ColorValue> color = response == 0 ? PickedColor(results) : std::nullopt;
  if (color) {
    emit ColorPicked(*color);
  } else {
    emit PickEndedWithoutColor();
  }
}

// `available` starts empty, which equals neither true nor false, so the first answer is signalled
// even when it is false.
void PortalColorPicker::SetAvailable(bool isAvailable) {
  if (available != isAvailable) {
    available = isAvailable;
    emit AvailabilityChanged(isAvailable);
  }
}

// Only one path is remembered, so callers must have run StopWatching before; otherwise the earlier
// path could no longer be disconnected.
void PortalColorPicker::Watch(const QString& path) {
  requestPath = path;
  bus.connect(kPortalService, requestPath, kRequestInterface, QStringLiteral("Response"), this,
              SLOT(OnResponse(uint, QVariantMap)));
}

void PortalColorPicker::StopWatching() {
  if (requestPath.isEmpty()) {
    return;
  }
  bus.disconnect(kPortalService, requestPath, kRequestInterface, QStringLiteral("Response"), this,
                 SLOT(OnResponse(uint, QVariantMap)));
  requestPath.clear();
}

}  // namespace velmora
