#pragma once

#include <QByteArray>
#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

#include "drafton/viewer/model/workspace.h"
#include "drafton/wire/wire_format.h"

class QDBusServiceWatcher;

namespace drafton::viewer {
class DirectServer;
}

// The viewer's automation interface, served on one object (drafton/wire/bus_names.h).
// Documents, windows, pages and shapes are reached by ids: a document and its drawing
// window share one, the Shape Data window is 1, a page is its 0-based index in its
// document and a shape is numbered within its document. Drawing texts travel as byte
// arrays (UTF-8); bulk answers are encoded as in drafton/remote/wire_format.h. Every call
// is checked: a wrong id, index, cell or action gets the error drafton.Error.Failed, whose
// message says what is wrong.
namespace drafton::viewer {

class BusServer : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "drafton.Application")

 public:
  explicit BusServer(Workspace& workspace, QObject* parent = nullptr);
  // Serves the same calls over the direct server's socket too.
  void ServeDirect(DirectServer* direct);
  // Where a document's drawing window is on the screen; nothing when the windows cannot say.
  using WindowPlaces = std::function<std::optional<QRect>(ObjectId)>;
  void ServeWindowPlaces(WindowPlaces places) { windowPlaces_ = std::move(places); }

 signals:
  // A client opened a file or asked for the viewer: it comes to the front.
  void RaiseRequested();

 public slots:
  // The document of the drawing file, opened or, when already open, activated.
  uint OpenFile(const QString& path);
  void CloseDocument(uint doc);
  void Raise();
  int DocumentCount();
  // Item `index` (from 1) of the documents, in opening order; returns its id. A document
  // comes with its name and the absolute path of its file, which it keeps while it is open.
  uint DocumentAt(int index, QByteArray& name, QByteArray& path);
  uint ActiveDocument(QByteArray& name, QByteArray& path);
  // The absolute path of the document's file.
  QByteArray DocumentPath(uint doc);
  // The active window and its type, which a window keeps for its life.
  uint ActiveWindow(int& type);
  int WindowType(uint window);
  // The drawing window's frame on the screen, so that a client can put its own windows
  // beside it: false (and zeros) when the desktop does not tell windows where they are
  // (Wayland) or no window system serves the viewer.
  bool WindowGeometry(uint window, int& x, int& y, int& width, int& height);
  // While off, selection changes are shown all together when it is back on. A client that
  // leaves the bus with screen updating off switches it back on.
  void SetScreenupdating(bool on);

  // The address of the viewer's private socket and the token it answers there with
  // (DirectToken), or an error when it has none: the socket is for a client's bulk traffic.
  QByteArray DirectAddress(QByteArray& token);
  QByteArray DirectToken();

  // The window's selected shapes as shape records, in selection order.
  QByteArray Selection(uint window, uint& doc);
  // The same records in a sealed memory file (drafton/wire/answer_file.h), for a client
  // whose connection passes files.
  QDBusUnixFileDescriptor SelectionFile(uint window, uint& doc);
  // Applies selection changes in order, stopping at the first that fails.
  void ChangeSelection(const QByteArray& changes);

  // The active window's document and page.
  uint ActivePage(uint& page);
  // The page's top-level shapes (id, name and member count), in page order.
  QByteArray PageShapes(uint doc, uint page);
  // The top-level shape of that name, letter case ignored.
  uint PageShapeByName(uint doc, uint page, const QByteArray& name, QByteArray& shapeName);

  // One shape record, in a list of one.
  QByteArray ShapeRecord(uint doc, uint shape);
  // A group's members as shape records.
  QByteArray Members(uint doc, uint shape);
  QByteArray Cell(uint doc, uint shape, const QByteArray& name, bool& isNumber, double& number);
  double CellResult(uint doc, uint shape, const QByteArray& name, const QByteArray& unit);
  QByteArray CellResultStr(uint doc, uint shape, const QByteArray& name, const QByteArray& unit);

  // Texts beside shapes (drafton/remote/wire_annotations.h): each replaces its shape's
  // text, an empty one removes it; all or none are applied. They stay until cleared.
  void SetAnnotations(uint doc, const QByteArray& annotations);
  void ClearAnnotations(uint doc);
  // The document's annotations, in the order of the shapes' ids.
  QByteArray Annotations(uint doc);

 private:
  template <typename Result, typename Answer>
  Result Checked(Answer answer);
  OpenDocument& DocumentOf(uint doc) const;
  OpenDocument& DrawingWindow(uint window) const;
  inprocess::PageState& PageOf(OpenDocument& doc, uint page) const;
  ShapeImpl& ShapeOf(OpenDocument& doc, uint shape) const;
  struct WindowCache {
    uint id = 0;
    OpenDocument* doc = nullptr;
  };
  void ApplyChange(const wire::SelectionChange& change, WindowCache& window);
  void WatchScreenupdatingOwner(bool on);

  Workspace& workspace_;
  QDBusServiceWatcher* screenOffWatcher_;
  DirectServer* direct_ = nullptr;
  QString screenOffPeer_;  // the direct connection that switched screen updating off
  WindowPlaces windowPlaces_;
};

}  // namespace drafton::viewer
