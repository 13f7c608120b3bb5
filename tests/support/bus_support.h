#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <functional>
#include <memory>
#include <string>

#include "drafton/remote/bus_host.h"
#include "drafton/wire/bus_names.h"
#include "host/host.h"

// The tests run under a private session bus (dbus-run-session) with Qt's offscreen platform.
namespace drafton::testing {

// Generous, for the sanitizer builds.
inline constexpr int kStartMs = 60'000;

inline QDBusConnectionInterface& BusInterface() {
  return *QDBusConnection::sessionBus().interface();
}

inline bool NameOwned() { return BusInterface().isServiceRegistered(bus::kServiceName).value(); }

// Waits until the viewer's name is owned (or, with false, released).
inline bool WaitForName(bool owned) {
  const QDeadlineTimer deadline(kStartMs);
  while (NameOwned() != owned) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

inline qint64 NameOwnerPid() {
  const auto pid = BusInterface().servicePid(bus::kServiceName);
  return pid.isValid() ? static_cast<qint64>(pid.value()) : -1;
}

inline QDBusMessage CallViewer(const char* method, const QList<QVariant>& args = {}) {
  QDBusMessage message =
      QDBusMessage::createMethodCall(bus::kServiceName, bus::kObjectPath, bus::kInterface, method);
  message.setArguments(args);
  return QDBusConnection::sessionBus().call(message, QDBus::Block, kStartMs);
}

inline std::shared_ptr<tw::host::Application> RunningHost() {
  return remote::MakeBusHostProvider()->GetRunning();
}

// A viewer started for a test and ended with it.
class ViewerProcess {
 public:
  explicit ViewerProcess(const QStringList& files = {}) {
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(TW_DRAFTON, files);
    started_ = process_.waitForStarted(kStartMs) && WaitForName(true);
  }
  ~ViewerProcess() {
    process_.terminate();
    if (!process_.waitForFinished(kStartMs)) process_.kill();
    process_.waitForFinished(kStartMs);
    WaitForName(false);
  }
  ViewerProcess(const ViewerProcess&) = delete;
  ViewerProcess& operator=(const ViewerProcess&) = delete;

  bool Started() const { return started_; }
  qint64 Pid() const { return process_.processId(); }

 private:
  QProcess process_;
  bool started_ = false;
};

// Runs the drafton program to its end; returns its exit code and standard error.
inline std::pair<int, QString> RunDrafton(const QStringList& args) {
  QProcess process;
  process.start(TW_DRAFTON, args);
  process.waitForFinished(kStartMs);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

inline std::string HostErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const tw::host::HostError& error) {
    return error.what();
  }
  return "(no error)";
}

}  // namespace drafton::testing
