#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_dir.h"
#include "ui/help.h"

// The help opened through the system's own desktop, with an xdg-open of the test's that
// ends as xdg-open does when no browser takes the page, or when one does.
namespace tw::ui {
namespace {

namespace fs = std::filesystem;

class HelpOpener : public ::testing::Test {
 protected:
  HelpOpener() : savedPath_(qgetenv("PATH")) {
    fs::create_directories(dir_ / "help" / "Wirehelp");
    std::ofstream(dir_ / "help" / "Wirehelp" / "1000.html") << "<html></html>";
    qputenv("PATH", QByteArray::fromStdString((dir_ / "bin").string()) + ":" + savedPath_);
  }
  ~HelpOpener() override { qputenv("PATH", savedPath_); }

  void InstallOpener(const std::string& script) {
    fs::create_directories(dir_ / "bin");
    const fs::path opener = dir_ / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\n" << script << "\n";
    fs::permissions(opener, fs::perms::owner_all);
  }

  std::optional<QString> OpenHelp() {
    SystemDesktop desktop;
    HelpComponent help(desktop, {QString::fromStdString((dir_ / "help").string())});
    return help.Open(QStringLiteral("Wirehelp.chm"), kHelpStartTopic);
  }

  testing::ScratchDir scratch_{"helpopener"};
  const fs::path& dir_ = scratch_.path();
  QByteArray savedPath_;
};

TEST_F(HelpOpener, AnOpenerThatFindsNoBrowserIsReportedWithThePageAndTheCommand) {
  const std::string page = (dir_ / "help" / "Wirehelp" / "1000.html").string();
  InstallOpener("echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3");
  const auto problem = OpenHelp();
  ASSERT_TRUE(problem);
  const std::string text = problem->toStdString();
  EXPECT_NE(text.find("The help page " + page + " could not be shown"), std::string::npos) << text;
  EXPECT_NE(text.find("\"" + (dir_ / "bin" / "xdg-open").string() + " " + page + "\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("ended with status 3: no program to show it was found"), std::string::npos)
      << text;
}

TEST_F(HelpOpener, AnOpenerThatTakesThePageIsSuccess) {
  const fs::path seen = dir_ / "seen.txt";
  InstallOpener("echo \"$1\" > '" + seen.string() + "'");
  EXPECT_EQ(OpenHelp(), std::nullopt);
  std::ifstream in(seen);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, (dir_ / "help" / "Wirehelp" / "1000.html").string());
}

}  // namespace
}  // namespace tw::ui
