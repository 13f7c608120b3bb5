#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QTemporaryDir>

#include "drafton/viewer/drawing_window.h"
#include "drafton/viewer/main_window.h"
#include "drafton/viewer/page_canvas.h"
#include "drafton/viewer/window_placement.h"
#include "support/viewer_model_support.h"

namespace drafton::viewer {
namespace {

using testing::kViewerDrawing;

TEST(ViewerWidgetsPlacement, PlaceInsideKeepsTheWindowInTheArea) {
  const struct {
    QSize area, wanted;
    int step;
    QRect place;
  } cases[] = {
      {{800, 600}, {300, 200}, 0, {0, 0, 300, 200}},
      {{800, 600}, {300, 200}, 2, {50, 50, 300, 200}},     // cascade steps of 25
      {{800, 600}, {300, 200}, 30, {500, 400, 300, 200}},  // moved back from the edges
      {{800, 600}, {1200, 900}, 3, {0, 0, 800, 600}},      // larger than the area
      {{800, 600}, {1200, 100}, 3, {0, 75, 800, 100}},
      {{0, 0}, {300, 200}, 1, {0, 0, 1, 1}},  // no area yet: still a window
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceInside(c.area, c.wanted, c.step, 25), c.place) << c.step;
  }
}

class ViewerWidgetsPlacing : public ::testing::Test {
 protected:
  ViewerWidgetsPlacing() : window(workspace) { window.resize(900, 650); }

  QRect AreaRect() const {
    return QRect(QPoint(), window.findChild<QMdiArea*>()->viewport()->size());
  }
  QMdiSubWindow* FrameOf(const OpenDocument& doc) const {
    return qobject_cast<QMdiSubWindow*>(window.WindowOf(doc.id)->parentWidget());
  }
  // The page is shown whole: the canvas fits the scroll area's view.
  static bool ShowsPageWhole(DrawingWindow& drawing) {
    const PageCanvas* canvas = drawing.Canvas(drawing.Document().state->ActivePageIndex());
    const QSize view = canvas->parentWidget()->size();  // the scroll area's viewport
    const QSize page = canvas->size();
    return page.width() <= view.width() && page.height() <= view.height() &&
           (page.width() * 10 >= view.width() * 8 || page.height() * 10 >= view.height() * 8);
  }

  // A copy of the test drawing under a name of its own: a file already open is not opened
  // again.
  OpenDocument& OpenCopy() {
    const QString path = folder.filePath(QStringLiteral("drawing%1.drafton.json").arg(++copies));
    EXPECT_TRUE(QFile::copy(QString::fromStdString(kViewerDrawing), path));
    return OpenFile(workspace, path.toStdString());
  }

  QTemporaryDir folder;
  int copies = 0;
  Workspace workspace;
  MainWindow window;
};

// Opened before and after the main window shows, many at once: every drawing window lies
// inside the work area, at most the size that shows its drawing, and shows it whole.
TEST_F(ViewerWidgetsPlacing, NewDrawingWindowsOpenInsideAndFitted) {
  OpenDocument& early = OpenCopy();
  window.show();
  QApplication::processEvents();
  std::vector<OpenDocument*> docs{&early};
  for (int i = 0; i < 11; ++i) docs.push_back(&OpenCopy());
  QApplication::processEvents();
  const QSize natural = window.WindowOf(early.id)->NaturalSize();
  for (const OpenDocument* doc : docs) {
    const QRect frame = FrameOf(*doc)->geometry();
    EXPECT_TRUE(AreaRect().contains(frame)) << frame.x() << "," << frame.y();
    EXPECT_LT(frame.width(), AreaRect().width());
    EXPECT_GE(frame.width(), natural.width());
    EXPECT_TRUE(ShowsPageWhole(*window.WindowOf(doc->id)));
  }
  EXPECT_NE(FrameOf(*docs[0])->pos(), FrameOf(*docs[1])->pos());  // cascaded, not stacked
}

// Tiling gives the windows new sizes, and each drawing is fitted to its new size.
TEST_F(ViewerWidgetsPlacing, TileRefitsEveryDrawing) {
  window.show();
  OpenDocument& first = OpenCopy();
  OpenDocument& second = OpenCopy();
  QApplication::processEvents();
  window.WindowOf(first.id)->ZoomBy(3);
  for (QAction* action : window.findChildren<QAction*>()) {
    if (action->text() == "&Tile Windows") action->trigger();
  }
  QApplication::processEvents();
  for (const OpenDocument* doc : {&first, &second}) {
    EXPECT_TRUE(AreaRect().contains(FrameOf(*doc)->geometry()));
    EXPECT_TRUE(ShowsPageWhole(*window.WindowOf(doc->id)));
  }
}

// A reload, from File > Reload or because the file changed, keeps the tiled layout: the
// drawing's new window takes the old one's place.
TEST_F(ViewerWidgetsPlacing, AReloadKeepsTheWindowsPlace) {
  window.show();
  OpenCopy();
  OpenDocument& second = OpenCopy();
  const std::string path = second.path;
  QApplication::processEvents();
  for (QAction* action : window.findChildren<QAction*>())
    if (action->text() == "&Tile Windows") action->trigger();
  QApplication::processEvents();
  const QRect tiled = FrameOf(second)->geometry();
  window.WindowOf(second.id)->setFocus();
  workspace.Activate(second.id);
  for (QAction* action : window.findChildren<QAction*>())
    if (action->text() == "&Reload") action->trigger();
  QApplication::processEvents();
  OpenDocument* reloaded = workspace.FindByPath(path);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(FrameOf(*reloaded)->geometry(), tiled);
  EXPECT_TRUE(ShowsPageWhole(*window.WindowOf(reloaded->id)));
}

}  // namespace
}  // namespace drafton::viewer
