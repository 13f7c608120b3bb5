#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <map>
#include <string>

#include "drafton/drawio/drawio_reader.h"
#include "ui/main_dialog.h"
#include "ui/simulate_command.h"
#include "ui_fixture.h"

// The main dialog's annotated copy of a draw.io drawing, written after OK and Simulate.
namespace tw::ui::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kDivider = std::string(TW_EXAMPLES) + "/divider.drawio";
const std::string kMeters = std::string(TW_FIXTURES) + "/e2e/drawio/pins/meter_circles.drawio";
constexpr const char* kNotWritten = "The annotated copy of the drawing was not written.";

std::string ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

void WriteAll(const QString& path, const std::string& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

class AnnotatedCopy : public ProgramFixture {
 protected:
  // The drawing copied into the test's folder, so that a test may change or annotate it.
  QString CopyOfDrawing(const std::string& source, const QString& name) {
    const QString path = WorkPath(name);
    WriteAll(path, ReadAll(QString::fromStdString(source)));
    return path;
  }
  void AskForCopy(const QString& copyPath, bool inPlace = false) {
    qobject_cast<QCheckBox*>(Control("annotateCheckBox"))->setChecked(true);
    qobject_cast<QCheckBox*>(Control("annotateInPlaceCheckBox"))->setChecked(inPlace);
    SetFieldText("annotateField", copyPath);
  }
  // OK, the completion dialog's line of paths kept and the dialog closed.
  QString ClickOkForCompletion() {
    QString where;
    WhenModalNamed("completionDialog", [&](QWidget* done) {
      where = done->findChild<QLabel*>("writtenTo")->text();
      QTest::keyClick(done, Qt::Key_Return);
    });
    Click("okButton");
    return where;
  }
};

bool WaitFor(const std::function<bool()>& done) {
  const QDeadlineTimer deadline(30'000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// OK writes the copy with the layer of net names, the completion dialog names it, and the
// next start shows the choice again; converting the copy gives the drawing's netlist.
TEST_F(AnnotatedCopy, OkWritesTheCopyAndTheCompletionNamesIt) {
  StartOnFile(kDivider);
  SetFieldText("outputField", WorkPath("divider.net"));
  const QString copy = WorkPath("divider copy.drawio");
  AskForCopy(copy);

  const QString where = ClickOkForCompletion();

  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(ended_, 1);
  EXPECT_THAT(where.toStdString(),
              HasSubstr("\nThe annotated copy was written to\n" + copy.toStdString()));
  const std::string text = ReadAll(copy);
  EXPECT_THAT(text, HasSubstr("tracewrightLayer=\"1\""));
  EXPECT_THAT(text, HasSubstr("value=\"OUT\""));
  EXPECT_THAT(text, Not(HasSubstr("value=\"OUT = ")));  // no voltage without an operating point
  const auto original = drafton::ReadDrawioText(ReadAll(QString::fromStdString(kDivider)), "a");
  const auto annotated = drafton::ReadDrawioText(text, "b");
  ASSERT_EQ(annotated.pages.size(), original.pages.size());
  EXPECT_EQ(annotated.pages[0].shapes.size(), original.pages[0].shapes.size());

  Restart();
  EXPECT_TRUE(qobject_cast<QCheckBox*>(Control("annotateCheckBox"))->isChecked());
  EXPECT_FALSE(qobject_cast<QCheckBox*>(Control("annotateInPlaceCheckBox"))->isChecked());
  EXPECT_EQ(FieldText("annotateField"), copy);
}

// An empty field puts the copy beside the drawing; in place, the drawing itself gets the
// layer, and annotating it again replaces the layer rather than adding one.
TEST_F(AnnotatedCopy, BesideTheDrawingOrInPlace) {
  const QString drawing = CopyOfDrawing(kDivider, QStringLiteral("circuit.drawio"));
  StartOnFile(drawing.toStdString());
  SetFieldText("outputField", WorkPath("circuit.net"));
  AskForCopy({});
  EXPECT_THAT(ClickOkForCompletion().toStdString(), HasSubstr("circuit.annotated.drawio"));
  EXPECT_THAT(ReadAll(WorkPath("circuit.annotated.drawio")), HasSubstr("tracewrightLayer"));

  for (int time = 0; time < 2; ++time) {
    StartOnFile(drawing.toStdString());
    AskForCopy({}, true);
    EXPECT_FALSE(Control("annotateField")->isEnabled());
    EXPECT_THAT(ClickOkForCompletion().toStdString(), HasSubstr(drawing.toStdString()));
  }
  EXPECT_TRUE(messages_.shown.empty());
  const std::string text = ReadAll(drawing);
  std::size_t layers = 0;
  for (auto at = text.find("tracewrightLayer"); at != std::string::npos;
       at = text.find("tracewrightLayer", at + 1))
    ++layers;
  EXPECT_EQ(layers, 1u) << text;
}

// Paths the command line refuses are refused before the run, each for its own reason; the
// netlist is not written and the dialog stays.
TEST_F(AnnotatedCopy, ACopyPathTheCommandLineRefusesStopsBeforeTheRun) {
  const QString netlist = WorkPath("refused.net");
  const QString svg =
      CopyOfDrawing(std::string(TW_FIXTURES) + "/drafton/fixtures/drawio/embedded.drawio.svg",
                    QStringLiteral("embedded.drawio.svg"));
  const struct {
    std::string drawing;
    QString copy;
    bool inPlace;
    const char* reason;
  } cases[] = {
      {kDivider, QString::fromStdString(kDivider), false, "The copy would replace the drawing"},
      {kDivider, WorkPath("copy.png"), false, "not an image"},
      {kDivider, netlist, false, "The copy and the netlist would be one file"},
      {svg.toStdString(), {}, true, "Only a .drawio or .xml drawing is annotated in place"},
      {kDivider, WorkPath("no such folder/copy.drawio"), false, "The file cannot be written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    messages_.shown.clear();
    StartOnFile(c.drawing);
    SetFieldText("outputField", netlist);
    AskForCopy(c.copy, c.inPlace);
    Click("okButton");
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].prompt, kNotWritten);
    EXPECT_THAT(messages_.shown[0].detail.value_or(""), HasSubstr(c.reason));
    EXPECT_EQ(ended_, 0);
    EXPECT_TRUE(program_->MainWindow()->isVisible());
    EXPECT_FALSE(QFile::exists(netlist));
  }
}

// A native drawing offers no copy: the box is grayed and a stored choice writes nothing.
TEST_F(AnnotatedCopy, ANativeDrawingOffersNoCopy) {
  config_.WriteSettingsFile("[Paths]\nAnnotate=1\n");
  StartOn("divider");
  program_->MainWindow()->show();
  EXPECT_FALSE(Control("annotateCheckBox")->isEnabled());
  EXPECT_FALSE(Control("annotateField")->isEnabled());
  SetFieldText("outputField", WorkPath("native.net"));
  EXPECT_THAT(ClickOkForCompletion().toStdString(), Not(HasSubstr("annotated")));
  EXPECT_TRUE(messages_.shown.empty());
}

// The file no longer holds what the viewer shows: the netlist is written, the copy is
// refused naming the shape the file lacks, and the completion names no copy.
TEST_F(AnnotatedCopy, ADrawingChangedOnDiskIsNotAnnotated) {
  const QString drawing = CopyOfDrawing(kDivider, QStringLiteral("changing.drawio"));
  StartOnFile(drawing.toStdString());
  SetFieldText("outputField", WorkPath("changing.net"));
  const QString copy = WorkPath("changing copy.drawio");
  AskForCopy(copy);
  WriteAll(drawing, ReadAll(QString::fromStdString(kMeters)));

  const QString where = ClickOkForCompletion();

  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].prompt, kNotWritten);
  EXPECT_THAT(messages_.shown[0].detail.value_or(""), HasSubstr("has changed since"));
  EXPECT_THAT(messages_.shown[0].detail.value_or(""), HasSubstr("no shape"));
  EXPECT_THAT(where.toStdString(), Not(HasSubstr("annotated")));
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_TRUE(QFile::exists(WorkPath("changing.net")));
}

// A warning answered OK outlines the shapes it highlighted, in its kind's colour, with its
// prompt (without the line that asks to go on) as the tooltip.
TEST_F(AnnotatedCopy, AWarningAnsweredOkOutlinesItsShapes) {
  std::string text = ReadAll(QString::fromStdString(kDivider));
  const auto wire = text.find("<mxCell id=\"w3\"");
  ASSERT_NE(wire, std::string::npos);
  text.erase(wire, text.find("</mxCell>", wire) + 9 - wire);  // R2's lower end unglued
  const QString drawing = WorkPath("unglued.drawio");
  WriteAll(drawing, text);
  StartOnFile(drawing.toStdString());
  SetFieldText("outputField", WorkPath("unglued.net"));
  const QString copy = WorkPath("unglued copy.drawio");
  AskForCopy(copy);

  ClickOkForCompletion();

  ASSERT_FALSE(messages_.shown.empty());
  EXPECT_EQ(messages_.shown[0].style, MessageStyle::kOkCancel);
  const std::string annotated = ReadAll(copy);
  EXPECT_THAT(annotated, HasSubstr("dashed=1;strokeWidth=2;strokeColor=#FB8C00;"));
  EXPECT_THAT(annotated, HasSubstr("tooltip=\"" + messages_.shown[0].prompt.substr(0, 20)));
  EXPECT_THAT(annotated, Not(HasSubstr("Hit OK")));
}

// An operating point puts each voltmeter's reading beside it in the viewer, as other
// readings are, and the copy written after it holds the voltages, the currents and the
// voltmeter's reading.
TEST_F(AnnotatedCopy, SimulateShowsVoltmetersAndWritesTheReadings) {
  StartOnFile(kMeters);
  SetFieldText("outputField", WorkPath("meters.net"));
  const QString copy = WorkPath("meters copy.drawio");
  AskForCopy(copy);
  program_->MainWindow()->Simulate(sim::AnalysisKind::kOp);
  ASSERT_TRUE(WaitFor([&] { return !labels_.shown.empty() && QFile::exists(copy); }));
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(ended_, 0);

  std::map<std::string, std::string> byShape;
  for (const auto& label : labels_.shown.front()) byShape[label.shapeName] = label.text;
  EXPECT_EQ(byShape["Voltmeter.7"], "3.333 V");
  EXPECT_EQ(byShape["Ammeter.3"], "1.667 mA");

  const std::string text = ReadAll(copy);
  EXPECT_THAT(text, HasSubstr("value=\"Voltmeter.7 = 3.333 V\""));
  EXPECT_THAT(text, HasSubstr("value=\"I(R1) = 1.667 mA\""));
  EXPECT_THAT(text, HasSubstr(" = 5.000 V\""));
}

}  // namespace
}  // namespace tw::ui::testing
