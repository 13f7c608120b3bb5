#include "ui/simulate_command.h"

#include <QProgressDialog>
#include <QTimer>

#include "run/report.h"
#include "sim/sim_message.h"
#include "sim/svg_plot.h"
#include "simcheck/simulation_checks.h"
#include "simcheck/transient_proposal.h"
#include "ui/captions.h"
#include "ui/plot_window.h"
#include "ui/sweep_dialog.h"

namespace tw::ui {
namespace {

constexpr int kShowProgressMs = 300;

}  // namespace

std::vector<std::string> SelectedShapeNames(const RunContext& ctx) {
  std::vector<std::string> names;
  if (!ctx.hostApp) return names;
  try {
    const auto window = ctx.hostApp->ActiveWindow();
    const auto selection = window ? window->Selection() : nullptr;
    if (!selection) return names;
    const int count = selection->Count();
    for (int i = 1; i <= count; ++i)
      if (const auto shape = selection->Item(i)) names.push_back(shape->Name());
  } catch (const host::HostError&) {
    names.clear();  // the run that follows reports the host's failure
  }
  return names;
}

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

void SimulateCommand::Fail(const sim::SimulationError& error) {
  ShowMessage(ctx_, sim::MessageOf(error, ctx_.table));
}

void SimulateCommand::Run(sim::AnalysisKind kind) {
  if (job_ != nullptr) return;
  // What the run just composed: the file may have been changed or replaced since.
  const std::string netlist = ctx_.state.netlist;
  sim::Analysis analysis;
  std::vector<std::string> probes;
  if (kind == sim::AnalysisKind::kOp) {
    analysis = sim::ParseAnalysis("op");
  } else {
    const QString proposed =
        kind == sim::AnalysisKind::kTran
            ? QString::fromStdString(simcheck::ProposedTransient(ctx_.model, ctx_.table))
            : QString();
    SweepDialog dialog(kind, LabelledNodes(ctx_.model, ctx_.options.unnamedPrefix), ctx_.table,
                       owner_, proposed);
    if (dialog.exec() != QDialog::Accepted) return;
    analysis = dialog.Analysis();
    probes = dialog.Probes();
  }
  if (const StageOutcome stop = simcheck::CheckBeforeSimulating(ctx_.model, analysis, ctx_)) {
    if (stop->message) ShowMessage(ctx_, *stop->message);
    return;
  }
  const std::string& captions = ctx_.table.Get(text_id::kSimulateCaptions);
  progress_ = new QProgressDialog(Caption(captions, kProgressLabel),
                                  Caption(captions, kProgressCancel), 0, 0, owner_);
  progress_->setWindowTitle(Caption(captions, kProgressTitle));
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
      netlist, analysis, [this, analysis, probes](const SimulationJob::Outcome& outcome) {
        Finished(outcome, analysis, probes);
      });
}

void SimulateCommand::Finished(const SimulationJob::Outcome& outcome, const sim::Analysis& analysis,
                               const std::vector<std::string>& probes) {
  // The job is calling this; it goes once its call is over.
  job_.release()->deleteLater();
  // Gone before any message: an error box must not open under the progress window.
  delete progress_.data();
  if (outcome.results == nullptr) {
    if (!cancelled_ && outcome.error) Fail(*outcome.error);  // a Cancel needs no message
    return;
  }
  if (!simcheck::AcceptSimulatorWarnings(*outcome.results, ctx_)) return;
  try {
    if (analysis.kind == sim::AnalysisKind::kOp) {
      ClearLabels();
      if (labels_ == nullptr) return;
      labels_->Show(
          OperatingPointLabels(ctx_.model, ctx_.table, sim::OperatingPointOf(*outcome.results)));
      labelsShown_ = true;
      return;
    }
    const bool linear = !analysis.arguments.empty() &&
                        (analysis.arguments[0] == "lin" || analysis.arguments[0] == "LIN");
    sim::Plot plot = sim::PlotOf(*outcome.results, probes, linear);
    const QString title =
        Caption(ctx_.table.Get(text_id::kSweepCaptions),
                analysis.kind == sim::AnalysisKind::kAc ? kSweepAcTitle : kSweepTranTitle);
    auto* window =
        new PlotWindow(std::move(plot), title + " - " + QString::fromStdString(analysis.Card()));
    window->setObjectName(QStringLiteral("plot"));
    window->show();
  } catch (const sim::SimulationError& error) {
    Fail(error);
  } catch (const std::exception& error) {
    Fail(sim::SimulationError(text_id::kInternalError, error.what()));
  }
}

}  // namespace tw::ui
