#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/netlist_main.h"
#include "support/run_fixture.h"
#include "support/scratch_dir.h"

namespace tw {
namespace {

// Simulate finds an element's currents by the designation its record writes: both halves
// of a potentiometer write the one designation of its shape; the ground writes none and
// keeps the model's.
TEST(WrittenDesignations, AreTheRecordsDesignationsInTheModelsOrder) {
  testing::ScratchDir scratch("designations");
  testing::TestRun run;
  run.OpenAllSelected("../examples/potentiometer.drafton.json", scratch.path() / "out.net");
  ASSERT_EQ(GenerateNetlist(run.ctx), std::nullopt);

  std::vector<std::string> inModel;
  for (const Component& element : run.ctx.model.components)
    inModel.push_back(element.shapeDesignation);
  EXPECT_EQ(inModel, (std::vector<std::string>{"V1", "RT_R5", "Ground.3", "RB_R5"}));
  EXPECT_EQ(WrittenDesignations(run.ctx.model, run.ctx.table),
            (std::vector<std::string>{"V1", "R5", "Ground.3", "R5"}));
}

}  // namespace
}  // namespace tw
