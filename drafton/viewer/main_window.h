#pragma once

#include <QMainWindow>
#include <QRect>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QFileSystemWatcher;

#include "drafton/viewer/model/workspace.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;

// The viewer's main window: a drawing window per document and the Shape Data window in
// one work area, with File > Open and Close, Edit > Select All and Deselect All, and View.
namespace drafton::viewer {

class DrawingWindow;
class ShapeDataWindow;

class MainWindow : public QMainWindow, public WorkspaceObserver {
  Q_OBJECT

 public:
  explicit MainWindow(Workspace& workspace, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Opens drawing files; a file that cannot be read is reported in a message box.
  void OpenFiles(const QStringList& paths);
  DrawingWindow* WindowOf(ObjectId doc) const;
  // The document's drawing window, frame and all, in screen coordinates; nothing where the
  // desktop keeps window places to itself (Wayland) or the window is not shown.
  std::optional<QRect> FrameOnScreen(ObjectId doc) const;
  // Brings the viewer to the front of the desktop.
  void Raise();

  void DocumentOpened(OpenDocument& doc) override;
  void DocumentClosing(OpenDocument& doc) override;
  void SelectionChanged(OpenDocument& doc) override;
  void AnnotationsChanged(OpenDocument& doc) override;
  void ActivePageChanged(OpenDocument& doc) override;
  void ActiveWindowChanged(ObjectId window) override;
  void ShapeDataShownChanged(bool shown) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QFileSystemWatcher* watcher_ = nullptr;  // reloads a drawing saved by its editor
  void CreateMenus();
  void ChooseFiles();
  void CloseActive();
  void ReloadActive();
  void Reload(const std::string& path);
  // Puts the document's window where another was (a reload's new window).
  void TakePlace(ObjectId doc, const QRect& place, bool maximized);
  void SelectAll();
  void DeselectAll();
  void ZoomActive(double factor);
  // Sizes a new drawing window to its drawing, inside the work area, and fits the drawing.
  // `step` is the window's place in the cascade.
  void PlaceDrawingWindow(QMdiSubWindow* frame, int step);
  void TileAndFit();
  void UpdateStatus();
  ObjectId IdOf(QMdiSubWindow* window) const;

  Workspace& workspace_;
  QMdiArea* area_;
  std::map<ObjectId, QMdiSubWindow*> windows_;
  QMdiSubWindow* shapeDataFrame_;
  ShapeDataWindow* shapeData_;
  QAction* shapeDataAction_ = nullptr;
  QLabel* status_;
  bool statusPending_ = false;
  // Opened before the work area had its size, with their cascade steps.
  std::vector<std::pair<QMdiSubWindow*, int>> unplaced_;
};

}  // namespace drafton::viewer
