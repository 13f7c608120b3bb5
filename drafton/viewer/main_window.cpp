#include "drafton/viewer/main_window.h"

#include <QFileSystemWatcher>

#include <algorithm>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include "drafton/native/drawing_reader.h"
#include "drafton/viewer/drawing_window.h"
#include "drafton/viewer/shape_data_window.h"
#include "drafton/viewer/window_placement.h"

namespace drafton::viewer {
namespace {

// Zooming out uses the inverse, 0.8, so one step in and one step out cancel.
constexpr double kZoomStep = 1.25;
constexpr int kShapeDataWidth = 300;

}  // namespace

MainWindow::MainWindow(Workspace& workspace, QWidget* parent)
    : QMainWindow(parent),
      workspace_(workspace),
      area_(new QMdiArea),
      shapeData_(new ShapeDataWindow(workspace)),
      status_(new QLabel) {
  setWindowTitle(tr("Drafton"));
  area_->setBackground(QColor(200, 200, 205));
  setCentralWidget(area_);
  shapeDataFrame_ = area_->addSubWindow(shapeData_);
  // The filter catches the frame's close event, so that closing hides Shape Data through the
  // workspace.
  shapeDataFrame_->installEventFilter(this);
  shapeDataFrame_->hide();
  statusBar()->addWidget(status_, 1);
  CreateMenus();
  connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    // Nothing active means the viewer lost the focus; its active window stays.
    if (window) workspace_.Activate(IdOf(window));
  });
  // Registering tells nothing about documents that are already open, so the loop below opens their
  // windows by hand.
  workspace_.AddObserver(this);
  for (const auto& doc : workspace_.Documents()) DocumentOpened(*doc);
  resize(1000, 700);
  UpdateStatus();
}

// Without this the workspace would go on calling a destroyed window. It also means the workspace
// has to outlive this object.
MainWindow::~MainWindow() { workspace_.RemoveObserver(this); }

void MainWindow::CreateMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Open..."), QKeySequence::Open, this, &MainWindow::ChooseFiles);
  file->addAction(tr("&Reload"), QKeySequence::Refresh, this, &MainWindow::ReloadActive);
  file->addAction(tr("&Close"), QKeySequence::Close, this, &MainWindow::CloseActive);
  file->addSeparator();
  file->addAction(tr("&Quit"), QKeySequence::Quit, qApp, &QApplication::closeAllWindows);

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  edit->addAction(tr("Select &All"), QKeySequence::SelectAll, this, &MainWindow::SelectAll);
  edit->addAction(tr("&Deselect All"), QKeySequence(Qt::Key_Escape), this,
                  &MainWindow::DeselectAll);

  QMenu* view = menuBar()->addMenu(tr("&View"));
  shapeDataAction_ = view->addAction(tr("&Shape Data"), QKeySequence(Qt::Key_F4), this,
                                     [this](bool on) { workspace_.ShowShapeData(on); });
  shapeDataAction_->setCheckable(true);
  view->addSeparator();
  view->addAction(tr("Zoom &In"), QKeySequence::ZoomIn, this, [this] { ZoomActive(kZoomStep); });
  view->addAction(tr("Zoom &Out"), QKeySequence::ZoomOut, this,
                  [this] { ZoomActive(1 / kZoomStep); });
  view->addAction(tr("&Fit to Window"), QKeySequence(Qt::CTRL | Qt::Key_0), this,
                  [this] { ZoomActive(0); });
  view->addSeparator();
  view->addAction(tr("&Tile Windows"), this, &MainWindow::TileAndFit);
  view->addAction(tr("&Cascade Windows"), area_, &QMdiArea::cascadeSubWindows);
}

void MainWindow::OpenFiles(const QStringList& paths) {
  for (const QString& path : paths) {
    // The try sits inside the loop, so one unreadable file gets its warning and the rest still
    // open.
    try {
      OpenFile(workspace_, path.toStdString());
    } catch (const DrawingError& error) {
      QMessageBox::warning(this, tr("Drafton"), QString::fromStdString(error.what()));
    }
  }
}

void MainWindow::ChooseFiles() {
  const QStringList paths = QFileDialog::getOpenFileNames(
      this, tr("Open Drawing"), QString(),
      tr("Drawings (*.drafton.json *.drawio *.drawio.svg *.drawio.png *.xml);;All files (*)"));
  OpenFiles(paths);
}

void MainWindow::ReloadActive() {
  if (OpenDocument* doc = workspace_.ActiveDocument()) Reload(doc->path);
}

void MainWindow::Reload(const std::string& path) {
  OpenDocument* doc = workspace_.FindByPath(path);
  if (!doc) return;
  // The drawing comes back in a window of its own, which takes the old one's place, so that
  // a tiled or arranged layout stays as it was.
  std::optional<QRect> place;
  bool maximized = false;
  if (const auto it = windows_.find(doc->id); it != windows_.end()) {
    place = it->second->geometry();
    maximized = it->second->isMaximized();
  }
  try {
    const OpenDocument& opened = ReloadFile(workspace_, *doc);
    if (place) TakePlace(opened.id, *place, maximized);
  } catch (const DrawingError& error) {
    status_->setText(QString::fromStdString(error.what()));
  }
}

void MainWindow::TakePlace(ObjectId doc, const QRect& place, bool maximized) {
  const auto it = windows_.find(doc);
  if (it == windows_.end()) return;
  QMdiSubWindow* frame = it->second;
  std::erase_if(unplaced_, [frame](const auto& waiting) { return waiting.first == frame; });
  if (maximized) {
    frame->showMaximized();
  } else {
    frame->setGeometry(place);
  }
  static_cast<DrawingWindow*>(frame->widget())->FitPages();
}

void MainWindow::CloseActive() {
  if (OpenDocument* doc = workspace_.ActiveDocument()) workspace_.Close(doc->id);
}

void MainWindow::SelectAll() {
  OpenDocument* doc = workspace_.ActiveDocument();
  if (!doc) return;
  // Only top-level shapes of the active page are taken; members of a group are not selected one by
  // one.
  const auto& shapes = doc->state->ActivePage().topLevel;
  workspace_.ReplaceSelection(*doc, {shapes.begin(), shapes.end()});
}

void MainWindow::DeselectAll() {
  if (OpenDocument* doc = workspace_.ActiveDocument()) workspace_.DeselectAll(*doc);
}

void MainWindow::ZoomActive(double factor) {
  OpenDocument* doc = workspace_.ActiveDocument();
  DrawingWindow* window = doc ? WindowOf(doc->id) : nullptr;
  if (!window) return;
  if (factor == 0) {
    window->FitPages();
  } else {
    window->ZoomBy(factor);
  }
}

DrawingWindow* MainWindow::WindowOf(ObjectId doc) const {
  const auto it = windows_.find(doc);
  return it == windows_.end() ? nullptr : static_cast<DrawingWindow*>(it->second->widget());
}

std::optional<QRect> MainWindow::FrameOnScreen(ObjectId doc) const {
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return std::nullopt;
  const auto it = windows_.find(doc);
  if (it == windows_.end() || !it->second->isVisible()) return std::nullopt;
  const QMdiSubWindow* frame = it->second;
  // The part of the frame that the work area shows, when it is scrolled or partly outside.
  const QRect shown = frame->geometry().intersected(area_->viewport()->rect());
  if (shown.isEmpty()) return std::nullopt;
  return QRect(area_->viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

ObjectId MainWindow::IdOf(QMdiSubWindow* window) const {
  if (window == shapeDataFrame_) return kShapeDataWindow;
  for (const auto& [id, frame] : windows_) {
    if (frame == window) return id;
  }
  // Also the answer for a frame that DocumentClosing has already taken out of windows_.
  return kNoWindow;
}

void MainWindow::Raise() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void MainWindow::DocumentOpened(OpenDocument& doc) {
  auto* window = new DrawingWindow(workspace_, doc);
  QMdiSubWindow* frame = area_->addSubWindow(window);
  // The area would otherwise have the frame delete itself on closing, while DocumentClosing is
  // what disposes of it.
  frame->setAttribute(Qt::WA_DeleteOnClose, false);
  frame->installEventFilter(this);
  // Entered before the frame is shown: showing can activate it, and IdOf must then find its
  // document.
  windows_[doc.id] = frame;
  if (!watcher_) {
    watcher_ = new QFileSystemWatcher(this);
    // Editors save by replacing the file, which ends the watch: it is set again each time.
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& changed) {
      const std::string path = changed.toStdString();
      // The path is copied, as the signal's argument is gone when the timer fires. Using this as
      // the context cancels the reload if the window is destroyed first.
      QTimer::singleShot(200, this, [this, path] { Reload(path); });
    });
  }
  if (!doc.path.empty()) watcher_->addPath(QString::fromStdString(doc.path));
  // Counts the frames already there: the first window gets step 0, the second 1. After a close the
  // number is used again.
  const int step = static_cast<int>(windows_.size()) - 1;
  if (isVisible()) {
    PlaceDrawingWindow(frame, step);
  } else {
    // The area has no final size yet, so showEvent places the frame later with the step it has
    // now.
    unplaced_.emplace_back(frame, step);
  }
  frame->show();
  UpdateStatus();
}

void MainWindow::PlaceDrawingWindow(QMdiSubWindow* frame, int step) {
  auto* window = static_cast<DrawingWindow*>(frame->widget());
  const QStyle* style = frame->style();
  const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
  const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
  // The frame adds a border on both sides, and the title bar and one border in height. With a
  // border of 4 and a title of 24, that is 8 pixels more in width and 28 in height.
  const QSize wanted = window->NaturalSize() + QSize(2 * border, title + border);
  frame->setGeometry(PlaceInside(area_->viewport()->size(), wanted, step, title));
  // Comes after the geometry is set, since the zoom is worked out from the window's new size.
  window->FitPages();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The work area has its size now.
  const auto frames = std::exchange(unplaced_, {});
  for (const auto& [frame, step] : frames) PlaceDrawingWindow(frame, step);
}

void MainWindow::TileAndFit() {
  area_->tileSubWindows();
  for (const auto& [id, frame] : windows_) {
    // Tiling resizes the frames but leaves the zoom alone, so the pages are fitted again. Hidden
    // frames are passed over.
    if (auto* window = static_cast<DrawingWindow*>(frame->widget()); frame->isVisible())
      window->FitPages();
  }
}

void MainWindow::DocumentClosing(OpenDocument& doc) {
  const auto it = windows_.find(doc.id);
  if (it == windows_.end()) return;
  QMdiSubWindow* frame = it->second;
  // Erased before the frame is hidden, so an activation or selection notice during the removal no
  // longer finds it.
  windows_.erase(it);
  // A frame still waiting for its place must leave the list too, or showEvent would use a deleted
  // frame.
  std::erase_if(unplaced_, [frame](const auto& entry) { return entry.first == frame; });
  // The frame may be closing right now, so it goes at the next turn of the event loop;
  // hidden, it no longer paints the document that is going away.
  frame->removeEventFilter(this);
  frame->hide();
  area_->removeSubWindow(frame);
  frame->deleteLater();
  UpdateStatus();
}

void MainWindow::SelectionChanged(OpenDocument& doc) {
  if (DrawingWindow* window = WindowOf(doc.id)) window->SelectionChanged();
  // Shape Data follows the active document, so a change in another one does not concern it.
  if (&doc == workspace_.ActiveDocument()) shapeData_->Refresh();
  UpdateStatus();
}

void MainWindow::AnnotationsChanged(OpenDocument& doc) {
  if (DrawingWindow* window = WindowOf(doc.id)) window->AnnotationsChanged();
}

void MainWindow::ActivePageChanged(OpenDocument& doc) {
  if (DrawingWindow* window = WindowOf(doc.id)) window->ShowActivePage();
}

void MainWindow::ActiveWindowChanged(ObjectId window) {
  QMdiSubWindow* frame = window == kShapeDataWindow ? shapeDataFrame_ : nullptr;
  if (const auto it = windows_.find(window); it != windows_.end()) frame = it->second;
  // When the user activated the frame, it is current already and the loop ends here; when the
  // workspace did, the area is made to follow.
  if (frame && area_->currentSubWindow() != frame) area_->setActiveSubWindow(frame);
  shapeData_->Refresh();
  UpdateStatus();
}

void MainWindow::ShapeDataShownChanged(bool shown) {
  // The menu entry reacts to being triggered, which setChecked does not do, so this does not call
  // the workspace again.
  shapeDataAction_->setChecked(shown);
  if (shown) {
    // It opens along the right edge, beside the drawings rather than over them.
    const QSize area = area_->size();
    // In an area 1000 wide the frame starts at 700 and is 300 wide; in one only 250 wide it starts
    // at 0 and takes all of it.
    shapeDataFrame_->setGeometry(std::max(0, area.width() - kShapeDataWidth), 0,
                                 std::min(kShapeDataWidth, area.width()), area.height());
    shapeDataFrame_->show();
  } else {
    shapeDataFrame_->hide();
  }
}

// Closing a window's frame closes its document (or hides Shape Data) through the
// workspace, which then removes the frame.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close) return QMainWindow::eventFilter(watched, event);
  auto* frame = qobject_cast<QMdiSubWindow*>(watched);
  const ObjectId id = frame ? IdOf(frame) : kNoWindow;
  if (id == kNoWindow) return QMainWindow::eventFilter(watched, event);
  // The event is refused and swallowed, so the frame does not close by itself. DocumentClosing or
  // ShapeDataShownChanged then takes it away, and the workspace and the screen stay in step.
  event->ignore();
  if (id == kShapeDataWindow) {
    workspace_.ShowShapeData(false);
  } else {
    workspace_.Close(id);
  }
  return true;
}

void MainWindow::UpdateStatus() {
  // Any number of changes within one turn of the event loop lead to a single update, which reads
  // the state as it is when the timer fires.
  if (statusPending_) return;
  statusPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the early return below; otherwise the status line would never change again
    // once no document was open.
    statusPending_ = false;
    const OpenDocument* doc = workspace_.ActiveDocument();
    if (!doc) {
      status_->setText(tr("No drawing is open. Open one with File > Open."));
      return;
    }
    const auto& page = doc->state->ActivePage();
    status_->setText(
        tr("%1, page %2: %3 of %4 shapes selected")
            .arg(QString::fromStdString(doc->Name()), QString::fromStdString(page.data->name))
            .arg(doc->state->selection.Snapshot().size())
            .arg(page.topLevel.size()));
  });
}

}  // namespace drafton::viewer
