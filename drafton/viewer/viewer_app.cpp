#include "drafton/viewer/viewer_app.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QStatusBar>
#include <QTextStream>
#include <cstdio>

#include "drafton/drawing_reader.h"
#include "drafton/remote/bus_link.h"
#include "drafton/remote/bus_names.h"
#include "drafton/viewer/bus_server.h"
#include "drafton/viewer/main_window.h"
#include "drafton/viewer/workspace.h"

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
      Complain(QString::fromStdString(remote::ErrorText(QDBusError(reply))));
      status = 1;
    }
  };
  for (const QString& file : files) call("OpenFile", {QFileInfo(file).absoluteFilePath()});
  if (files.isEmpty()) call("Raise", {});
  return status;
}

void OpenAtStart(Workspace& workspace, const QStringList& files, MainWindow& window) {
  QStringList failed;
  for (const QString& file : files) {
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

  // A bus that goes away ends the session the viewer belongs to, and with it the viewer.
  if (serving) {
    bus.connect(QString(), "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local",
                "Disconnected", &app, SLOT(quit()));
  }

  MainWindow window(workspace);
  QObject::connect(&server, &BusServer::RaiseRequested, &window, &MainWindow::Raise);
  OpenAtStart(workspace, files, window);
  window.show();
  return QApplication::exec();
}

}  // namespace drafton::viewer
