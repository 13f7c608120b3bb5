#include "ui/sweep_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace tw::ui {

SweepDialog::SweepDialog(sim::AnalysisKind kind, const std::vector<std::string>& nodes,
                         QWidget* parent)
    : QDialog(parent),
      kind_(kind),
      sweep_(new QLineEdit(this)),
      nodes_(new QListWidget(this)),
      problem_(new QLabel(this)) {
  const bool ac = kind == sim::AnalysisKind::kAc;
  setWindowTitle(ac ? QStringLiteral("AC sweep") : QStringLiteral("Transient"));
  sweep_->setObjectName(QStringLiteral("sweep"));
  sweep_->setText(ac ? QStringLiteral("ac dec 20 1 1meg") : QStringLiteral("tran 1u 10m"));
  sweep_->setToolTip(ac ? QStringLiteral("ac dec|oct|lin POINTS START STOP")
                        : QStringLiteral("tran STEP STOP [START [MAXSTEP]]"));
  nodes_->setObjectName(QStringLiteral("nodes"));
  for (const auto& node : nodes) {
    auto* item = new QListWidgetItem(QString::fromStdString(node), nodes_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  problem_->setObjectName(QStringLiteral("problem"));
  problem_->setWordWrap(true);
  problem_->setStyleSheet(QStringLiteral("color: #a00"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &SweepDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &SweepDialog::reject);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Sweep:"), sweep_);
  form->addRow(QStringLiteral("&Nodes to plot:"), nodes_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
}

void SweepDialog::accept() {
  try {
    sim::Analysis analysis = sim::ParseAnalysis(sweep_->text().toStdString());
    if (analysis.kind != kind_)
      throw sim::SimulationError(kind_ == sim::AnalysisKind::kAc
                                     ? "An AC sweep starts with \"ac\"."
                                     : "A transient starts with \"tran\".");
    std::vector<std::string> probes;
    for (int i = 0; i < nodes_->count(); ++i)
      if (nodes_->item(i)->checkState() == Qt::Checked)
        probes.push_back(nodes_->item(i)->text().toStdString());
    if (probes.empty()) throw sim::SimulationError("Check at least one node to plot.");
    analysis_ = std::move(analysis);
    probes_ = std::move(probes);
  } catch (const sim::SimulationError& error) {
    problem_->setText(QString::fromUtf8(error.what()));
    return;
  }
  QDialog::accept();
}

}  // namespace tw::ui
