#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "drafton/native/drawing_reader.h"
#include "support/run_fixture.h"
#include "support/scratch_dir.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using testing::ShownMessage;
using testing::TestRun;

class PrepareRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.Open("driver/fixtures/circuit.drafton.json");
    run_.ctx.options.outputPath = (dir_ / "out.net").string();
  }

  ShownMessage OnlyMessage() {
    EXPECT_EQ(run_.messages.shown.size(), 1u);
    return run_.messages.shown.empty() ? ShownMessage{} : run_.messages.shown.front();
  }

  testing::ScratchDir scratch_{"prepare"};
  const fs::path& dir_ = scratch_.path();
  TestRun run_;
};

struct CheckCase {
  const char* name;
  // Spoils one freshly opened run. The folder is passed in so that the lambdas need no capture.
  std::function<void(TestRun&, const fs::path&)> arrange;
  // For the two file checks the detail is left out here, as the path is known only once arrange
  // has run.
  ShownMessage expected;
};

TEST_F(PrepareRunTest, EachFailedCheckShowsItsMessageAndSavesNothing) {
  constexpr auto kInformation = MessageStyle::kInformation;
  constexpr auto kStop = MessageStyle::kStop;
  const ShownMessage a{"Output file path is not valid", {}, kInformation, "Tracewright"};
  const ShownMessage b{"Header file not found", {}, kInformation, "Tracewright"};
  const ShownMessage c{"You must have a drawing open.", {}, kStop, "Error"};
  const ShownMessage d{"The active Drafton window must be a drawing window.", {}, kStop, "Error"};
  const ShownMessage e{
      "You should select a valid circuit diagram first.", {}, kInformation, "Tracewright"};
  const CheckCase cases[] = {
      {"empty output path", [](TestRun& r, auto&) { r.ctx.options.outputPath = ""; }, a},
      {"output path is a folder",
       [](TestRun& r, const fs::path& dir) { r.ctx.options.outputPath = dir.string(); }, a},
      {"output probe comes before the drawing checks",
       [](TestRun& r, const fs::path& dir) {
         r.ctx.options.outputPath = (dir / "missing" / "out.net").string();
         r.app->CloseAll();
       },
       a},
      {"header of blanks", [](TestRun& r, auto&) { r.ctx.options.headerPath = "   "; }, b},
      {"header is a folder",
       [](TestRun& r, const fs::path& dir) { r.ctx.options.headerPath = dir.string(); }, b},
      {"no document, nothing selected",
       [](TestRun& r, auto&) {
         r.app->SelectTopLevel({});
         r.app->CloseAll();
       },
       c},
      {"not a drawing window", [](TestRun& r, auto&) { r.app->SetActiveWindowType(2); }, d},
      {"nothing selected", [](TestRun& r, auto&) { r.app->SelectTopLevel({}); }, e},
      {"one shape without members",
       [](TestRun& r, auto&) { r.app->SelectTopLevel({"Resistor.1"}); }, e},
  };
  for (const auto& check : cases) {
    SCOPED_TRACE(check.name);
    TestRun run;
    run.Open("driver/fixtures/circuit.drafton.json");
    run.ctx.options.outputPath = (dir_ / "out.net").string();
    check.arrange(run, dir_);
    // The file checks name the path they tried, quoted so that blanks show.
    ShownMessage expected = check.expected;
    const bool outputCheck = expected == a;
    if (outputCheck) expected.detail = "\"" + run.ctx.options.outputPath + "\"";
    // A folder that is not there is named after the path.
    if (outputCheck && run.ctx.options.outputPath.find("/missing/") != std::string::npos)
      *expected.detail += "\nThis folder does not exist:\n\"" + (dir_ / "missing").string() + "\"";
    if (expected == b) expected.detail = "\"" + run.ctx.options.headerPath + "\"";
    const StageOutcome stop = PrepareRun(run.ctx);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->kind, StopKind::kFailedCheck);
    EXPECT_EQ(stop->message, expected);
    EXPECT_TRUE(run.messages.shown.empty()) << "the driver shows it, not the check";
    EXPECT_TRUE(run.settings.writes.empty());
  }
}

TEST_F(PrepareRunTest, PlainSelectionIsUsedAndSettingsAreSavedInOrder) {
  run_.ctx.options.headerPath = "";
  run_.ctx.options.unnamedPrefix = "N";
  run_.ctx.options.checkErrors = ErrorChecking::kOff;
  run_.Run(PrepareRun);
  ASSERT_TRUE(run_.GoesOn());
  EXPECT_TRUE(run_.messages.shown.empty());
  EXPECT_EQ(run_.ctx.state.shapeCount, 2);
  EXPECT_FALSE(run_.ctx.state.shapeListIsGroup);
  EXPECT_EQ(run_.ctx.state.shapeList->Item(2)->Name(), "Wire.2");
  EXPECT_EQ(run_.progress.range, (std::pair<float, float>{0.0f, 2.0f}));
  EXPECT_EQ(run_.settings.writes, (std::vector<std::string>{"Netlist", "Template", "NodePrefix",
                                                            "ErrorChecking", "Libraries"}));
  EXPECT_EQ(run_.settings.Get("Paths", "Netlist"), run_.ctx.options.outputPath);
  EXPECT_EQ(run_.settings.Get("Paths", "NodePrefix"), "N");
  EXPECT_EQ(run_.settings.Get("Paths", "ErrorChecking"), "0");
}

TEST_F(PrepareRunTest, OneSelectedGroupStandsForItsMembers) {
  ASSERT_TRUE(run_.app->SelectTopLevel({"Sheet.4"}));
  run_.Run(PrepareRun);
  ASSERT_TRUE(run_.GoesOn());
  EXPECT_TRUE(run_.ctx.state.shapeListIsGroup);
  ASSERT_EQ(run_.ctx.state.shapeCount, 3);
  EXPECT_EQ(run_.ctx.state.shapeList->Item(1)->Name(), "Resistor.5");
  EXPECT_EQ(run_.ctx.state.shapeList->Item(3)->Name(), "Wire.7");
  EXPECT_EQ(run_.progress.range, (std::pair<float, float>{0.0f, 3.0f}));
}

// The netlist's title names the drawing the run converts: of two open drawings, the active
// one, whose name is read with the document check.
TEST_F(PrepareRunTest, KeepsTheActiveDocumentsNameForTheTitle) {
  run_.Run(PrepareRun);
  ASSERT_TRUE(run_.GoesOn());
  EXPECT_EQ(run_.ctx.state.documentName, "Checks");

  auto second =
      drafton::ReadDrawingFile(std::string(TW_FIXTURES) + "/driver/fixtures/circuit.drafton.json");
  second.name = "Second drawing";
  run_.app->Open(std::move(second));
  run_.app->SelectAllTopLevel();
  run_.Run(PrepareRun);
  ASSERT_TRUE(run_.GoesOn());
  EXPECT_EQ(run_.ctx.state.documentName, "Second drawing");
}

TEST_F(PrepareRunTest, OutputProbeKeepsAnExistingNetlistAndLeavesNoNewFile) {
  const auto existing = dir_ / "out.net";
  std::ofstream(existing) << "previous netlist\r\n";
  run_.app->SelectTopLevel({});  // the run stops at a later check
  run_.Run(PrepareRun);
  EXPECT_FALSE(run_.GoesOn());
  std::stringstream content;
  content << std::ifstream(existing).rdbuf();
  EXPECT_EQ(content.str(), "previous netlist\r\n");

  const auto fresh = dir_ / "fresh.net";
  run_.ctx.options.outputPath = fresh.string();
  run_.Run(PrepareRun);
  EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(PrepareRunTest, EveryRunStartsFromEmptyCollections) {
  auto node = std::make_unique<Node>();
  node->shapeName = "Wire.1";
  run_.ctx.model.nodes.Add("Wire.1", std::move(node));
  run_.ctx.model.nodeMaps.Add(NodeMapKey(1), std::make_unique<NodeMap>());
  run_.app->SelectTopLevel({});
  run_.Run(PrepareRun);  // fails at the selection check, after emptying
  EXPECT_EQ(run_.ctx.model.nodes.Count(), 0u);
  EXPECT_EQ(run_.ctx.model.nodeMaps.Count(), 0u);
}

// A Drafton that has gone away: every call fails.
class DeadApplication : public host::Application {
 public:
  std::shared_ptr<host::Documents> GetDocuments() const override { throw Gone(); }
  std::shared_ptr<host::Window> ActiveWindow() const override { throw Gone(); }
  std::shared_ptr<host::Page> ActivePage() const override { throw Gone(); }
  std::shared_ptr<host::Document> ActiveDocument() const override { throw Gone(); }
  void SetScreenupdating(bool) override { throw Gone(); }

 private:
  // Returns the exception instead of throwing it, so that each override has its own throw and
  // needs no return value.
  static host::HostError Gone() { return host::HostError("Drafton is not running"); }
};

// A document whose name cannot be read; the rest is the inner host's.
class NamelessDocument : public host::Document {
 public:
  std::string Name() const override { throw host::HostError("the document has no name"); }
};

class NamelessDocumentHost : public host::Application {
 public:
  explicit NamelessDocumentHost(std::shared_ptr<host::Application> inner)
      : inner_(std::move(inner)) {}
  std::shared_ptr<host::Documents> GetDocuments() const override { return inner_->GetDocuments(); }
  std::shared_ptr<host::Window> ActiveWindow() const override { return inner_->ActiveWindow(); }
  std::shared_ptr<host::Page> ActivePage() const override { return inner_->ActivePage(); }
  std::shared_ptr<host::Document> ActiveDocument() const override {
    return std::make_shared<NamelessDocument>();
  }
  void SetScreenupdating(bool on) override { inner_->SetScreenupdating(on); }

 private:
  std::shared_ptr<host::Application> inner_;
};

// Before any stage runs, so that a netlist already written stays as it was.
TEST_F(PrepareRunTest, FailingHostIsReportedAndStopsTheRun) {
  const struct {
    const char* name;
    std::shared_ptr<host::Application> host;
    const char* detail;
  } cases[] = {
      {"every call fails", std::make_shared<DeadApplication>(), "Drafton is not running"},
      {"the document cannot be named", std::make_shared<NamelessDocumentHost>(run_.app),
       "the document has no name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_.ctx.hostApp = c.host;
    const StageOutcome stop = PrepareRun(run_.ctx);
    ASSERT_TRUE(stop);
    EXPECT_EQ(*stop, (RunStop{StopKind::kHostFailure,
                              ShownMessage{"Drafton did not answer as expected.", c.detail,
                                           MessageStyle::kStop, "Error"}}));
    EXPECT_TRUE(run_.settings.writes.empty());
  }
}

}  // namespace
}  // namespace tw
