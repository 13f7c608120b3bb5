#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "drafton/viewer/drawing_window.h"
#include "drafton/viewer/main_window.h"
#include "drafton/viewer/page_canvas.h"
#include "drafton/wire/wire_annotations.h"
#include "support/bus_support.h"
#include "support/viewer_model_support.h"

namespace drafton::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using wire::Annotation;

const QString kDrawing = QString(TW_FIXTURES) + "/drafton/fixtures/viewer.drafton.json";

std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QByteArray Encoded(const std::vector<Annotation>& annotations) {
  const std::string bytes = wire::EncodeAnnotations(annotations);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

class Annotations : public ::testing::Test {
 protected:
  Annotations() : viewer(QStringList{kDrawing}) {}
  void SetUp() override {
    ASSERT_TRUE(viewer.Started());
    QByteArray name;
    const QDBusMessage active = CallViewer("ActiveDocument");
    ASSERT_EQ(active.type(), QDBusMessage::ReplyMessage) << active.errorMessage().toStdString();
    doc = active.arguments().at(0).toUInt();
  }
  uint ShapeId(const char* name) {
    return CallViewer("PageShapeByName", {doc, 0u, QByteArray(name)}).arguments().value(0).toUInt();
  }
  std::vector<Annotation> ReadBack() {
    const QDBusMessage reply = CallViewer("Annotations", {doc});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return wire::DecodeAnnotations(View(reply.arguments().value(0).toByteArray()));
  }

  ViewerProcess viewer;
  uint doc = 0;
};

TEST_F(Annotations, SetThroughTheBusReadBackReplacedAndCleared) {
  const uint resistor = ShapeId("Resistor.2");
  const uint source = ShapeId("DC source.1");
  ASSERT_NE(resistor, source);
  const QDBusMessage set =
      CallViewer("SetAnnotations", {doc, Encoded({{resistor, "1.667 mA"}, {source, "-1.667 mA"}})});
  ASSERT_EQ(set.type(), QDBusMessage::ReplyMessage) << set.errorMessage().toStdString();
  const auto [first, second] = std::minmax(resistor, source);
  const std::string firstText = first == resistor ? "1.667 mA" : "-1.667 mA";
  const std::string secondText = first == resistor ? "-1.667 mA" : "1.667 mA";
  EXPECT_THAT(ReadBack(),
              ElementsAre(Annotation{first, firstText}, Annotation{second, secondText}));

  // A later call replaces a shape's text, and an empty text removes it.
  CallViewer("SetAnnotations", {doc, Encoded({{resistor, "2 mA"}, {source, ""}})});
  EXPECT_THAT(ReadBack(), ElementsAre(Annotation{resistor, "2 mA"}));

  CallViewer("ClearAnnotations", {doc});
  EXPECT_THAT(ReadBack(), IsEmpty());
}

// The readings hold until the drawing changes: a change of its file on disk reloads it in
// the viewer, without them.
TEST(AnnotationsOnReload, AChangedFileComesBackWithoutReadings) {
  QTemporaryDir dir;
  const QString path = dir.filePath("circuit.drafton.json");
  ASSERT_TRUE(QFile::copy(kDrawing, path));
  ViewerProcess viewer(QStringList{path});
  ASSERT_TRUE(viewer.Started());
  const uint doc = CallViewer("ActiveDocument").arguments().value(0).toUInt();
  const uint resistor = CallViewer("PageShapeByName", {doc, 0u, QByteArray("Resistor.2")})
                            .arguments()
                            .value(0)
                            .toUInt();
  CallViewer("SetAnnotations", {doc, Encoded({{resistor, "3.333 V"}})});
  ASSERT_EQ(wire::DecodeAnnotations(
                View(CallViewer("Annotations", {doc}).arguments().value(0).toByteArray()))
                .size(),
            1u);

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("\n");  // the same drawing, a changed file
  file.close();
  uint reloaded = doc;
  const QDeadlineTimer deadline(10'000);
  while (reloaded == doc && !deadline.hasExpired()) {
    QTest::qWait(50);
    reloaded = CallViewer("ActiveDocument").arguments().value(0).toUInt();
  }
  ASSERT_NE(reloaded, doc) << "the viewer did not reload the drawing";
  const QDBusMessage after = CallViewer("Annotations", {reloaded});
  ASSERT_EQ(after.type(), QDBusMessage::ReplyMessage) << after.errorMessage().toStdString();
  EXPECT_THAT(wire::DecodeAnnotations(View(after.arguments().value(0).toByteArray())), IsEmpty());
}

TEST_F(Annotations, BadAnnotationsAreRefusedWholeWithAReason) {
  const uint resistor = ShapeId("Resistor.2");
  CallViewer("SetAnnotations", {doc, Encoded({{resistor, "5 V"}})});
  const std::pair<QByteArray, std::string> cases[] = {
      {Encoded({{resistor, "6 V"}, {99999, "x"}}), "has no shape with the id 99999"},
      {Encoded({{resistor, "6\x1b[2J V"}}), "holds a control character"},
      {Encoded({{resistor, std::string(201, 'x')}}), "is longer than 200 bytes"},
      {QByteArray("\x05\x01", 2), "the annotations cannot be read"},
  };
  for (const auto& [bytes, reason] : cases) {
    SCOPED_TRACE(reason);
    const QDBusMessage reply = CallViewer("SetAnnotations", {doc, bytes});
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_THAT(reply.errorMessage().toStdString(), HasSubstr(reason));
  }
  EXPECT_THAT(ReadBack(), ElementsAre(Annotation{resistor, "5 V"}));
  EXPECT_EQ(CallViewer("SetAnnotations", {777u, Encoded({})}).type(), QDBusMessage::ErrorMessage);
}

}  // namespace
}  // namespace drafton::testing

namespace drafton::viewer {
namespace {

// The label is drawn beside its shape on the canvas, and clearing takes it away again.
TEST(ViewerWidgetsAnnotations, LabelAppearsBesideTheShapeUntilCleared) {
  Workspace workspace;
  MainWindow window(workspace);
  window.show();
  OpenDocument& doc = OpenFile(workspace, testing::kViewerDrawing);
  PageCanvas* canvas = window.WindowOf(doc.id)->Canvas(0);
  const QImage before = canvas->grab().toImage();
  const ShapeImpl& resistor = testing::ShapeNamed(doc, "Resistor.2");
  workspace.Annotate(doc, {{resistor.Id(), "3.333 V"}});
  const QImage annotated = canvas->grab().toImage();
  ASSERT_EQ(annotated.size(), before.size());
  // The pixels that change form a label next to the resistor, which stands near (50, 30).
  const QPoint at = canvas->WidgetPoint({50, 30}).toPoint();
  QRect changed;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (before.pixel(x, y) != annotated.pixel(x, y)) changed |= QRect(x, y, 1, 1);
  EXPECT_GT(changed.width(), 20);
  EXPECT_GT(changed.height(), 8);
  const QPoint reach = canvas->WidgetPoint({75, 45}).toPoint() - at;  // 25 by 15 mm
  EXPECT_LT((changed.center() - at).manhattanLength(), reach.manhattanLength())
      << changed.center().x() << "," << changed.center().y();
  workspace.ClearAnnotations(doc);
  EXPECT_EQ(canvas->grab().toImage(), before);
}

}  // namespace
}  // namespace drafton::viewer

namespace drafton::viewer {
namespace {

// True when nothing is drawn on the outermost pixels of the canvas: no text runs off it.
bool EdgesAreBlank(const QImage& image) {
  const QRgb paper = qRgb(255, 255, 255);
  for (int x = 0; x < image.width(); ++x)
    if (image.pixel(x, 0) != paper || image.pixel(x, image.height() - 1) != paper) return false;
  for (int y = 0; y < image.height(); ++y)
    if (image.pixel(0, y) != paper || image.pixel(image.width() - 1, y) != paper) return false;
  return true;
}

// The page holds its texts and readings whole, at the zoom that opens it, after a fit into a
// small window, and with a long label and a reading on the shapes nearest its edges.
TEST(ViewerWidgetsExtent, TextsAndReadingsLieWithinThePage) {
  Workspace workspace;
  MainWindow window(workspace);
  window.show();
  OpenDocument& doc = OpenFile(workspace, std::string(TW_EXAMPLES) + "/divider.drafton.json");
  PageCanvas* canvas = window.WindowOf(doc.id)->Canvas(0);
  EXPECT_TRUE(EdgesAreBlank(canvas->grab().toImage()));

  std::vector<std::pair<std::uint32_t, std::string>> readings;
  for (const PlacedShape& shape : canvas->Layout().shapes)
    readings.push_back({shape.id, "-1.667 mA, a reading longer than its shape"});
  workspace.Annotate(doc, readings);
  EXPECT_TRUE(EdgesAreBlank(canvas->grab().toImage()));
  for (const QSize area : {QSize(200, 150), QSize(1600, 1200)}) {
    canvas->FitInto(area);
    const QImage fitted = canvas->grab().toImage();
    EXPECT_TRUE(EdgesAreBlank(fitted)) << area.width();
    // The smallest zoom of a fit leaves the readings wider than a small window.
    if (area.width() > 1000) {
      EXPECT_LE(fitted.width(), area.width());
      EXPECT_LE(fitted.height(), area.height());
    }
  }
}

}  // namespace
}  // namespace drafton::viewer
