#pragma once

#include <QDialog>
#include <memory>

#include "run/services.h"
#include "run/string_table.h"

class QLabel;
class QProgressBar;

namespace tw::ui {

// The progress window of a run: "Generating netlist.", the bar over the shape list and the
// percentage. A title bar without a close box or any other button, topmost, centred on the screen.
class RunProgressDialog : public QDialog {
  Q_OBJECT

 public:
  // The captions come from `table`.
  explicit RunProgressDialog(const StringTable& table);

  // The bar's range and value are single precision; the widget shows them on a fine
  // integer scale. Values outside the range leave the bar where it is.
  void SetRange(float min, float max);
  void SetValue(float value);
  void SetLabel(const QString& text);

  float Value() const { return value_; }
  // The share of the bar shown filled, 0 to 1.
  double ShownFraction() const;
  QString LabelText() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override {}

 private:
  void ShowValue();

  QProgressBar* bar_ = nullptr;
  QLabel* percent_ = nullptr;
  // The default range of a new bar.
  float min_ = 0;
  float max_ = 100;
  float value_ = 0;
};

// The run's progress window on a RunProgressDialog: Load creates the window (hidden), Unload
// destroys it, and every other call loads it first when it is not there.
class QtProgressWindow : public ProgressWindow {
 public:
  // The window's captions come from `table`, which must outlive it.
  explicit QtProgressWindow(const StringTable& table);
  ~QtProgressWindow() override;

  void Load() override;
  void Show() override;
  void Hide() override;
  void Unload() override;
  void SetRange(float min, float max) override;
  void SetValue(float value) override;
  void SetLabel(const std::string& text) override;

  // The window while it is loaded; otherwise none.
  RunProgressDialog* Window() const { return window_.get(); }

 private:
  RunProgressDialog& Loaded();
  const StringTable& table_;
  std::unique_ptr<RunProgressDialog> window_;
};

}  // namespace tw::ui
