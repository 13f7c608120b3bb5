#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <iosfwd>
#include <string>

#include "run/services.h"

class QWidget;

namespace tw::ui {

// The buttons and icon of a standard message-box style value: the low four bits choose
// the buttons (0 OK, 1 OK and Cancel, 2 Abort, Retry and Ignore, 3 Yes, No and Cancel,
// 4 Yes and No, 5 Retry and Cancel), the next four the icon (16 stop, 32 question,
// 48 warning, 64 information).
struct MessageBoxLook {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton escapeButton;
  QMessageBox::Icon icon;
};
MessageBoxLook LookOfStyle(int style);

// The standard result of a pressed button: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore,
// 6 Yes, 7 No.
int ResultOfButton(QMessageBox::StandardButton button);

// Prompts join their lines with carriage returns or line feeds; both become line breaks.
QString PromptForDisplay(const std::string& prompt);

// The prompt, and the detail after a blank line.
QString MessageForDisplay(const Message& message);

// The message box of the dialogs program: modal, plain text (a shape's text is never
// taken for markup), over the window the owner function names (none: a box of its own).
class QtMessageBox : public MessageBox {
 public:
  explicit QtMessageBox(std::function<QWidget*()> owner = {}) : owner_(std::move(owner)) {}
  Answer Show(const Message& message) override;

 private:
  std::function<QWidget*()> owner_;
};

// Shows every message through another box and also writes it to a stream as
// "<title>: <prompt>", one line per line of the prompt (the detail after a blank line),
// control characters left out.
class EchoingMessageBox : public MessageBox {
 public:
  EchoingMessageBox(MessageBox& inner, std::ostream& echo) : inner_(inner), echo_(echo) {}
  Answer Show(const Message& message) override;

 private:
  MessageBox& inner_;
  std::ostream& echo_;
};

}  // namespace tw::ui
