/*
 * Turns a message with a numeric style into a modal Qt box and its answer back into the program's
 * own type. LookOfStyle picks buttons and icon, the display helpers prepare the text, and
 * ResultOfButton maps the pressed button to a number that Show reduces to OK or Cancel.
 * EchoingMessageBox writes the message to a stream first and then passes it to the box it wraps,
 * whose answer it returns.
 */
#include "ui/message_box.h"

#include <ostream>

namespace tw::ui {

MessageBoxLook LookOfStyle(int style) {
  using B = QMessageBox;
  MessageBoxLook look{B::Ok, B::Ok, B::NoIcon};
  // The two masks split the style into independent parts: 52 is 4 + 48, so Yes and No with the
  // warning icon. An unknown button value falls back to a lone OK, an unknown icon value to no
  // icon.
  switch (style & 0x0F) {
    case 1:
      look = {B::Ok | B::Cancel, B::Cancel, B::NoIcon};
      break;
    case 2:
      // None of these three buttons means Cancel, so no escape button is named.
      look = {B::Abort | B::Retry | B::Ignore, B::NoButton, B::NoIcon};
      break;
    case 3:
      look = {B::Yes | B::No | B::Cancel, B::Cancel, B::NoIcon};
      break;
    case 4:
      look = {B::Yes | B::No, B::NoButton, B::NoIcon};
      break;
    case 5:
      look = {B::Retry | B::Cancel, B::Cancel, B::NoIcon};
      break;
    default:
      break;
  }
  switch (style & 0xF0) {
    case 16:
      look.icon = B::Critical;
      break;
    case 32:
      look.icon = B::Question;
      break;
    case 48:
      look.icon = B::Warning;
      break;
    case 64:
      look.icon = B::Information;
      break;
    default:
      break;
  }
  return look;
}

int ResultOfButton(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok:
      return 1;
    case QMessageBox::Cancel:
      return 2;
    case QMessageBox::Abort:
      return 3;
    case QMessageBox::Retry:
      return 4;
    case QMessageBox::Ignore:
      return 5;
    case QMessageBox::Yes:
      return 6;
    case QMessageBox::No:
      return 7;
    default:
      return 2;  // closed without a button: as Cancel
  }
}

QString PromptForDisplay(const std::string& prompt) {
  QString text = QString::fromStdString(prompt);
  // Pairs go first: replacing single carriage returns before them would turn one "\r\n" into two
  // line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

QString MessageForDisplay(const Message& message) {
  QString text = PromptForDisplay(message.prompt);
  if (message.detail) text += QStringLiteral("\n\n") + PromptForDisplay(*message.detail);
  return text;
}

Answer QtMessageBox::Show(const Message& message) {
  const MessageBoxLook look = LookOfStyle(static_cast<int>(message.style));
  QMessageBox box(look.icon, QString::fromStdString(message.title), MessageForDisplay(message),
                  look.buttons, owner_ ? owner_() : nullptr);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  // Without a named escape button the choice is left to Qt's own detection.
  if (look.escapeButton != QMessageBox::NoButton) box.setEscapeButton(look.escapeButton);
  // The first button is the default, as in the standard box.
  for (QMessageBox::StandardButton candidate :
       {QMessageBox::Ok, QMessageBox::Abort, QMessageBox::Yes, QMessageBox::Retry}) {
    // The first candidate present wins: Abort comes before Retry in the three-button box, and
    // Retry is reached only for Retry and Cancel.
    if (look.buttons.testFlag(candidate)) {
      box.setDefaultButton(candidate);
      break;
    }
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  const int result =
      ResultOfButton(clicked != nullptr ? box.standardButton(clicked) : look.escapeButton);
  // Only the number of kOk comes back as kOk; every other result is reported as kCancel.
  return result == static_cast<int>(Answer::kOk) ? Answer::kOk : Answer::kCancel;
}

namespace {

// The text's lines, each line break one '\n', control characters left out.
void AppendLines(std::string& line, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, because bytes of UTF-8 text from 0x80 up could be negative as plain char and would
    // fail the 0x20 test below.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The '\n' that follows writes the break for the pair, so "a\r\nb\rc" becomes three lines.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\r' || c == '\n') {
      line += '\n';
    } else if (c >= 0x20 && c != 0x7f) {
      line += static_cast<char>(c);
    }
  }
}

}  // namespace

Answer EchoingMessageBox::Show(const Message& message) {
  std::string line = message.title + ": ";
  AppendLines(line, message.prompt);
  if (message.detail) {
    line += "\n\n";
    AppendLines(line, *message.detail);
  }
  // endl flushes, so the text is out before the inner box blocks waiting for an answer.
  echo_ << line << std::endl;
  return inner_.Show(message);
}

}  // namespace tw::ui
