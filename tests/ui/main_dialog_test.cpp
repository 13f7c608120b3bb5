#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <vector>

#include "run/string_table.h"
#include "ui_fixture.h"

namespace tw::ui::testing {
namespace {

using MainDialogTest = ProgramFixture;

// The layout itself is checked by its invariants (dialog_layout_test.cpp); here what it
// does: a fixed, topmost tool window, the labels' mnemonics on their fields, OK the default.
TEST_F(MainDialogTest, IsAFixedTopmostToolWindowWithItsControls) {
  StartOn("divider");
  MainDialog& dialog = *program_->MainWindow();
  EXPECT_EQ(dialog.windowTitle(), "Tracewright");
  ExpectFixedTopmost(dialog, true);
  EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(dialog.windowType(), Qt::Tool);  // kept out of the taskbar

  EXPECT_EQ(qobject_cast<QLabel*>(Control("prefixLabel"))->buddy(), Control("prefixField"));
  EXPECT_EQ(qobject_cast<QLabel*>(Control("outputLabel"))->buddy(), Control("outputField"));
  EXPECT_EQ(qobject_cast<QLabel*>(Control("headerLabel"))->buddy(), Control("headerField"));
  EXPECT_TRUE(qobject_cast<QPushButton*>(Control("okButton"))->isDefault());
  const QIcon icon = qobject_cast<QPushButton*>(Control("helpButton"))->icon();
  EXPECT_EQ(icon.pixmap(16, 16).toImage().pixelColor(1, 1), QColor(0xC0, 0xC0, 0xC0));
  const QPixmap picture = qobject_cast<QLabel*>(Control("labelExample"))->pixmap();
  EXPECT_FALSE(picture.isNull());
}

// Output, header, prefix and a cleared box: the netlist is written, the completion dialog
// shows, the program ends, and the next start shows the values again.
TEST_F(MainDialogTest, ASuccessfulRunSavesTheSettingsShowsTheCompletionAndEnds) {
  StartOn("divider");
  const QString output = WorkPath("out put.net");
  const QString header = WorkPath("header.cir");
  QFile headerFile(header);
  ASSERT_TRUE(headerFile.open(QIODevice::WriteOnly));
  headerFile.write("* models\r\n");
  headerFile.close();
  SetFieldText("outputField", output);
  SetFieldText("headerField", header);
  SetFieldText("prefixField", "N");
  qobject_cast<QCheckBox*>(Control("errorCheckBox"))->setChecked(false);

  QString completion;
  WhenModalNamed("completionDialog", [&](QWidget* done) {
    completion = done->findChild<QLabel*>("message")->text();
    QTest::keyClick(done, Qt::Key_Return);  // Enter is OK
  });
  Click("okButton");

  EXPECT_EQ(completion, "The netlist was created in the folder you designated.");
  EXPECT_EQ(ended_, 1);
  EXPECT_FALSE(program_->MainWindow()->isVisible());
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_TRUE(desktop_.started.empty());
  EXPECT_TRUE(desktop_.openedUrls.empty());
  QFile netlist(output);
  ASSERT_TRUE(netlist.open(QIODevice::ReadOnly));
  const QByteArray bytes = netlist.readAll();
  EXPECT_TRUE(bytes.startsWith("** Netlist from Drafton Diagram <Divider> 3/14/2024 9:05:00 AM **"))
      << bytes.toStdString();
  EXPECT_TRUE(bytes.contains("\r\n\r\n* models\r\n\r\nV_V1")) << bytes.toStdString();

  Restart();
  EXPECT_EQ(FieldText("outputField"), output);
  EXPECT_EQ(FieldText("headerField"), header);
  EXPECT_EQ(FieldText("prefixField"), "N");
  EXPECT_EQ(ErrorCheckState(), Qt::Unchecked);
}

// The run's end pass changes the selection in the drawing; a passing conversion gives the
// user's back, as a passing Simulate does.
TEST_F(MainDialogTest, APassingConversionRestoresTheUsersSelection) {
  StartOn("divider");
  SetFieldText("outputField", WorkPath("divider.net"));
  const std::vector<std::string> chosen = drawing_->SelectedNames();
  ASSERT_FALSE(chosen.empty());
  WhenModalNamed("completionDialog", [](QWidget* done) { QTest::keyClick(done, Qt::Key_Return); });
  Click("okButton");
  EXPECT_EQ(ended_, 1);
  EXPECT_EQ(drawing_->SelectedNames(), chosen);
}

// After a draw.io drawing the completion lists what was read by guess, as -v does.
TEST_F(MainDialogTest, TheCompletionOfADrawioRunSaysHowItsLabelsWereRead) {
  StartOn("divider.drawio");
  SetFieldText("outputField", WorkPath("out.net"));
  QString where;
  WhenModalNamed("completionDialog", [&](QWidget* done) {
    where = done->findChild<QLabel*>("writtenTo")->text();
    QTest::keyClick(done, Qt::Key_Return);
  });
  Click("okButton");
  EXPECT_TRUE(where.contains(QStringLiteral("\nlabels read: 3 designation and value")))
      << where.toStdString();
}

// The libraries the field lists, colon-separated, are included in that order, and the
// field comes back as it was typed.
TEST_F(MainDialogTest, LibrariesTheFieldListsAreIncludedAndKept) {
  StartOn("divider");
  const QString output = WorkPath("out.net");
  const QString first = WorkPath("first.lib");
  const QString second = WorkPath("second.lib");
  for (const QString& path : {first, second}) {
    QFile library(path);
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.write(".model MY_D D(IS=1n)\r\n");
  }
  const QString listed = first + QStringLiteral(" : ") + second;
  SetFieldText("outputField", output);
  SetFieldText("libraryField", listed);
  WhenModalNamed("completionDialog", [&](QWidget* done) { QTest::keyClick(done, Qt::Key_Return); });
  Click("okButton");

  QFile netlist(output);
  ASSERT_TRUE(netlist.open(QIODevice::ReadOnly));
  const QByteArray bytes = netlist.readAll();
  const QByteArray includes =
      ".include \"" + first.toUtf8() + "\"\r\n.include \"" + second.toUtf8() + "\"\r\n";
  EXPECT_TRUE(bytes.contains(includes)) << bytes.toStdString();
  Restart();
  EXPECT_EQ(FieldText("libraryField"), first + QStringLiteral(":") + second);
}

TEST_F(MainDialogTest, AFailedCheckBringsTheDialogBackWithTheUsersValues) {
  config_.WriteSettingsFile("[Paths]\nNetlist=/stored/a.net\nNodePrefix=S\nErrorChecking=1\n");
  StartOn("divider");
  const QByteArray storedBefore = [&] {
    QFile file(config_.SettingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  MainDialog& dialog = *program_->MainWindow();
  const QPoint placeAtOk(40, 30);
  dialog.move(placeAtOk);
  const QString unwritable = WorkPath("no such folder/out.net");
  SetFieldText("outputField", unwritable);
  SetFieldText("prefixField", "typed");
  qobject_cast<QCheckBox*>(Control("errorCheckBox"))->setChecked(false);

  Click("okButton");

  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].prompt, "Output file path is not valid");
  EXPECT_EQ(messages_.shown[0].detail, "\"" + unwritable.toStdString() +
                                           "\"\nThis folder does not exist:\n\"" +
                                           WorkPath("no such folder").toStdString() + "\"");
  EXPECT_EQ(messages_.shown[0].style, MessageStyle::kInformation);
  EXPECT_EQ(ended_, 0);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(program_->Progress().Window(), nullptr);  // unloaded after the run
  EXPECT_EQ(FieldText("outputField"), unwritable);
  EXPECT_EQ(FieldText("prefixField"), "typed");
  EXPECT_EQ(ErrorCheckState(), Qt::Unchecked);
  QFile file(config_.SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), storedBefore);

  // From now on every activation puts the dialog back where it was at OK.
  dialog.move(placeAtOk + QPoint(200, 100));
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&dialog, &activate);
  EXPECT_EQ(dialog.pos(), placeAtOk);
}

// Run after failed run, the dialog comes back exactly where it was, inside and frame alike.
TEST_F(MainDialogTest, KeepsItsPlaceExactlyAcrossReshows) {
  StartOn("divider");
  MainDialog& dialog = *program_->MainWindow();
  dialog.move(37, 41);
  const QRect inside = dialog.geometry();
  const QRect frame = dialog.frameGeometry();
  SetFieldText("outputField", WorkPath("no such folder/out.net"));
  for (int run = 0; run < 3; ++run) {
    Click("okButton");
    ASSERT_TRUE(dialog.isVisible());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&dialog, &activate);
    EXPECT_EQ(dialog.geometry(), inside) << run;
    EXPECT_EQ(dialog.frameGeometry(), frame) << run;
  }
}

TEST_F(MainDialogTest, TheFirstActivationLeavesTheDialogWhereItOpened) {
  StartOn("divider");
  MainDialog& dialog = *program_->MainWindow();
  dialog.move(70, 60);
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&dialog, &activate);
  EXPECT_EQ(dialog.pos(), QPoint(70, 60));
}

TEST_F(MainDialogTest, CancelEscapeAndTheCloseBoxEndTheProgram) {
  const std::function<void(MainDialog&)> ways[] = {
      [this](MainDialog&) { Click("cancelButton"); },
      [](MainDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
      [](MainDialog& dialog) { dialog.close(); },
  };
  for (const auto& way : ways) {
    ended_ = 0;
    StartOn("divider");
    way(*program_->MainWindow());
    EXPECT_EQ(ended_, 1);
    EXPECT_FALSE(program_->MainWindow()->isVisible());
  }
}

// While a message box is up the dialog is out of the topmost band, visible where it was.
TEST_F(MainDialogTest, LeavesTheTopmostBandAroundEveryMessageBox) {
  StartOn("divider");
  MainDialog& dialog = *program_->MainWindow();
  dialog.move(50, 40);
  struct Look {
    bool topmost;
    bool visible;
    QPoint place;
  };
  std::vector<Look> during;
  class Probe : public MessageBox {
   public:
    Probe(MainDialog& dialog, std::vector<Look>& seen) : dialog_(dialog), seen_(seen) {}
    Answer Show(const Message&) override {
      seen_.push_back({dialog_.windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                       dialog_.isVisible(), dialog_.pos()});
      return Answer::kOk;
    }

   private:
    MainDialog& dialog_;
    std::vector<Look>& seen_;
  } probe(dialog, during);
  program_->Context().services.messages = &probe;

  const Message shown{"shown", {}, MessageStyle::kInformation, "Tracewright"};
  ShowMessage(program_->Context(), shown);
  ASSERT_EQ(during.size(), 1u);
  EXPECT_FALSE(during[0].topmost);
  EXPECT_TRUE(during[0].visible);
  EXPECT_EQ(during[0].place, QPoint(50, 40));
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.pos(), QPoint(50, 40));

  // While the dialog is hidden (during the stages) the changes do not show it.
  dialog.hide();
  ShowMessage(program_->Context(), shown);
  ASSERT_EQ(during.size(), 2u);
  EXPECT_FALSE(during[1].topmost);
  EXPECT_FALSE(during[1].visible);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(MainDialogTest, BrowseStartsAtTheFieldAndCancelLeavesItAsItWas) {
  StartOn("divider");
  SetFieldText("outputField", "/home/ann/nets/first.net");
  Click("browseOutputButton");  // cancelled: the queue of answers is empty
  ASSERT_EQ(desktop_.requests.size(), 1u);
  const FileDialogRequest request = desktop_.requests[0];
  EXPECT_TRUE(request.save);
  EXPECT_EQ(request.start, "/home/ann/nets/first.net");
  EXPECT_EQ(request.filters, QStringList({"Netlist (*.net)", "Text (*.txt)"}));
  EXPECT_EQ(request.selectedFilter, "Netlist (*.net)");
  EXPECT_EQ(request.parent, program_->MainWindow());
  EXPECT_EQ(FieldText("outputField"), "/home/ann/nets/first.net");

  SetFieldText("headerField", "/home/ann/head.txt");
  Click("browseHeaderButton");
  ASSERT_EQ(desktop_.requests.size(), 2u);
  EXPECT_FALSE(desktop_.requests[1].save);
  EXPECT_EQ(desktop_.requests[1].start, "/home/ann/head.txt");
  EXPECT_EQ(desktop_.requests[1].filters, request.filters);
  EXPECT_EQ(FieldText("headerField"), "/home/ann/head.txt");
}

// Both buttons share one dialog state: the name chosen last is where the next one starts,
// and a later Cancel still leaves the field alone.
TEST_F(MainDialogTest, BothBrowseButtonsStartAtTheNameChosenLast) {
  StartOn("divider");
  desktop_.answers = {QString("/home/ann/nets/chosen.net")};
  Click("browseOutputButton");
  EXPECT_EQ(FieldText("outputField"), "/home/ann/nets/chosen.net");

  SetFieldText("headerField", "/elsewhere/head.txt");
  Click("browseHeaderButton");
  ASSERT_EQ(desktop_.requests.size(), 2u);
  EXPECT_EQ(desktop_.requests[1].start, "/home/ann/nets/chosen.net");
  EXPECT_EQ(FieldText("headerField"), "/elsewhere/head.txt");

  desktop_.answers = {QString("/home/ann/head.cir")};
  Click("browseHeaderButton");
  EXPECT_EQ(FieldText("headerField"), "/home/ann/head.cir");
  Click("browseOutputButton");
  EXPECT_EQ(desktop_.requests.back().start, "/home/ann/head.cir");
  EXPECT_EQ(FieldText("outputField"), "/home/ann/nets/chosen.net");
}

TEST_F(MainDialogTest, HelpOpensTopic1000OfOurHelpInTheBrowser) {
  StartOn("divider");
  Click("helpButton");
  ASSERT_EQ(desktop_.openedUrls.size(), 1u);
  const QUrl url = desktop_.openedUrls[0];
  EXPECT_TRUE(url.isLocalFile());
  EXPECT_EQ(url.toLocalFile(), QDir(TW_HELP_SOURCE).filePath("Wirehelp/1000.html"));
  EXPECT_TRUE(QFile::exists(url.toLocalFile()));
  EXPECT_TRUE(messages_.shown.empty());
}

// Like every message, the help's comes from the text table, which a translation replaces.
TEST_F(MainDialogTest, HelpMessageComesFromTheTextTable) {
  helpFolders_ = {WorkPath("no help here")};
  StartOn("divider");
  std::vector<StringTableEntry> entries(BuiltInStringTable().begin(), BuiltInStringTable().end());
  entries.push_back({text_id::kHelpFailed,
                     "Die Hilfe konnte nicht ge\xC3\xB6"
                     "ffnet werden."});
  program_->Context().table = StringTable(entries);
  Click("helpButton");

  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].prompt,
            "Die Hilfe konnte nicht ge\xC3\xB6"
            "ffnet werden.");
  EXPECT_EQ(messages_.shown[0].detail, "The help page Wirehelp/1000.html is not installed.");
}

TEST_F(MainDialogTest, HelpThatCannotBeOpenedSaysSo) {
  helpFolders_ = {WorkPath("no help here")};
  StartOn("divider");
  Click("helpButton");
  desktop_.urlsOpen = false;
  helpFolders_ = {QStringLiteral(TW_HELP_SOURCE)};
  Restart();
  Click("helpButton");

  ASSERT_EQ(messages_.shown.size(), 2u);
  EXPECT_EQ(messages_.shown[0].detail, "The help page Wirehelp/1000.html is not installed.");
  EXPECT_EQ(messages_.shown[1].detail,
            "The help page " + QDir(TW_HELP_SOURCE).filePath("Wirehelp/1000.html").toStdString() +
                " could not be shown: no program to open it was found.");
  for (const auto& shown : messages_.shown) {
    EXPECT_EQ(shown.prompt, "The help could not be opened.");
    EXPECT_EQ(shown.style, MessageStyle::kStop);
    EXPECT_EQ(shown.title, "Error");
  }
}

}  // namespace
}  // namespace tw::ui::testing
