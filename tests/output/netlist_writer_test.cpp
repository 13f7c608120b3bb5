#include "output/netlist_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "support/scratch_dir.h"
#include "support/test_files.h"

namespace tw {
namespace {
namespace fs = std::filesystem;

using testing::FolderEntries;
using testing::ReadFile;
using testing::WriteFile;

// Holds a fixed date and time, so run_ has to supply that same moment. The header text follows the
// blank line, then one more line end, then the records; with no header the file is therefore
// kTitle, "\r\n" and the records.
const std::string kTitle =
    "** Netlist from Drafton Diagram <Divider> 3/14/2024 9:05:00 AM **\r\n\r\n";
// The name R_R1 is filled up to 14 columns, then come the node names of terminals 1 and 2 and the
// value.
const std::string kRecord = "R_R1          A 0 1k\r\n";

class WriteNetlistStage : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.ctx.state.documentName = "Divider";
    run_.ctx.options.outputPath = (folder_ / "out.net").string();
    AddResistor();
  }

  void AddResistor() {
    auto& model = run_.ctx.model;
    for (const auto& [number, name] : {std::pair{1, "A"}, std::pair{2, "0"}}) {
      auto map = std::make_unique<NodeMap>();
      map->internalNodeNum = number;
      map->netlistName = name;
      model.nodeMaps.Add(NodeMapKey(number), std::move(map));
    }
    auto resistor = std::make_unique<Component>();
    resistor->shapeName = "Resistor.1";
    resistor->shapeDesignation = "R1";
    resistor->shapeValue = "1k";
    resistor->terminals = {1, 2};
    model.components.Add("Resistor.1", std::move(resistor));
  }

  std::string Output() const { return ReadFile(run_.ctx.options.outputPath); }

  testing::ScratchDir scratch_{"writer"};
  const fs::path& folder_ = scratch_.path();
  testing::TestRun run_;
};

TEST_F(WriteNetlistStage, NamesTheDocumentAndReplacesTheOldFileWhole) {
  WriteFile(run_.ctx.options.outputPath, std::string(500, 'x'));
  fs::permissions(run_.ctx.options.outputPath, fs::perms::owner_read | fs::perms::owner_write);
  run_.Write();
  EXPECT_EQ(Output(), kTitle + "\r\n" + kRecord);
  EXPECT_TRUE(run_.GoesOn());
  EXPECT_TRUE(run_.messages.shown.empty());
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"out.net"});
  EXPECT_EQ(fs::status(run_.ctx.options.outputPath).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(WriteNetlistStage, CopiesTheHeaderFile) {
  WriteFile(folder_ / "head.cir", "* lf\n.include x\n");
  run_.ctx.options.headerPath = (folder_ / "head.cir").string();
  run_.Write();
  EXPECT_EQ(Output(), kTitle + "* lf\n.include x\n\r\n" + kRecord);
}

TEST_F(WriteNetlistStage, HeaderThatCannotBeHadIsEmptyWithoutAMessage) {
  WriteFile(folder_ / "empty.cir", "");
  WriteFile(run_.ctx.options.outputPath, "old netlist\r\n");
  const std::vector<std::string> headers = {
      "",
      (folder_ / "empty.cir").string(),
      (folder_ / "missing.cir").string(),
      folder_.string(),
      run_.ctx.options.outputPath,
      (folder_ / "." / "out.net").string(),
  };
  for (const auto& header : headers) {
    run_.ctx.options.headerPath = header;
    run_.Write();
    EXPECT_EQ(Output(), kTitle + "\r\n" + kRecord) << "header: " << header;
    // The next round reads the netlist just written as its "old" file.
  }
  EXPECT_TRUE(run_.messages.shown.empty());
  EXPECT_TRUE(run_.GoesOn());
}

TEST_F(WriteNetlistStage, FailureToWriteStopsTheRunAndLeavesNoFile) {
  const fs::path folderAsOutput = folder_ / "taken";
  fs::create_directories(folderAsOutput);
  WriteFile(folderAsOutput / "keep.txt", "kept");
  const std::vector<fs::path> outputs = {folder_ / "no-such-folder" / "out.net", folderAsOutput};
  for (const auto& output : outputs) {
    run_.messages.shown.clear();
    run_.ctx.options.outputPath = output.string();
    run_.Write();
    ASSERT_EQ(run_.messages.shown.size(), 1u) << output;
    const auto& shown = run_.messages.shown[0];
    const std::string start = output.string() + ": ";
    const std::string detail = shown.detail.value_or("");
    EXPECT_EQ(shown.prompt, "The netlist could not be written.");
    EXPECT_EQ(detail.substr(0, start.size()), start);
    EXPECT_GT(detail.size(), start.size()) << "the reason is missing";
    EXPECT_EQ(shown.style, MessageStyle::kStop);
    EXPECT_EQ(shown.title, "Error");
    ASSERT_FALSE(run_.GoesOn());
    EXPECT_EQ(run_.stop->kind, StopKind::kWriteFailure);
  }
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"taken"});
  EXPECT_EQ(FolderEntries(folderAsOutput), std::vector<std::string>{"keep.txt"});
}

// Nothing but grounds (or nothing at all) to write: error checking asks first, Cancel
// keeps the previous netlist, OK writes title and header alone; unchecked, no question.
TEST_F(WriteNetlistStage, AsksBeforeANetlistWithoutElementRecords) {
  const testing::ShownMessage question{
      "There is no element to write: the netlist would hold only its title and header.\n\n"
      "Hit OK to continue or hit Cancel to stop.",
      {},
      MessageStyle::kOkCancel,
      "Tracewright"};
  struct Case {
    ErrorChecking checking;
    Answer answer;
    std::vector<testing::ShownMessage> shown;
    std::string output;
  };
  const Case cases[] = {
      {ErrorChecking::kOn, Answer::kCancel, {question}, "previous\r\n"},
      {ErrorChecking::kOn, Answer::kOk, {question}, kTitle + "\r\n"},
      {ErrorChecking::kOff, Answer::kCancel, {}, kTitle + "\r\n"},
  };
  for (const bool withGround : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << "ground " << withGround << " checking " << NumberOf(c.checking) << " answer "
                   << static_cast<int>(c.answer));
      run_.ctx.model.Clear();
      if (withGround) {
        auto ground = std::make_unique<Component>();
        ground->shapeName = "Ground.2";
        ground->terminals = {1};
        run_.ctx.model.components.Add("Ground.2", std::move(ground));
      }
      WriteFile(run_.ctx.options.outputPath, "previous\r\n");
      run_.messages.shown.clear();
      run_.messages.answers = {c.answer};
      run_.ctx.options.checkErrors = c.checking;

      run_.Write();

      EXPECT_EQ(run_.messages.shown, c.shown);
      const bool goesOn = c.answer == Answer::kOk || !IsOn(c.checking);
      EXPECT_EQ(run_.stop, goesOn ? std::nullopt : StageOutcome(Cancelled()));
      EXPECT_EQ(Output(), c.output);
    }
  }
}

}  // namespace
}  // namespace tw
