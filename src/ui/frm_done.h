#pragma once

#include <QDialog>
#include <QString>
#include <functional>

namespace tw::ui {

// frmDone: the completion message with OK (the default) and "&View output". It has no
// close box and no cancel button, so Escape does nothing; either button hides it, which
// ends its modal show. "&View output" hides it first and then calls the view action.
class FrmDone : public QDialog {
  Q_OBJECT

 public:
  FrmDone(const QString& message, std::function<void()> viewOutput);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override {}

 private:
  std::function<void()> viewOutput_;
};

}  // namespace tw::ui
