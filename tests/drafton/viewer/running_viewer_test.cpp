#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "bus_window_place.h"
#include "drafton/wire/wire_format.h"
#include "driver/draftonreg.h"
#include "support/bus_support.h"
#include "support/run_fixture.h"
#include "support/shape_records.h"

namespace drafton::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using tw::host::SelectAction;
using tw::host::Window;
using tw::testing::TestRun;

const QString kViewerDrawing = QString(TW_FIXTURES) + "/drafton/fixtures/viewer.drafton.json";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Selects every top-level shape of the active page when nothing is selected, as the
// command line does.
void SelectAllIfNothingIs(tw::host::Application& app) {
  const auto window = app.ActiveWindow();
  if (window->Selection()->Count() > 0) return;
  const auto shapes = app.ActivePage()->Shapes();
  app.SetScreenupdating(false);
  for (int i = 1; i <= shapes->Count(); ++i)
    window->Select(*shapes->Item(i), SelectAction::kSelect);
  app.SetScreenupdating(true);
}

std::vector<std::string> SelectedNames(tw::host::Application& app) {
  const auto selection = app.ActiveWindow()->Selection();
  std::vector<std::string> names;
  for (int i = 1; i <= selection->Count(); ++i) names.push_back(selection->Item(i)->Name());
  return names;
}

uint OpenInViewer(const QString& path) {
  const QDBusMessage reply = CallViewer("OpenFile", {path});
  if (reply.type() != QDBusMessage::ReplyMessage)
    throw std::runtime_error("OpenFile failed: " + reply.errorMessage().toStdString());
  return reply.arguments().at(0).toUInt();
}

class RunningViewer : public ::testing::Test {
 protected:
  RunningViewer() : viewer(QStringList{kViewerDrawing}) {}

  void SetUp() override {
    ASSERT_TRUE(viewer.Started());
    ASSERT_TRUE(output.isValid());
  }

  std::string OutputPath(const char* name) const {
    return QDir(output.path()).filePath(name).toStdString();
  }

  ViewerProcess viewer;
  QTemporaryDir output;
};

TEST_F(RunningViewer, AttachesToTheRunningViewerWithoutStartingAnother) {
  TestRun run;
  tw::HostRegistry registry;
  registry.Register(tw::kDraftonProgId, remote::MakeBusHostProvider());
  EXPECT_EQ(tw::AttachHost(run.ctx, registry), tw::HostAttachment::kHeld);
  ASSERT_TRUE(run.ctx.hostApp);
  EXPECT_EQ(NameOwnerPid(), viewer.Pid()) << "the name still belongs to the viewer we started";
  EXPECT_EQ(run.ctx.hostApp->GetDocuments()->Count(), 1);
  EXPECT_EQ(run.ctx.hostApp->ActiveDocument()->Name(), "Viewer sample");
}

// The dialogs program learns where the drawing window is, to open beside it.
TEST_F(RunningViewer, TellsWhereTheActiveDrawingWindowIsOnTheScreen) {
  TestRun run;
  tw::HostRegistry registry;
  registry.Register(tw::kDraftonProgId, remote::MakeBusHostProvider());
  ASSERT_EQ(tw::AttachHost(run.ctx, registry), tw::HostAttachment::kHeld);
  BusWindowPlace place;
  place.Attach(run.ctx);
  const auto frame = place.ActiveDrawingWindow();
  ASSERT_TRUE(frame);
  EXPECT_GT(frame->width(), 100);
  EXPECT_GT(frame->height(), 100);

  const QDBusMessage unknown = CallViewer("WindowGeometry", {777u});
  EXPECT_EQ(unknown.type(), QDBusMessage::ErrorMessage);
  EXPECT_THAT(unknown.errorMessage().toStdString(), HasSubstr("no window with the id 777"));
}

TEST_F(RunningViewer, ExampleNetlistsAreTheSameThroughTheBusAsInProcess) {
  std::vector<std::filesystem::path> examples;
  for (const auto& entry : std::filesystem::directory_iterator(TW_EXAMPLES)) {
    if (entry.path().string().ends_with(".drafton.json")) examples.push_back(entry.path());
  }
  std::sort(examples.begin(), examples.end());
  ASSERT_GE(examples.size(), 5u);
  for (const auto& example : examples) {
    SCOPED_TRACE(example.filename().string());
    TestRun local;
    local.app = OpenDrawingFile(example.string());
    if (local.app->SelectedNames().empty()) local.app->SelectAllTopLevel();
    local.ctx.hostApp = local.app;
    local.ctx.options.outputPath = OutputPath("local.net");
    const tw::StageOutcome localStop = tw::GenerateNetlist(local.ctx);

    const uint doc = OpenInViewer(QString::fromStdString(example.string()));
    TestRun bus;
    bus.ctx.hostApp = RunningHost();
    ASSERT_TRUE(bus.ctx.hostApp);
    SelectAllIfNothingIs(*bus.ctx.hostApp);
    bus.ctx.options.outputPath = OutputPath("bus.net");
    tw::GenerateNetlist(bus.ctx);

    EXPECT_EQ(localStop, std::nullopt);
    EXPECT_EQ(bus.messages.shown, local.messages.shown);
    const std::string netlist = ReadFile(local.ctx.options.outputPath);
    EXPECT_THAT(netlist, HasSubstr("** Netlist from Drafton Diagram"));
    EXPECT_EQ(ReadFile(bus.ctx.options.outputPath), netlist);
    CallViewer("CloseDocument", {doc});
  }
}

TEST_F(RunningViewer, EndPassLeavesTheUngluedShapesHighlightedInTheViewer) {
  TestRun run;
  run.ctx.hostApp = RunningHost();
  SelectAllIfNothingIs(*run.ctx.hostApp);
  ASSERT_EQ(SelectedNames(*run.ctx.hostApp).size(), 8u);
  run.ctx.options.outputPath = OutputPath("viewer.net");
  tw::GenerateNetlist(run.ctx);

  ASSERT_EQ(run.messages.shown.size(), 1u);
  EXPECT_THAT(run.messages.shown[0].prompt, HasSubstr("not glued correctly"));
  // Asked afresh, through a new attachment: the viewer itself holds the highlight.
  EXPECT_THAT(SelectedNames(*RunningHost()), ElementsAre("Resistor.7", "Group.8"));
}

TEST_F(RunningViewer, FailuresReachTheCallerAsHostErrorsWithTheViewersText) {
  const auto app = RunningHost();
  const auto shapes = app->ActivePage()->Shapes();
  const auto resistor = shapes->ItemByName("resistor.2");  // letter case ignored
  EXPECT_EQ(resistor->Name(), "Resistor.2");
  EXPECT_EQ(resistor->Cells("Prop.Note")->ResultStr(""), "ten");
  EXPECT_THAT(HostErrorOf([&] { resistor->Cells("Prop.Note")->Result(""); }),
              HasSubstr("holds the text \"ten\", which is not a number"));
  EXPECT_THAT(HostErrorOf([&] { resistor->Cells("Prop.Nope"); }),
              HasSubstr("the shape \"Resistor.2\" has no cell \"Prop.Nope\""));
  EXPECT_THAT(HostErrorOf([&] { shapes->ItemByName("Terminal.9"); }),
              HasSubstr("no shape named \"Terminal.9\" on page \"Main\""));
  EXPECT_THAT(HostErrorOf([&] { shapes->Item(9); }), HasSubstr("item 9 is out of range"));

  // A change sent without waiting fails at the next call that waits, and only there.
  const auto window = app->ActiveWindow();
  app->SetScreenupdating(false);
  window->Select(*resistor, static_cast<SelectAction>(7));  // as a foreign client may
  app->SetScreenupdating(true);
  EXPECT_THAT(HostErrorOf([&] { window->Selection(); }), HasSubstr("selection action 7"));
  EXPECT_EQ(HostErrorOf([&] { window->Selection(); }), "(no error)");
}

TEST_F(RunningViewer, PageShapesGiveTheirMembersAndReadsOfThemMatchTheDrawing) {
  const auto shapes = RunningHost()->ActivePage()->Shapes();
  ASSERT_EQ(shapes->Count(), 8);
  std::vector<std::string> members;
  for (int i = 1; i <= shapes->Count(); ++i) {
    const auto inner = shapes->Item(i)->Shapes();
    for (int m = 1; m <= inner->Count(); ++m) members.push_back(inner->Item(m)->Name());
  }
  EXPECT_THAT(members, ElementsAre("Terminal.9", "Junction.10"));
  // A shape known from the index fetches the rest when asked.
  const auto wire = shapes->Item(4);
  EXPECT_EQ(wire->Name(), "Wire.4");
  EXPECT_EQ(wire->Text(), "IN");
  EXPECT_TRUE(wire->OneD());
  EXPECT_EQ(wire->ConnectsCount(), 2);
  const auto glue = shapes->ItemByName("Resistor.2")->FromConnects();
  ASSERT_EQ(glue->Count(), 2);
  EXPECT_EQ(glue->Item(2)->FromSheet()->Name(), "Wire.5");
  EXPECT_EQ(glue->Item(2)->ToCell()->Name(), "Connections.X2");
  EXPECT_DOUBLE_EQ(glue->Item(2)->ToCell()->Result(""), 20);
}

// However a shape is reached, its place is the same, and no two shapes share one.
TEST_F(RunningViewer, PlacesNameTheSameShapeWhicheverWayItIsReached) {
  const auto app = RunningHost();
  const auto shapes = app->ActivePage()->Shapes();
  std::map<std::string, tw::host::Place> places;
  for (int i = 1; i <= shapes->Count(); ++i) {
    const auto shape = shapes->Item(i);
    places.emplace(shape->Name(), shape->PlaceOf());
    const auto members = shape->Shapes();
    for (int m = 1; m <= members->Count(); ++m)
      places.emplace(members->Item(m)->Name(), members->Item(m)->PlaceOf());
  }
  ASSERT_EQ(places.size(), 10u);
  std::set<tw::host::Place> distinct;
  for (const auto& [name, place] : places) {
    EXPECT_NE(place, tw::host::kNoPlace) << name;
    distinct.insert(place);
  }
  EXPECT_EQ(distinct.size(), places.size());

  SelectAllIfNothingIs(*app);
  const auto selection = app->ActiveWindow()->Selection();
  for (int i = 1; i <= selection->Count(); ++i)
    EXPECT_EQ(selection->Item(i)->PlaceOf(), places.at(selection->Item(i)->Name()));
  const auto glue = shapes->ItemByName("resistor.2")->FromConnects();
  EXPECT_EQ(glue->Item(1)->FromSheet()->PlaceOf(), places.at("Wire.4"));
  EXPECT_EQ(shapes->ItemByName("Resistor.2")->PlaceOf(), places.at("Resistor.2"));
}

// A selection's connections give its own shapes as the glued ones, and stay readable once
// the selection and its shapes are dropped.
TEST_F(RunningViewer, ConnectionsOfASelectionGiveItsShapesAndOutliveIt) {
  const auto app = RunningHost();
  SelectAllIfNothingIs(*app);
  std::shared_ptr<tw::host::Connection> connection;
  {
    const auto selection = app->ActiveWindow()->Selection();
    std::shared_ptr<tw::host::Shape> wire;
    for (int i = 1; i <= selection->Count(); ++i) {
      const auto shape = selection->Item(i);
      if (shape->Name() == "Resistor.2") connection = shape->FromConnects()->Item(1);
      if (shape->Name() == "Wire.4") wire = shape;
    }
    ASSERT_TRUE(connection && wire);
    EXPECT_EQ(connection->FromSheet().get(), wire.get());
  }
  const auto glued = connection->FromSheet();
  EXPECT_EQ(glued->Name(), "Wire.4");
  EXPECT_EQ(glued->Text(), "IN");
  EXPECT_EQ(glued->FromConnects()->Count(), 0);
  // The target's cell is read from its record, and what the record cannot answer is asked.
  const auto cell = connection->ToCell();
  EXPECT_EQ(cell->Name(), "Connections.X1");
  EXPECT_DOUBLE_EQ(cell->Result(""), 0);
  EXPECT_EQ(cell->ResultStr(""), "0");
  EXPECT_THAT(HostErrorOf([&] { cell->ResultStr("mm"); }), HasSubstr("the unit \"mm\""));
}

// The records of a selection and of a group's members come from the answers the viewer
// sent: they hold what the shapes, connections and cells answer one call (and, for a text
// that is not a number, one bus call) at a time, and are the in-process host's records of
// the same drawing.
TEST_F(RunningViewer, RecordsHoldWhatTheItemsAnswer) {
  const std::string path = std::string(TW_FIXTURES) + "/drafton/fixtures/records.drafton.json";
  OpenInViewer(QString::fromStdString(path));
  const auto app = RunningHost();
  SelectAllIfNothingIs(*app);
  const auto selection = app->ActiveWindow()->Selection();
  ASSERT_EQ(selection->Count(), 7);
  const auto local = OpenDrawingFile(path);
  local->SelectAllTopLevel();
  const auto localSelection = local->ActiveWindow()->Selection();
  const auto cells = tw::testing::TestCells();
  const struct {
    const char* name;
    std::shared_ptr<tw::host::ShapeList> bus;
    std::shared_ptr<tw::host::ShapeList> inProcess;
    int first;
    int count;
  } cases[] = {
      {"the selection", selection, localSelection, 1, 7},
      {"past its end", selection, localSelection, 5, 4},
      {"the group's members", selection->Item(7)->Shapes(), localSelection->Item(7)->Shapes(), 1,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto records = tw::testing::HostRecords(*c.bus, c.first, c.count, cells);
    EXPECT_EQ(records, tw::testing::ItemRecords(*c.bus, c.first, c.count, cells));
    EXPECT_EQ(records, tw::testing::HostRecords(*c.inProcess, c.first, c.count, cells));
  }
}

// A page finds its top-level shapes among the records of the latest selection, but a
// selected group member is still no top-level shape.
TEST_F(RunningViewer, APageFindsOnlyItsTopLevelShapesAmongTheSelected) {
  const auto app = RunningHost();
  const auto window = app->ActiveWindow();
  const auto group = app->ActivePage()->Shapes()->ItemByName("Group.8");
  window->DeSelectAll();
  window->Select(*group->Shapes()->Item(1), SelectAction::kSelect);
  window->Select(*app->ActivePage()->Shapes()->ItemByName("Wire.4"), SelectAction::kSelect);
  ASSERT_THAT(SelectedNames(*app), ElementsAre("Terminal.9", "Wire.4"));
  const auto shapes = app->ActivePage()->Shapes();
  EXPECT_EQ(shapes->ItemByName("Wire.4")->Text(), "IN");
  EXPECT_THAT(HostErrorOf([&] { shapes->ItemByName("Terminal.9"); }),
              HasSubstr("no shape named \"Terminal.9\" on page \"Main\""));
}

// Shapes found among the selection's records need no call, so a viewer that has gone since
// is reported by the next call that waits: as gone, not as some shape's fault.
TEST_F(RunningViewer, AViewerGoneAfterTheSelectionCameIsReportedAsGone) {
  const auto app = RunningHost();
  SelectAllIfNothingIs(*app);
  const auto window = app->ActiveWindow();
  const auto selection = window->Selection();  // as a run holds it
  ASSERT_EQ(selection->Count(), 8);
  const auto shapes = app->ActivePage()->Shapes();
  ::kill(static_cast<pid_t>(viewer.Pid()), SIGTERM);
  ASSERT_TRUE(WaitForName(false));
  const auto wire = shapes->ItemByName("Wire.4");
  ASSERT_TRUE(wire);
  app->SetScreenupdating(false);
  window->Select(*wire, SelectAction::kDeselect);
  app->SetScreenupdating(true);
  EXPECT_THAT(HostErrorOf([&] { window->Selection(); }), HasSubstr("Drafton is no longer running"));
}

TEST_F(RunningViewer, BadCallsGetErrorRepliesAndTheViewerCarriesOn) {
  const uint doc = OpenInViewer(kViewerDrawing);
  const QByteArray resistorName("Resistor.2");
  const uint resistor =
      CallViewer("PageShapeByName", {doc, 0u, resistorName}).arguments().value(0).toUInt();
  const auto secondPage = wire::DecodeEntries(
      View(CallViewer("PageShapes", {doc, 1u}).arguments().value(0).toByteArray()));
  ASSERT_EQ(secondPage.size(), 1u);
  const auto changes = [](const wire::SelectionChange& change) {
    const std::string bytes = wire::EncodeChanges({change});
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
  };
  const struct {
    const char* method;
    QList<QVariant> args;
    const char* error;
  } cases[] = {
      {"DocumentAt", {0}, "item 0 is out of range (the list has 1 item)"},
      {"DocumentAt", {2}, "item 2 is out of range"},
      {"WindowType", {999u}, "no window with the id 999 is open"},
      {"Selection", {1u}, "no window with the id 1 is open"},  // Shape Data is not shown
      {"SelectionFile", {1u}, "no window with the id 1 is open"},
      {"PageShapes", {999u, 0u}, "no document with the id 999 is open"},
      {"PageShapes", {doc, 5u}, "has no page with the index 5 (it has 2 pages)"},
      {"PageShapeByName", {doc, 0u, QByteArray("Junction.10")}, "no shape named \"Junction.10\""},
      {"ShapeRecord", {doc, 99999u}, "has no shape with the id 99999"},
      {"Members", {doc, 99999u}, "has no shape with the id 99999"},
      {"Cell", {doc, resistor, QByteArray("Prop.Nope")}, "has no cell \"Prop.Nope\""},
      {"CellResult", {doc, resistor, QByteArray("Prop.Note"), QByteArray()}, "not a number"},
      {"CellResultStr",
       {doc, resistor, QByteArray("Prop.Note"), QByteArray("mm")},
       "the unit \"mm\" is not supported"},
      {"ChangeSelection", {QByteArray("junk")}, "the selection changes cannot be read"},
      {"ChangeSelection",
       {changes({wire::ChangeKind::kSelect, doc, doc, resistor, 5})},
       "the selection action 5 is not supported"},
      {"ChangeSelection",
       {changes({wire::ChangeKind::kSelect, doc, doc, secondPage[0].id, 2})},
       "is not on the page \"Main\" shown in this window"},
      {"ChangeSelection",
       {changes({wire::ChangeKind::kSelect, doc, 999u, 0u, 2})},
       "of another document is not in the document"},
      {"ChangeSelection",
       {changes({wire::ChangeKind::kDeselectAll, 999u})},
       "no window with the id 999"},
      {"OpenFile", {QString("/nonexistent/x.drafton.json")}, "cannot open"},
      {"CloseDocument", {999u}, "no document with the id 999 is open"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    const QDBusMessage reply = CallViewer(c.method, c.args);
    ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName(), bus::kErrorName);
    EXPECT_THAT(reply.errorMessage().toStdString(), HasSubstr(c.error));
  }
  // Arguments of the wrong type are refused by the bus layer, just as clearly.
  const QDBusMessage wrongType = CallViewer("DocumentAt", {QString("one")});
  EXPECT_EQ(wrongType.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(CallViewer("DocumentCount").arguments().value(0).toInt(), 1);
}

TEST_F(RunningViewer, StartingItAgainOpensTheFileInTheRunningViewer) {
  const auto [opened, openedErrors] = RunDrafton({QString(TW_EXAMPLES) + "/divider.drafton.json"});
  EXPECT_EQ(opened, 0) << openedErrors.toStdString();
  EXPECT_EQ(CallViewer("DocumentCount").arguments().value(0).toInt(), 2);
  EXPECT_EQ(RunningHost()->ActiveDocument()->Name(), "Divider");
  EXPECT_EQ(NameOwnerPid(), viewer.Pid());

  const auto [failed, errors] = RunDrafton({"/nonexistent/x.drafton.json"});
  EXPECT_EQ(failed, 1);
  EXPECT_THAT(errors.toStdString(), HasSubstr("cannot open"));
  EXPECT_EQ(CallViewer("DocumentCount").arguments().value(0).toInt(), 2);
}

}  // namespace
}  // namespace drafton::testing

namespace drafton::testing {
namespace {

QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Hostile requests get short, quick error replies: an oversized batch, a FIFO to open, a
// huge name. Long runs of changes through the bus host still arrive, split under the cap.
TEST_F(RunningViewer, RequestsAreBoundedAndTheViewerStaysResponsive) {
  const uint doc = OpenInViewer(kViewerDrawing);
  const std::vector<wire::SelectionChange> tooMany(wire::kMaxChangesPerBatch + 1,
                                                   {wire::ChangeKind::kDeselectAll, doc});
  const QDBusMessage refused = CallViewer("ChangeSelection", {Bytes(wire::EncodeChanges(tooMany))});
  ASSERT_EQ(refused.type(), QDBusMessage::ErrorMessage);
  EXPECT_THAT(refused.errorMessage().toStdString(), HasSubstr("more than the 100000 one request"));

  const QString fifo = QDir(output.path()).filePath("drawing.pipe");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const QDBusMessage fifoReply = CallViewer("OpenFile", {fifo});
  ASSERT_EQ(fifoReply.type(), QDBusMessage::ErrorMessage);
  EXPECT_THAT(fifoReply.errorMessage().toStdString(), HasSubstr("a FIFO, not a regular file"));

  const QDBusMessage nameReply = CallViewer("PageShapeByName", {doc, 0u, QByteArray(1 << 20, 'n')});
  ASSERT_EQ(nameReply.type(), QDBusMessage::ErrorMessage);
  EXPECT_LT(nameReply.errorMessage().size(), 300)
      << nameReply.errorMessage().left(300).toStdString();

  const auto app = RunningHost();
  const auto window = app->ActiveWindow();
  const auto shapes = app->ActivePage()->Shapes();
  const auto first = shapes->Item(1);
  app->SetScreenupdating(false);
  window->DeSelectAll();
  for (std::size_t k = 0; k < 2 * wire::kMaxChangesPerBatch + 1; ++k)
    window->Select(*first, k % 2 == 0 ? SelectAction::kSelect : SelectAction::kDeselect);
  app->SetScreenupdating(true);
  EXPECT_THAT(SelectedNames(*app), ElementsAre(first->Name()));
}

// The dialogs learn the drawing's file through the bus, so a run refuses to write its
// netlist over the drawing.
TEST_F(RunningViewer, TheDrawingsPathComesThroughTheBusAndIsNeverTheOutput) {
  const std::string copy = OutputPath("copy.drafton.json");
  std::filesystem::copy_file(kViewerDrawing.toStdString(), copy);
  const uint doc = OpenInViewer(QString::fromStdString(copy));
  EXPECT_EQ(CallViewer("DocumentPath", {doc}).arguments().value(0).toByteArray().toStdString(),
            copy);
  TestRun run;
  run.ctx.hostApp = RunningHost();
  EXPECT_EQ(run.ctx.hostApp->ActiveDocument()->FullName(), copy);
  EXPECT_EQ(run.ctx.hostApp->GetDocuments()->Item(2)->FullName(), copy);
  EXPECT_EQ(run.ctx.hostApp->GetDocuments()->Item(1)->FullName(), kViewerDrawing.toStdString());
  SelectAllIfNothingIs(*run.ctx.hostApp);
  run.ctx.options.outputPath = copy;
  const std::string before = ReadFile(copy);
  const tw::StageOutcome stop = tw::GenerateNetlist(run.ctx);
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(stop->kind, tw::StopKind::kFailedCheck);
  ASSERT_FALSE(run.messages.shown.empty());
  EXPECT_EQ(run.messages.shown.back().prompt,
            "The output file would replace the drawing it is made from:");
  EXPECT_EQ(run.messages.shown.back().detail, copy + "\n" + copy);
  EXPECT_EQ(ReadFile(copy), before);
}

}  // namespace
}  // namespace drafton::testing
