#include "drafton/viewer/viewer_app.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <memory>

#include "drafton/native/drawing_reader.h"
#include "drafton/viewer/bus_server.h"
#include "drafton/viewer/direct_server.h"
#include "drafton/viewer/main_window.h"
#include "drafton/viewer/model/workspace.h"
#include "drafton/wire/bus_error.h"
#include "drafton/wire/bus_names.h"

namespace drafton::viewer {
namespace {

constexpr int kForwardTimeoutMs = 30'000;

void Complain(const QString& text) { QTextStream(stderr) << "drafton: " << text << Qt::endl; }

// Hands the files to the viewer that already runs; 0 when it opened them all.
int Forward(QDBusConnection& bus, const QStringList& files) {
  int status = 0;
  const auto call = [&](const char* method, const QList<QVariant>& args) {
    QDBusMessage message = QDBusMessage::createMethodCall(bus::kServiceName, bus::kObjectPath,
                                                          bus::kInterface, method);
    message.setArguments(args);
    const QDBusMessage reply = bus.call(message, QDBus::Block, kForwardTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
      // A failure is noted but does not stop the loop, so the remaining files are still sent.
      Complain(QString::fromStdString(remote::ErrorText(QDBusError(reply))));
      status = 1;
    }
  };
  // Made absolute here because the running viewer may have a different working directory.
  for (const QString& file : files) call("OpenFile", {QFileInfo(file).absoluteFilePath()});
  if (files.isEmpty()) call("Raise", {});
  return status;
}

// Global because a signal handler receives no context of its own.
int terminationPipe[2] = {-1, -1};

// Quitting Qt from a signal handler is not allowed, but write is, so the handler sends one byte
// and the notifier does the rest in the event loop.
void NoteTermination(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(terminationPipe[1], &byte, 1);
}

// A viewer asked to end by a signal ends its event loop, so that its private socket and the
// folder holding it are removed as on a normal exit.
void QuitOnTermination(QApplication& app) {
  // On failure the handlers are not installed, and the signals keep the effect they had.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationPipe) != 0) return;
  auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, &QApplication::quit);
  struct sigaction action {};
  action.sa_handler = NoteTermination;
  sigemptyset(&action.sa_mask);
  // System calls interrupted by the signal resume where they can, instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

void OpenAtStart(Workspace& workspace, const QStringList& files, MainWindow& window) {
  QStringList failed;
  for (const QString& file : files) {
    // Caught for each file, so one unreadable drawing does not keep the others from opening.
    try {
      OpenFile(workspace, file.toStdString());
    } catch (const DrawingError& error) {
      Complain(QString::fromStdString(error.what()));
      failed << QString::fromStdString(error.what());
    }
  }
  if (!failed.isEmpty()) window.statusBar()->showMessage(failed.join("; "));
}

}  // namespace

int RunViewer(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("drafton");
  QApplication::setApplicationDisplayName("Drafton");

  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Shows Drafton drawings and serves them to Tracewright on the session bus.");
  parser.addHelpOption();
  parser.addPositionalArgument("FILE", "Drawings to open (*.drafton.json).", "[FILE...]");
  parser.process(app);
  const QStringList files = parser.positionalArguments();

  Workspace workspace;
  BusServer server(workspace);
  QDBusConnection bus = QDBusConnection::sessionBus();
  bool serving = false;
  if (bus.isConnected()) {
    bus.registerObject(bus::kObjectPath, &server, QDBusConnection::ExportAllSlots);
    serving = bus.registerService(bus::kServiceName);
    if (!serving) return Forward(bus, files);
  } else {
    Complain("no session bus: the drawings cannot be converted from this viewer");
  }

  // Only a viewer that holds the name serves a socket: clients learn of it through the name.
  std::unique_ptr<DirectServer> direct;
  if (serving) {
    QuitOnTermination(app);
    direct = std::make_unique<DirectServer>(&server, bus::kObjectPath);
    server.ServeDirect(direct.get());
  }

  // A bus that goes away ends the session the viewer belongs to, and with it the viewer.
  if (serving) {
    bus.connect(QString(), "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local",
                "Disconnected", &app, SLOT(quit()));
  }

  MainWindow window(workspace);
  QObject::connect(&server, &BusServer::RaiseRequested, &window, &MainWindow::Raise);
  server.ServeWindowPlaces([&window](ObjectId doc) { return window.FrameOnScreen(doc); });
  OpenAtStart(workspace, files, window);
  window.show();
  return QApplication::exec();
}

}  // namespace drafton::viewer
