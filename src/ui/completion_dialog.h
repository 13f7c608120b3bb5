#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <initializer_list>

#include "run/string_table.h"

class QLabel;

namespace tw::ui {

// The completion dialog: the message with OK (the default) and "&View output". It has no
// close box and no cancel button, so Escape does nothing; either button hides it, which
// ends its modal show. "&View output" hides it first and then calls the view action.
// `where`, when given, says where the netlist was written, in a selectable line under the
// message; the dialog grows to show it whole, as far as the screen allows.
class CompletionDialog : public QDialog {
  Q_OBJECT

 public:
  // The title and the buttons' captions come from `table`.
  CompletionDialog(const StringTable& table, const QString& message,
                   std::function<void()> viewOutput, const QString& where = {});

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override {}

 private:
  void ShowWhere(const QString& where, const QLabel& message,
                 std::initializer_list<QWidget*> buttons);

  std::function<void()> viewOutput_;
};

}  // namespace tw::ui
