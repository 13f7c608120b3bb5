#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "drafton/viewer/drawing_window.h"
#include "drafton/viewer/main_window.h"
#include "drafton/viewer/page_canvas.h"
#include "drafton/viewer/shape_data_window.h"
#include "support/viewer_model_support.h"

namespace drafton::viewer {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::kViewerDrawing;
using testing::SelectedNames;

class ViewerWidgets : public ::testing::Test {
 protected:
  ViewerWidgets() : window(workspace) {
    window.show();
    window.activateWindow();
    doc = &OpenFile(workspace, kViewerDrawing);
    canvas = window.WindowOf(doc->id)->Canvas(0);
  }

  QPoint At(Point page) const { return canvas->WidgetPoint(page).toPoint(); }
  void Click(Point page, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(canvas, Qt::LeftButton, modifiers, At(page));
  }

  Workspace workspace;
  MainWindow window;
  OpenDocument* doc = nullptr;
  PageCanvas* canvas = nullptr;
};

TEST_F(ViewerWidgets, ClicksWithAndWithoutModifiersAndOnPaper) {
  Click({50, 30});
  EXPECT_THAT(SelectedNames(*doc), ElementsAre("Resistor.2"));
  Click({25, 40}, Qt::ControlModifier);
  EXPECT_THAT(SelectedNames(*doc), ElementsAre("Resistor.2", "DC source.1"));
  Click({50, 30}, Qt::ShiftModifier);
  EXPECT_THAT(SelectedNames(*doc), ElementsAre("DC source.1"));
  Click({82, 22});  // a member selects its group
  EXPECT_THAT(SelectedNames(*doc), ElementsAre("Group.8"));
  Click({100, 45});
  EXPECT_THAT(SelectedNames(*doc), IsEmpty());
}

TEST_F(ViewerWidgets, RubberBandSelectsTheShapesItEncloses) {
  Click({82, 22});
  QTest::mousePress(canvas, Qt::LeftButton, Qt::ShiftModifier, At({15, 20}));
  QTest::mouseMove(canvas, At({40, 40}));
  QTest::mouseMove(canvas, At({65, 55}));
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ShiftModifier, At({65, 55}));
  EXPECT_THAT(SelectedNames(*doc), ElementsAre("Group.8", "DC source.1", "Resistor.2", "Wire.4"));
}

TEST_F(ViewerWidgets, SelectAllAndEscapeFromTheKeyboard) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  canvas->setFocus();
  QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(SelectedNames(*doc).size(), 8u);
  QTest::keyClick(canvas, Qt::Key_Escape);
  EXPECT_THAT(SelectedNames(*doc), IsEmpty());
}

TEST_F(ViewerWidgets, ActivatingShapeDataMakesTheActiveWindowNoDrawingWindow) {
  workspace.ShowShapeData(true);
  auto* area = window.findChild<QMdiArea*>();
  QMdiSubWindow* shapeData = nullptr;
  for (QMdiSubWindow* frame : area->subWindowList()) {
    if (qobject_cast<ShapeDataWindow*>(frame->widget())) shapeData = frame;
  }
  ASSERT_TRUE(shapeData);
  area->setActiveSubWindow(shapeData);
  EXPECT_EQ(workspace.ActiveWindow(), kShapeDataWindow);
  EXPECT_NE(workspace.WindowType(workspace.ActiveWindow()), kDrawingWindowType);
  EXPECT_EQ(workspace.ActiveDocument(), doc);

  // Closing the drawing's frame closes the document.
  QMdiSubWindow* drawing = nullptr;
  for (QMdiSubWindow* frame : area->subWindowList()) {
    if (qobject_cast<DrawingWindow*>(frame->widget())) drawing = frame;
  }
  ASSERT_TRUE(drawing);
  const ObjectId closed = doc->id;
  drawing->close();
  EXPECT_THAT(workspace.Documents(), IsEmpty());
  EXPECT_EQ(window.WindowOf(closed), nullptr);
}

}  // namespace
}  // namespace drafton::viewer

namespace drafton::viewer {
namespace {

// A wire glued at one end only: its loose end is marked so that it is seen at the zoom that
// shows the whole drawing, and its tooltip says why it matters.
TEST(ViewerWidgetsLooseEnd, IsMarkedVisiblyAndExplainedInItsTooltip) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("loose.drafton.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"drafton": 1, "name": "Loose", "pages": [{"name": "Main", "shapes": [
    {"name": "Resistor.1", "text": "R1 1k", "connections": [[0, 0.5], [1, 0.5]],
     "at": [40, 27], "size": [20, 6]},
    {"name": "Wire.2", "oneD": true, "begin": [40, 30], "end": [200, 150]}],
    "connects": [{"from": "Wire.2", "fromCell": "BeginX", "to": "Resistor.1",
                  "toCell": "Connections.X1"}]}]})");
  file.close();
  Workspace workspace;
  MainWindow window(workspace);
  window.show();
  OpenDocument& doc = OpenFile(workspace, path.toStdString());
  PageCanvas* canvas = window.WindowOf(doc.id)->Canvas(0);
  const PlacedShape* wire = nullptr;
  for (const PlacedShape& shape : canvas->Layout().shapes)
    if (shape.data->name == "Wire.2") wire = &shape;
  ASSERT_NE(wire, nullptr);
  ASSERT_FALSE(wire->endGlued);

  const QImage image = canvas->grab().toImage();
  const QPoint end = canvas->WidgetPoint(wire->end).toPoint();
  int red = 0;
  for (int y = end.y() - 6; y <= end.y() + 6; ++y)
    for (int x = end.x() - 6; x <= end.x() + 6; ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 100 && c.blue() < 100) ++red;
    }
  EXPECT_GE(red, 30) << "zoom " << canvas->Zoom();

  QHelpEvent over(QEvent::ToolTip, end, canvas->mapToGlobal(end));
  QApplication::sendEvent(canvas, &over);
  EXPECT_THAT(QToolTip::text().toStdString(),
              ::testing::HasSubstr("Wire.2: this end is glued to nothing"));
  QToolTip::hideText();
}

}  // namespace
}  // namespace drafton::viewer

namespace drafton::viewer {
namespace {

// True when the segment from a to b passes through the rectangle (sampled finely).
bool Passes(Point a, Point b, const Rect& r) {
  for (int k = 0; k <= 1000; ++k) {
    const double t = k / 1000.0;
    if (r.Contains({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)})) return true;
  }
  return false;
}

// Each text stands where no wire crosses it, where the drawing leaves room: the "IN"
// terminal's text, usually right of it, would lie under its wire.
TEST(ViewerWidgetsTexts, StandClearOfTheWires) {
  Workspace workspace;
  MainWindow window(workspace);
  window.show();
  OpenDocument& doc = OpenFile(workspace, std::string(TW_EXAMPLES) + "/junctions.drafton.json");
  const PageCanvas* canvas = window.WindowOf(doc.id)->Canvas(0);
  const auto& shapes = canvas->Layout().shapes;
  int texts = 0;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    if (shapes[i].data->text.empty()) continue;
    ++texts;
    const Rect area = canvas->TextArea(i);
    for (const PlacedShape& wire : shapes) {
      if (!wire.data->oneD || wire.id == shapes[i].id) continue;
      EXPECT_FALSE(Passes(wire.begin, wire.end, area))
          << shapes[i].data->name << " under " << wire.data->name;
    }
  }
  EXPECT_GE(texts, 7);
}

}  // namespace
}  // namespace drafton::viewer
