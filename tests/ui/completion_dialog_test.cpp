#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ui/completion_dialog.h"
#include "ui/view_output.h"
#include "ui_fixture.h"

namespace tw::ui::testing {
namespace {

using CompletionDialogTest = ProgramFixture;

void ClickView(QWidget* done) { done->findChild<QPushButton*>("viewOutputButton")->click(); }

TEST(CompletionDialogLayout, HasNoCloseBoxAndOkIsTheDefault) {
  CompletionDialog done(StringTable(), "The netlist was created in the folder you designated.", {});
  EXPECT_EQ(done.windowTitle(), "Tracewright");
  EXPECT_EQ(done.minimumSize(), done.maximumSize());
  EXPECT_FALSE(done.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(done.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  auto* label = done.findChild<QLabel*>("message");
  auto* ok = done.findChild<QPushButton*>("okButton");
  ASSERT_TRUE(label && ok && done.findChild<QPushButton*>("viewOutputButton"));
  EXPECT_EQ(label->text(), "The netlist was created in the folder you designated.");
  EXPECT_TRUE(ok->isDefault());
}

// Escape and the window's close do nothing; only the buttons end it.
TEST(CompletionDialogLayout, EscapeAndCloseDoNothing) {
  bool viewed = false;
  CompletionDialog done(StringTable(), "done", [&] { viewed = true; });
  WhenModalNamed("completionDialog", [](QWidget* dialog) {
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    dialog->findChild<QPushButton*>("okButton")->click();
  });
  done.exec();
  EXPECT_FALSE(done.isVisible());
  EXPECT_FALSE(viewed);
}

// The dialog names the file it wrote, whole and readable, above the buttons.
TEST_F(CompletionDialogTest, SaysWhereTheNetlistWasWritten) {
  StartOn("divider");
  const QString folder = WorkPath("a folder with a rather long name for a netlist to land in");
  ASSERT_TRUE(QDir().mkpath(folder));
  SetFieldText("outputField", folder + "/divider.net");
  QString where, said;
  QRect line, dialog, ok;
  int wanted = 0;
  WhenModalNamed("completionDialog", [&](QWidget* done) {
    const auto* label = done->findChild<QLabel*>("writtenTo");
    ASSERT_NE(label, nullptr);
    where = label->text();
    for (const auto* text : done->findChildren<QLabel*>()) said += text->text() + u'|';
    line = label->geometry();
    wanted = label->sizeHint().width();
    dialog = done->rect();
    ok = done->findChild<QPushButton*>("okButton")->geometry();
    done->findChild<QPushButton*>("okButton")->click();
  });
  Click("okButton");
  EXPECT_EQ(where, QDir(folder).absoluteFilePath("divider.net"));
  // The table's message once, and the path: no second sentence that says the same.
  EXPECT_EQ(said, "The netlist was created in the folder you designated.|" + where + u'|');
  EXPECT_GE(line.width(), wanted);
  EXPECT_TRUE(dialog.contains(line)) << line.right() << " " << dialog.right();
  EXPECT_GT(ok.top(), line.bottom());
  EXPECT_TRUE(dialog.contains(ok));
}

// The path goes to the program as one argument: blanks and shell characters included.
TEST_F(CompletionDialogTest, ViewOutputPassesThePathAsOneArgument) {
  StartOn("divider");
  const QString output = WorkPath("my nets/a b; rm -rf $HOME.net");
  ASSERT_TRUE(QDir().mkpath(WorkPath("my nets")));
  SetFieldText("outputField", output);
  desktop_.programs["notepad.exe"] = "/usr/local/bin/notepad.exe";
  bool hiddenWhenStarted = false;
  WhenModalNamed("completionDialog", [&](QWidget* done) {
    ClickView(done);
    hiddenWhenStarted = !done->isVisible();
  });
  Click("okButton");

  ASSERT_EQ(desktop_.started.size(), 1u);
  EXPECT_EQ(desktop_.started[0].first, "/usr/local/bin/notepad.exe");
  EXPECT_EQ(desktop_.started[0].second, QStringList{output});
  EXPECT_TRUE(hiddenWhenStarted);
  EXPECT_TRUE(desktop_.openedUrls.empty());
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(ended_, 1);
}

TEST_F(CompletionDialogTest, WithoutNotepadTheDesktopOpensTheFile) {
  StartOn("divider");
  const QString output = WorkPath("out put.net");
  SetFieldText("outputField", output);
  WhenModalNamed("completionDialog", ClickView);
  Click("okButton");

  EXPECT_TRUE(desktop_.started.empty());
  ASSERT_EQ(desktop_.openedUrls.size(), 1u);
  EXPECT_EQ(desktop_.openedUrls[0], QUrl::fromLocalFile(output));
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(ended_, 1);
}

TEST_F(CompletionDialogTest, ANetlistThatCannotBeOpenedIsReported) {
  StartOn("divider");
  SetFieldText("outputField", WorkPath("out.net"));
  desktop_.urlsOpen = false;
  WhenModalNamed("completionDialog", ClickView);
  Click("okButton");

  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].prompt, "The netlist could not be opened.");
  EXPECT_EQ(messages_.shown[0].detail, WorkPath("out.net").toStdString() +
                                           " could not be shown: no program to open it was found.");
  EXPECT_EQ(messages_.shown[0].style, MessageStyle::kStop);
  EXPECT_EQ(messages_.shown[0].title, "Error");
  EXPECT_EQ(ended_, 1);
}

// A translated command may carry arguments of its own; the path still comes last, alone.
TEST(ViewOutputCommand, SplitsTheCommandButNeverThePath) {
  FakeDesktop desktop;
  desktop.programs["gedit"] = "/usr/bin/gedit";
  EXPECT_EQ(ViewOutput(desktop, "gedit --new-window ", "/tmp/a \"b\" c.net"), std::nullopt);
  ASSERT_EQ(desktop.started.size(), 1u);
  EXPECT_EQ(desktop.started[0].second, QStringList({"--new-window", "/tmp/a \"b\" c.net"}));

  desktop.startsSucceed = false;
  EXPECT_EQ(ViewOutput(desktop, "gedit ", "/tmp/x.net"), "/usr/bin/gedit could not be started.");
  EXPECT_TRUE(desktop.openedUrls.empty());

  desktop.programs.clear();
  EXPECT_EQ(ViewOutput(desktop, "", "/tmp/x.net"), std::nullopt);
  EXPECT_EQ(desktop.openedUrls.at(0), QUrl::fromLocalFile("/tmp/x.net"));
}

}  // namespace
}  // namespace tw::ui::testing
