// A screen-cast session of the desktop portal on D-Bus (org.freedesktop.portal.ScreenCast):
// every monitor, the pointer as metadata, the permission kept for the next session.
#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <vector>

#include "editor/qt/pipewire_screen_cast.h"

namespace velmora {

// Why the portal gave no screen cast.
enum class ScreenCastFailure {
  // No portal answered, or it offers no screen cast of monitors.
  NoScreenCast,
  // The portal cannot send the pointer as metadata.
  NoPointerMetadata,
  // The user refused or cancelled, or the portal ended a step otherwise.
  Refused,
};

// What a started session hands over.
struct ScreenCastGrant {
  // The PipeWire remote that shows the session's streams.
  QDBusUnixFileDescriptor pipeWire;
  std::vector<CastStreamOffer> streams;
  // What restores this permission in the next session without asking; empty if the portal
  // keeps none.
  QString restoreToken;
};

class ScreenCastPortal : public QObject {
  Q_OBJECT

 public:
  // Talks to the portal on `bus`: the session bus in the program, a private one in tests.
  explicit ScreenCastPortal(QDBusConnection bus, QObject* parent = nullptr);
  // Closes a session that is open or under way.
  ~ScreenCastPortal() override;

  // Opens a session without waiting: CreateSession, SelectSources (monitors, several allowed,
  // the pointer as metadata, the permission kept until revoked, restored from `restoreToken`
  // unless empty), Start and OpenPipeWireRemote. The outcome comes as Started or Failed. A
  // session open or under way is closed first. `parentWindow` is the portal's identifier of the
  // asking window, or empty.
  void Open(const QString& parentWindow, const QString& restoreToken);
  // Closes the session, or the step under way; nothing more is reported about it.
  void Close();

 signals:
  void Started(const velmora::ScreenCastGrant& grant);
  void Failed(velmora::ScreenCastFailure failure);
  // The desktop closed a started session (its "stop sharing", for instance).
  void Ended();

 private slots:
  void OnResponse(uint response, const QVariantMap& results);
  void OnSessionClosed(const QVariantMap& details);

 private:
  enum class Step { None, CreateSession, SelectSources, Start, OpenRemote, Running };

  void CheckPortal();
  // Calls `method` of the ScreenCast interface with `arguments`, whose last is the options to
  // which the handle token is added, and awaits its Request's Response.
  void Request(Step step, const QString& method, QList<QVariant> arguments);
  void OnStarted(const QVariantMap& results);
  void OpenRemote();
  void Fail(ScreenCastFailure failure);
  void Watch(const QString& path);
  void StopWatching();
  QString ObjectPath(const QString& kind, const QString& token) const;

  QDBusConnection bus;
  Step step = Step::None;
  // Counts the sessions, so that answers for one closed since are ignored.
  int attempt = 0;
  int tokens = 0;
  QString parentWindow;
  QString restoreToken;
  // The Request awaited, and the session once the portal has made it.
  QString requestPath;
  QString sessionPath;
  ScreenCastGrant grant;
};

}  // namespace velmora
