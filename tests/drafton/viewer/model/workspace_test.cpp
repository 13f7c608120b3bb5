#include "drafton/viewer/model/workspace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "drafton/native/drawing_reader.h"
#include "drafton/viewer/bus_server.h"
#include "drafton/wire/wire_format.h"
#include "support/scratch_dir.h"
#include "support/viewer_model_support.h"

namespace drafton::viewer {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::kViewerDrawing;
using testing::SelectedNames;
using testing::ShapeNamed;

// Records what the widgets would be told, as readable lines.
class RecordingObserver : public WorkspaceObserver {
 public:
  void DocumentOpened(OpenDocument& doc) override { events.push_back("opened " + doc.Name()); }
  void DocumentClosing(OpenDocument& doc) override { events.push_back("closing " + doc.Name()); }
  void SelectionChanged(OpenDocument& doc) override {
    events.push_back("selection " + std::to_string(SelectedNames(doc).size()));
  }
  void ActivePageChanged(OpenDocument& doc) override {
    events.push_back("page " + std::to_string(doc.state->ActivePageIndex()));
  }
  void ActiveWindowChanged(ObjectId window) override {
    events.push_back("window " + std::to_string(window));
  }
  void AnnotationsChanged(OpenDocument& doc) override {
    events.push_back("annotations " + std::to_string(doc.annotations.size()));
  }
  std::vector<std::string> events;
};

DrawingData Named(const std::string& name) {
  DrawingData drawing = ReadDrawingFile(kViewerDrawing);
  drawing.name = name;
  return drawing;
}

class ModelWorkspace : public ::testing::Test {
 protected:
  ModelWorkspace() { workspace.AddObserver(&observer); }
  Workspace workspace;
  RecordingObserver observer;
};

TEST_F(ModelWorkspace, DocumentsKeepOpeningOrderAndTheLastOpenedIsActive) {
  OpenDocument& a = workspace.Open(Named("A"), "/a");
  OpenDocument& b = workspace.Open(Named("B"), "/b");
  EXPECT_NE(a.id, b.id);
  EXPECT_EQ(workspace.Documents().front()->Name(), "A");
  EXPECT_EQ(workspace.ActiveWindow(), b.id);
  EXPECT_EQ(workspace.ActiveDocument(), &b);

  // The same path again activates the open document rather than opening a copy.
  EXPECT_EQ(&workspace.Open(Named("A again"), "/a"), &a);
  EXPECT_EQ(workspace.Documents().size(), 2u);
  EXPECT_EQ(workspace.ActiveWindow(), a.id);

  const ObjectId closedId = a.id;
  workspace.Close(a.id);
  EXPECT_EQ(workspace.FindDocument(closedId), nullptr);
  EXPECT_EQ(workspace.ActiveWindow(), b.id);
  EXPECT_THAT(observer.events, ElementsAre("opened A", "window 2", "opened B", "window 3",
                                           "window 2", "closing A", "window 3"));
}

TEST_F(ModelWorkspace, ShapeDataWindowIsNotADrawingWindowAndKeepsTheDrawingActive) {
  OpenDocument& doc = workspace.Open(Named("A"), "");
  workspace.Activate(kShapeDataWindow);  // hidden: ignored
  EXPECT_EQ(workspace.ActiveWindow(), doc.id);

  workspace.ShowShapeData(true);
  workspace.Activate(kShapeDataWindow);
  EXPECT_EQ(workspace.ActiveWindow(), kShapeDataWindow);
  EXPECT_NE(workspace.WindowType(kShapeDataWindow), kDrawingWindowType);
  EXPECT_EQ(workspace.WindowType(doc.id), kDrawingWindowType);
  EXPECT_EQ(workspace.ActiveDocument(), &doc);

  workspace.ShowShapeData(false);
  EXPECT_EQ(workspace.ActiveWindow(), doc.id);

  workspace.ShowShapeData(true);
  workspace.Activate(kShapeDataWindow);
  workspace.Close(doc.id);
  EXPECT_EQ(workspace.ActiveWindow(), kShapeDataWindow);
  EXPECT_EQ(workspace.ActiveDocument(), nullptr);
}

TEST_F(ModelWorkspace, SelectionChangesWaitForScreenUpdatingAndThenShowOnce) {
  OpenDocument& doc = workspace.Open(Named("A"), "");
  observer.events.clear();
  workspace.Select(doc, ShapeNamed(doc, "Wire.4"), true);
  workspace.SetScreenupdating(false);
  workspace.Select(doc, ShapeNamed(doc, "Resistor.2"), true);
  workspace.Select(doc, ShapeNamed(doc, "Wire.4"), false);
  workspace.DeselectAll(doc);
  workspace.Select(doc, ShapeNamed(doc, "Ground.3"), true);
  // The model changes at once; only what is shown waits.
  EXPECT_THAT(SelectedNames(doc), ElementsAre("Ground.3"));
  EXPECT_THAT(observer.events, ElementsAre("selection 1"));
  workspace.SetScreenupdating(true);
  EXPECT_THAT(observer.events, ElementsAre("selection 1", "selection 1"));
  workspace.SetScreenupdating(true);
  EXPECT_EQ(observer.events.size(), 2u);
}

TEST_F(ModelWorkspace, AnotherPageEmptiesTheSelection) {
  OpenDocument& doc = workspace.Open(Named("A"), "");
  workspace.ReplaceSelection(doc, {&ShapeNamed(doc, "Wire.4"), &ShapeNamed(doc, "Resistor.2")});
  EXPECT_THAT(SelectedNames(doc), ElementsAre("Wire.4", "Resistor.2"));
  observer.events.clear();
  workspace.SetActivePage(doc, 1);
  EXPECT_THAT(SelectedNames(doc), IsEmpty());
  EXPECT_THAT(observer.events, ElementsAre("page 1", "selection 0"));
  workspace.SetActivePage(doc, 7);  // no such page: nothing happens
  EXPECT_EQ(doc.state->ActivePageIndex(), 1u);
}

TEST_F(ModelWorkspace, UnreadableFileThrowsAndOpensNothing) {
  EXPECT_THROW(OpenFile(workspace, std::string(TW_FIXTURES) + "/bus/fixtures/missing.json"),
               DrawingError);
  EXPECT_THAT(workspace.Documents(), IsEmpty());
  EXPECT_EQ(workspace.ActiveWindow(), kNoWindow);
}

// Readings hold until the drawing changes: its reload, or its close, takes them away.
TEST(WorkspaceReload, ReloadAndCloseClearTheAnnotations) {
  Workspace workspace;
  RecordingObserver observer;
  workspace.AddObserver(&observer);
  OpenDocument& first = OpenFile(workspace, kViewerDrawing);
  const std::uint32_t resistor = ShapeNamed(first, "Resistor.2").Id();
  workspace.Annotate(first, {{resistor, "3.333 V"}});
  observer.events.clear();

  OpenDocument& reloaded = ReloadFile(workspace, first);
  EXPECT_THAT(reloaded.annotations, IsEmpty());
  ASSERT_FALSE(observer.events.empty());
  EXPECT_EQ(observer.events.front(), "annotations 0");  // before the old window goes

  workspace.Annotate(reloaded, {{resistor, "5 V"}});
  observer.events.clear();
  workspace.Close(reloaded.id);
  EXPECT_THAT(observer.events, ElementsAre("annotations 0", "closing Viewer sample", "window 0"));
}

}  // namespace
}  // namespace drafton::viewer

namespace drafton::viewer {
namespace {

// A large batch of selection changes from the bus is shown once at its end, not after
// every change; a small one change by change, as before.
TEST_F(ModelWorkspace, ALargeBusBatchIsShownOnceAtItsEnd) {
  OpenDocument& doc = workspace.Open(Named("A"), "/a");
  BusServer server(workspace);
  const std::uint32_t shape = doc.state->ActivePage().topLevel.front()->Id();
  const auto send = [&](std::size_t count) {
    std::vector<wire::SelectionChange> changes;
    for (std::size_t k = 0; k < count; ++k)
      changes.push_back({wire::ChangeKind::kSelect, doc.id, doc.id, shape, k % 2 ? 1 : 2});
    const std::string bytes = wire::EncodeChanges(changes);
    server.ChangeSelection(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  };
  observer.events.clear();
  send(3);
  EXPECT_THAT(observer.events, ElementsAre("selection 1", "selection 0", "selection 1"));
  observer.events.clear();
  send(10001);
  EXPECT_THAT(observer.events, ElementsAre("selection 1"));
  EXPECT_TRUE(workspace.Screenupdating());
}

std::string DrawioWith(const std::string& cells) {
  return R"(<mxfile><diagram name="P"><mxGraphModel><root><mxCell id="0"/><mxCell id="1" parent="0"/>)" +
         cells + "</root></mxGraphModel></diagram></mxfile>";
}

std::string Resistor(const std::string& id, int x) {
  return "<mxCell id=\"" + id +
         "\" style=\"shape=mxgraph.electrical.resistors.resistor_1;\" vertex=\"1\" parent=\"1\">"
         "<mxGeometry x=\"" +
         std::to_string(x) + "\" y=\"0\" width=\"100\" height=\"20\" as=\"geometry\"/></mxCell>";
}

// A drawing saved again in draw.io renumbers its shapes; the selection follows the cells.
TEST(WorkspaceReload, KeepsTheSelectionByCellIdAndRefusesABrokenFile) {
  tw::testing::ScratchDir dir("reload");
  const auto path = dir.path() / "circuit.drawio";
  std::ofstream(path) << DrawioWith(Resistor("a", 0) + Resistor("b", 200));
  Workspace workspace;
  OpenDocument& first = OpenFile(workspace, path.string());
  workspace.ReplaceSelection(first, {&ShapeNamed(first, "Resistor.2")});  // cell "b"

  std::ofstream(path) << DrawioWith(Resistor("new", 400) + Resistor("a", 0) + Resistor("b", 200));
  OpenDocument& second = ReloadFile(workspace, first);
  EXPECT_THAT(SelectedNames(second), ElementsAre("Resistor.3"));
  ASSERT_EQ(workspace.Documents().size(), 1u);

  std::ofstream(path) << "<mxfile><diagram name=\"P\">";
  EXPECT_THROW(ReloadFile(workspace, second), DrawingError);
  ASSERT_EQ(workspace.Documents().size(), 1u);
  EXPECT_THAT(SelectedNames(*workspace.Documents()[0]), ElementsAre("Resistor.3"));
}

}  // namespace
}  // namespace drafton::viewer
