#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "extract/collect_shapes.h"
#include "extract/resolve_model.h"
#include "extract/resolve_nodes.h"
#include "support/run_fixture.h"

namespace tw {
namespace {

using testing::ShownMessage;

ShownMessage NotGlued(const std::string& shape) {
  return {"The highlighted shapes are not glued correctly.", shape, MessageStyle::kStop, "Error"};
}

struct HighlightCase {
  std::string member;  // the short's member that is missing from Nodes
  std::vector<std::string> selected;
};

// Junction.1 is selected but a wire glued to it is not: the wire alone is highlighted.
TEST(ResolveHighlight, MissingMemberAloneIsSelected) {
  const std::vector<HighlightCase> cases = {
      {"Wire.1", {"Wire.1"}},  // top level
      {"wire.1", {"Wire.1"}},  // names ignore letter case
      {"Wire.3", {"Wire.3"}},  // inside a group inside a group
      {"Wire.9", {}},          // nowhere: nothing selected, nothing more said
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    testing::TestRun run;
    run.Open("extract/fixtures/resolve_highlight.drafton.json");
    testing::ModelBuilder(run.ctx.model).Short("Junction.1", {c.member});

    run.Resolve();

    EXPECT_FALSE(run.GoesOn());
    EXPECT_EQ(run.messages.shown, std::vector<ShownMessage>{NotGlued(c.member)});
    EXPECT_EQ(run.app->SelectedNames(), c.selected);
  }
}

// The drawing itself: the junction and the resistor are selected, the wires are not, and
// the first wire glued to the junction lies inside a group.
TEST(ResolveHighlight, JunctionSelectedWithoutItsWires) {
  testing::TestRun run;
  run.Open("extract/fixtures/resolve_highlight.drafton.json");
  run.ctx.options.outputPath = ::testing::TempDir() + "resolve_highlight.net";
  run.Run(PrepareRun);
  run.Collect();
  ASSERT_TRUE(run.GoesOn());
  ASSERT_TRUE(run.messages.shown.empty());

  run.Resolve();

  EXPECT_FALSE(run.GoesOn());
  EXPECT_EQ(run.messages.shown, std::vector<ShownMessage>{NotGlued("Wire.3")});
  EXPECT_EQ(run.app->SelectedNames(), std::vector<std::string>{"Wire.3"});
}

// A host that fails every call.
class FailingApplication : public host::Application {
 public:
  std::shared_ptr<host::Documents> GetDocuments() const override { throw host::HostError("gone"); }
  std::shared_ptr<host::Window> ActiveWindow() const override { throw host::HostError("gone"); }
  std::shared_ptr<host::Page> ActivePage() const override { throw host::HostError("gone"); }
  std::shared_ptr<host::Document> ActiveDocument() const override { throw host::HostError("gone"); }
  void SetScreenupdating(bool) override { throw host::HostError("gone"); }
};

TEST(ResolveHighlight, FailingHostDuringTheHighlightChangesNothingMore) {
  testing::TestRun run;
  run.ctx.hostApp = std::make_shared<FailingApplication>();
  testing::ModelBuilder(run.ctx.model).Short("Junction.1", {"Wire.1"});

  EXPECT_NO_THROW(run.Resolve());

  EXPECT_FALSE(run.GoesOn());
  EXPECT_EQ(run.messages.shown, std::vector<ShownMessage>{NotGlued("Wire.1")});
}

}  // namespace
}  // namespace tw
