// Takes the viewer's pictures for the documentation: the divider selected with the Shape Data
// window beside it, the divider's operating point on its wires and elements, and the
// low-pass's AC plot.
//   xvfb-run -a -s "-screen 0 1280x900x24" build/dev/tests/ui/simulate_screenshots docs/images
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <clocale>
#include <fstream>
#include <sstream>

#include "drafton/host/inprocess_host.h"
#include "drafton/viewer/drawing_window.h"
#include "drafton/viewer/main_window.h"
#include "drafton/viewer/model/workspace.h"
#include "driver/netlist_main.h"
#include "run/regional_clock.h"
#include "sim/operating_point.h"
#include "sim/svg_plot.h"
#include "ui/drawing_readings.h"
#include "ui/plot_window.h"

namespace {

// Answers each message with kOk at once, so that a conversion never waits for a user. The text is
// dropped; a failed conversion shows only in the result of Convert.
class SilentMessages : public tw::MessageBox {
 public:
  tw::Answer Show(const tw::Message&) override { return tw::Answer::kOk; }
};

// Keeps the run's context beside its netlist, because the labels are later made from the context's
// Model.
struct Converted {
  tw::RunContext ctx;
  std::string netlist;
};

// Converts an example in process, as the dialogs program would, into `folder`.
bool Convert(const std::string& example, const QTemporaryDir& folder, Converted& out) {
  static SilentMessages messages;
  static tw::ProgressWindow progress;
  static const tw::RegionalClock clock;
  const std::string path = std::string(TW_EXAMPLES) + "/" + example + ".drafton.json";
  auto drawing = drafton::OpenDrawingFile(path);
  drawing->SelectAllTopLevel();
  out.ctx.services = {&messages, &progress, nullptr, nullptr, &clock};
  out.ctx.options.outputPath =
      folder.filePath(QString::fromStdString(example + ".net")).toStdString();
  out.ctx.options.unnamedPrefix = "$N000";
  out.ctx.hostApp = drawing;
  const tw::StageOutcome stop = tw::GenerateNetlist(out.ctx);
  std::ifstream in(out.ctx.options.outputPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  out.netlist = text.str();
  return !stop;
}

// Shows the window, lets the event loop run for 700 ms so that layout and painting can settle,
// then grabs it and hides it again before the next picture. A file that cannot be written is
// reported on stderr and gives false.
bool Save(QWidget& window, const QDir& folder, const QString& name) {
  window.show();
  window.raise();
  window.activateWindow();
  QTest::qWait(700);
  const QPixmap picture = window.grab();
  window.hide();
  if (picture.save(folder.filePath(name))) return true;
  QTextStream(stderr) << "simulate_screenshots: cannot write " << folder.filePath(name) << Qt::endl;
  return false;
}

// The divider with every top-level shape selected, and the Shape Data window, tiled.
bool SaveSelectedDivider(const QDir& folder) {
  drafton::viewer::Workspace workspace;
  drafton::viewer::MainWindow viewer(workspace);
  viewer.resize(1100, 640);
  auto& doc =
      drafton::viewer::OpenFile(workspace, std::string(TW_EXAMPLES) + "/divider.drafton.json");
  const auto& shapes = doc.state->ActivePage().topLevel;
  workspace.ReplaceSelection(doc, {shapes.begin(), shapes.end()});
  workspace.ShowShapeData(true);
  viewer.show();
  QApplication::processEvents();
  for (QAction* action : viewer.findChildren<QAction*>())
    if (action->text() == QStringLiteral("&Tile Windows")) action->trigger();
  return Save(viewer, folder, QStringLiteral("viewer.png"));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  if (argc != 2) {
    QTextStream(stderr) << "usage: simulate_screenshots FOLDER" << Qt::endl;
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  QTemporaryDir work;
  try {
    if (!SaveSelectedDivider(folder)) return 1;
    Converted divider;
    if (!Convert("divider", work, divider)) return 1;
    const auto point =
        tw::sim::OperatingPointOf(tw::sim::Simulate(divider.netlist, tw::sim::ParseAnalysis("op")));
    drafton::viewer::Workspace workspace;
    drafton::viewer::MainWindow viewer(workspace);
    viewer.resize(900, 560);
    auto& doc =
        drafton::viewer::OpenFile(workspace, std::string(TW_EXAMPLES) + "/divider.drafton.json");
    std::vector<std::pair<std::uint32_t, std::string>> texts;
    for (const auto& label :
         tw::ui::OperatingPointLabels(divider.ctx.model, divider.ctx.table, point))
      for (std::size_t p = 0; p < doc.state->PageCount(); ++p)
        if (const auto* shape = doc.state->PageAt(p).Find(label.shapeName))
          texts.emplace_back(shape->Id(), label.text);
    workspace.Annotate(doc, texts);
    // The viewer places its drawing windows when it is first shown; maximized after that.
    viewer.show();
    QApplication::processEvents();
    if (QWidget* frame = viewer.WindowOf(doc.id)->parentWidget()) frame->showMaximized();
    QApplication::processEvents();
    viewer.WindowOf(doc.id)->FitPages();

    Converted lowpass;
    if (!Convert("rc_lowpass", work, lowpass)) return 1;
    const auto ac = tw::sim::Simulate(lowpass.netlist, tw::sim::ParseAnalysis("ac dec 20 1 1meg"));
    tw::ui::PlotWindow plot(tw::sim::PlotOf(ac, {"IN", "OUT"}, false),
                            QStringLiteral("AC sweep - .ac dec 20 1 1meg"));
    plot.resize(760, 560);
    return Save(viewer, folder, QStringLiteral("simulate-op.png")) &&
                   Save(plot, folder, QStringLiteral("simulate-ac.png"))
               ? 0
               : 1;
  } catch (const std::exception& error) {
    QTextStream(stderr) << "simulate_screenshots: " << error.what() << Qt::endl;
    return 1;
  }
}
