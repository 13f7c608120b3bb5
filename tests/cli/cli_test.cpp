#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_app.h"

namespace tw::cli {
namespace {

namespace fs = std::filesystem;

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("tw_cli_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  CliResult Run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "tracewright-cli");
    std::istringstream in(input);
    std::ostringstream out, err;
    CliEnvironment env{in, out, err, false, false, epoch_};
    const int status = RunCli(args, env);
    return {status, out.str(), err.str()};
  }

  static std::string Fixture(const std::string& name) {
    return std::string(TW_FIXTURES) + "/cli/fixtures/" + name;
  }
  std::string Output() const { return (dir_ / "out.net").string(); }
  std::string ReadOutput() const {
    std::stringstream content;
    content << std::ifstream(Output(), std::ios::binary).rdbuf();
    return content.str();
  }

  fs::path dir_;
  std::optional<std::string> epoch_ = "1710407100";  // 2024-03-14 09:05:00 UTC
};

TEST_F(CliTest, UsageErrorsExitWithTwoAndSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string errStart;
  };
  const Case cases[] = {
      {{}, "tracewright-cli: DRAWING is required"},
      {{Fixture("labels.drafton.json"), "--on-warning", "maybe"}, "tracewright-cli: --on-warning"},
      {{Fixture("labels.drafton.json"), "--bogus"}, "tracewright-cli: The following argument"},
      {{Fixture("labels.drafton.json"), "--page", "Nowhere"},
       "tracewright-cli: " + Fixture("labels.drafton.json") + ": no page named \"Nowhere\""},
      {{Fixture("labels.drafton.json"), "--select", "Wire.4", "--select", "Wire.99"},
       "tracewright-cli: " + Fixture("labels.drafton.json") +
           ": no top-level shape named \"Wire.99\" on the page"},
      {{Fixture("missing.drafton.json")}, "tracewright-cli: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errStart);
    auto args = c.args;
    args.insert(args.end(), {"-o", Output()});
    const auto result = Run(args);
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, c.errStart.size()), c.errStart) << result.err;
    EXPECT_FALSE(fs::exists(Output()));
  }
}

TEST_F(CliTest, BadSourceDateEpochIsAUsageError) {
  epoch_ = "yesterday";
  const auto result = Run({Fixture("labels.drafton.json"), "-o", Output()});
  EXPECT_EQ(result.status, kExitUsage);
  EXPECT_EQ(result.err, "tracewright-cli: SOURCE_DATE_EPOCH is not a whole number of seconds\n");
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
  const auto help = Run({"--help"});
  EXPECT_EQ(help.status, kExitWritten);
  EXPECT_NE(help.out.find("--on-warning"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const auto version = Run({"--version"});
  EXPECT_EQ(version.status, kExitWritten);
  EXPECT_EQ(version.out.rfind("tracewright-cli ", 0), 0u);
}

TEST(CliDefaultOutput, ReplacesTheExtensionsInTheCurrentDirectory) {
  const std::pair<const char*, const char*> cases[] = {
      {"examples/divider.drafton.json", "divider.net"},
      {"/tmp/a/rc.json", "rc.net"},
      {"circuit", "circuit.net"},
      {"my.circuit.drafton.json", "my.circuit.net"},
  };
  for (const auto& [drawing, output] : cases) EXPECT_EQ(DefaultOutputPath(drawing), output);
}

}  // namespace
}  // namespace tw::cli
