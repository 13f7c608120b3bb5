#include "ui/simulate_command.h"

#include <QProgressDialog>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "run/report.h"
#include "sim/svg_plot.h"
#include "ui/plot_window.h"
#include "ui/sweep_dialog.h"

namespace tw::ui {
namespace {

// The netlist was written by the run just now; the bound guards against a file swapped in.
constexpr std::uintmax_t kMaxNetlistBytes = 512ull << 20;
constexpr int kShowProgressMs = 300;

std::optional<std::string> ReadNetlist(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxNetlistBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

SimulateCommand::SimulateCommand(RunContext& ctx, DrawingLabels* labels, QWidget* owner)
    : ctx_(ctx), labels_(labels), owner_(owner) {}

SimulateCommand::~SimulateCommand() {
  job_.reset();  // cancels and waits for ngspice before the windows go
  delete progress_;
}

void SimulateCommand::ClearLabels() {
  if (labels_ == nullptr || !labelsShown_) return;
  labelsShown_ = false;
  try {
    labels_->Clear();
  } catch (const std::exception&) {
    // The viewer may have gone; its readings went with it.
  }
}

void SimulateCommand::Fail(const std::string& message) {
  ShowMessage(ctx_, Message{message, std::nullopt, MessageStyle::kStop,
                            ctx_.Texts.Get(text_id::kErrorTitle)});
}

void SimulateCommand::Run(sim::AnalysisKind kind) {
  if (job_ != nullptr) return;
  const auto netlist = ReadNetlist(ctx_.Options.OutputPath);
  if (!netlist) {
    Fail("The netlist " + ctx_.Options.OutputPath + " could not be read back for the simulation.");
    return;
  }
  sim::Analysis analysis;
  std::vector<std::string> probes;
  if (kind == sim::AnalysisKind::kOp) {
    analysis = sim::ParseAnalysis("op");
  } else {
    SweepDialog dialog(kind, LabelledNodes(ctx_.Model, ctx_.Options.UnnamedPrefix), owner_);
    if (dialog.exec() != QDialog::Accepted) return;
    analysis = dialog.Analysis();
    probes = dialog.Probes();
  }
  progress_ = new QProgressDialog(QStringLiteral("Simulating in ngspice..."),
                                  QStringLiteral("Cancel"), 0, 0, owner_);
  progress_->setWindowTitle(QStringLiteral("Simulate"));
  // A busy window's own delay does not take a new duration once it has started: a short
  // simulation ends before this shows it, a long one offers Cancel early.
  QTimer::singleShot(kShowProgressMs, progress_.data(), &QProgressDialog::show);
  cancelled_ = false;
  connect(progress_, &QProgressDialog::canceled, this, [this] {
    if (job_ == nullptr) return;
    cancelled_ = true;
    job_->Cancel();
  });
  job_ = std::make_unique<SimulationJob>(
      *netlist, analysis, [this, analysis, probes](const SimulationJob::Outcome& outcome) {
        Finished(outcome, analysis, probes);
      });
}

void SimulateCommand::Finished(const SimulationJob::Outcome& outcome, const sim::Analysis& analysis,
                               const std::vector<std::string>& probes) {
  // The job is calling this; it goes once its call is over.
  job_.release()->deleteLater();
  if (progress_ != nullptr) progress_->deleteLater();
  if (outcome.results == nullptr) {
    if (!cancelled_) Fail(outcome.error);  // a Cancel needs no message
    return;
  }
  try {
    if (analysis.kind == sim::AnalysisKind::kOp) {
      ClearLabels();
      if (labels_ == nullptr) return;
      labels_->Show(OperatingPointLabels(ctx_.Model, sim::OperatingPointOf(*outcome.results)));
      labelsShown_ = true;
      return;
    }
    const bool linear = !analysis.arguments.empty() &&
                        (analysis.arguments[0] == "lin" || analysis.arguments[0] == "LIN");
    sim::Plot plot = sim::PlotOf(*outcome.results, probes, linear);
    const QString title = analysis.kind == sim::AnalysisKind::kAc ? QStringLiteral("AC sweep")
                                                                  : QStringLiteral("Transient");
    auto* window =
        new PlotWindow(std::move(plot), title + " - " + QString::fromStdString(analysis.Card()));
    window->setObjectName(QStringLiteral("plot"));
    window->show();
  } catch (const std::exception& error) {
    Fail(error.what());
  }
}

}  // namespace tw::ui
