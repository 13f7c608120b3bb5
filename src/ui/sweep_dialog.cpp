#include "ui/sweep_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "ui/captions.h"

namespace tw::ui {

SweepDialog::SweepDialog(sim::AnalysisKind kind, const std::vector<std::string>& nodes,
                         const StringTable& table, QWidget* parent, const QString& proposed)
    : QDialog(parent),
      kind_(kind),
      table_(table),
      sweep_(new QLineEdit(this)),
      nodes_(new QListWidget(this)),
      problem_(new QLabel(this)) {
  const bool ac = kind == sim::AnalysisKind::kAc;
  const std::string& captions = table.Get(text_id::kSweepCaptions);
  setWindowTitle(Caption(captions, ac ? kSweepAcTitle : kSweepTranTitle));
  sweep_->setObjectName(QStringLiteral("sweep"));
  if (!proposed.isEmpty()) {
    sweep_->setText(proposed);
  } else {
    sweep_->setText(ac ? QStringLiteral("ac dec 20 1 1meg") : QStringLiteral("tran 1u 10m"));
  }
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
  form->addRow(Caption(captions, kSweepLabel), sweep_);
  form->addRow(Caption(captions, kNodesLabel), nodes_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
}

void SweepDialog::Refuse(const QString& problem) { problem_->setText(problem); }

void SweepDialog::accept() {
  const std::string& captions = table_.Get(text_id::kSweepCaptions);
  sim::Analysis analysis;
  try {
    analysis = sim::ParseAnalysis(sweep_->text().toStdString());
  } catch (const sim::SimulationError& error) {
    Refuse(QString::fromStdString(table_.Get(error.TextId()) + "\n" + error.Detail()));
    return;
  }
  // A valid line of the other kind parses as well, so "tran 1u 10m" typed into an AC dialog is
  // turned down here.
  if (analysis.kind != kind_) {
    Refuse(
        Caption(captions, kind_ == sim::AnalysisKind::kAc ? kAcStartsWithAc : kTranStartsWithTran));
    return;
  }
  std::vector<std::string> probes;
  for (int i = 0; i < nodes_->count(); ++i)
    if (nodes_->item(i)->checkState() == Qt::Checked)
      probes.push_back(nodes_->item(i)->text().toStdString());
  if (probes.empty()) {
    Refuse(Caption(captions, kNoNodeChecked));
    return;
  }
  analysis_ = std::move(analysis);
  probes_ = std::move(probes);
  // Only this base class call closes the dialog as accepted; the early returns above skip it.
  QDialog::accept();
}

}  // namespace tw::ui
