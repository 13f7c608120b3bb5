#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/run_fixture.h"
#include "support/scratch_dir.h"

namespace tw {
namespace {

// Values whose own letters hold "SP", "DC" or "AC" are split only where a cell's value
// was appended: the slider, offset and ripple go where they belong and nothing is cut.
TEST(ValueMarkers, TheUsersOwnLettersAreNeverCut) {
  testing::ScratchDir scratch("markers");
  testing::TestRun run;
  run.OpenAllSelected("driver/fixtures/own_letters.drafton.json", scratch.path() / "out.net");

  const StageOutcome stop = GenerateNetlist(run.ctx);

  ASSERT_EQ(stop, std::nullopt);
  EXPECT_TRUE(run.messages.shown.empty());
  std::ifstream in(run.ctx.options.outputPath, std::ios::binary);
  std::ostringstream netlist;
  netlist << in.rdbuf();
  const std::string text = netlist.str();
  EXPECT_EQ(text.substr(text.find("\r\n\r\n\r\n") + 6),
            "V_V1          IN 0 DC 0.5 AC {VACC}\r\n"
            "R_R1          IN OUT {RSPAN}\r\n"
            "RT_R2         MID OUT {({RSPAN}*(1-0.25))+.001}\r\n"
            "V_V2          MID 0 DC {VDCX} AC 0.1\r\n"
            "RB_R2         0 MID {({RSPAN}*0.25)+.001}\r\n");
}

}  // namespace
}  // namespace tw
