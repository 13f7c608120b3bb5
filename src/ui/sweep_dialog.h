#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "run/string_table.h"
#include "sim/simulation.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace tw::ui {

// Asks for an AC or transient sweep and the nodes to plot, chosen from the labelled ones.
class SweepDialog : public QDialog {
  Q_OBJECT

 public:
  // `proposed` is the analysis the field starts with; empty: a default of the kind.
  SweepDialog(sim::AnalysisKind kind, const std::vector<std::string>& nodes,
              const StringTable& table, QWidget* parent = nullptr, const QString& proposed = {});

  // What was accepted: the checked analysis and the probed nodes.
  const sim::Analysis& Analysis() const { return analysis_; }
  const std::vector<std::string>& Probes() const { return probes_; }

  void accept() override;

 private:
  void Refuse(const QString& problem);

  sim::AnalysisKind kind_;
  const StringTable& table_;
  QLineEdit* sweep_;
  QListWidget* nodes_;
  QLabel* problem_;
  sim::Analysis analysis_;
  std::vector<std::string> probes_;
};

}  // namespace tw::ui
