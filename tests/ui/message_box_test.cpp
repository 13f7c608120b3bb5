#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "driver/netlist_main.h"
#include "support/run_fixture.h"
#include "ui/message_box.h"
#include "ui_fixture.h"

namespace tw::ui::testing {
namespace {

struct BoxSeen {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QString text;
  QString title;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Shows one box through ShowMessage and answers it with `answer` (a button, or Escape
// when NoButton); returns the result and what the box looked like.
std::pair<tw::Answer, BoxSeen> Answer(int style, QMessageBox::StandardButton answer,
                                      const std::string& prompt = "prompt",
                                      std::optional<std::string> detail = std::nullopt) {
  QtMessageBox box;
  RunContext ctx;
  ctx.Services.Messages = &box;
  BoxSeen seen;
  WhenModalNamed("QMessageBox", [&](QWidget* modal) {
    auto* shown = qobject_cast<QMessageBox*>(modal);
    seen = {shown->icon(),
            shown->standardButtons(),
            shown->text(),
            shown->windowTitle(),
            shown->textFormat(),
            shown->defaultButton() ? shown->standardButton(shown->defaultButton())
                                   : QMessageBox::NoButton};
    if (answer == QMessageBox::NoButton) {
      QTest::keyClick(shown, Qt::Key_Escape);
    } else {
      shown->button(answer)->click();
    }
  });
  const tw::Answer result = ShowMessage(
      ctx, Message{prompt, std::move(detail), static_cast<MessageStyle>(style), "Title"});
  return {result, seen};
}

TEST(QtMessageBoxStyles, ShowTheirButtonsAndIconsAndReturnThePressedOne) {
  using B = QMessageBox;
  const struct {
    int style;
    B::Icon icon;
    B::StandardButtons buttons;
    B::StandardButton press;  // NoButton: Escape
    tw::Answer result;
  } cases[] = {
      {16, B::Critical, B::Ok, B::Ok, tw::Answer::kOk},
      {16, B::Critical, B::Ok, B::NoButton, tw::Answer::kOk},
      {64, B::Information, B::Ok, B::Ok, tw::Answer::kOk},
      {1, B::NoIcon, B::Ok | B::Cancel, B::Ok, tw::Answer::kOk},
      {1, B::NoIcon, B::Ok | B::Cancel, B::Cancel, tw::Answer::kCancel},
      {1, B::NoIcon, B::Ok | B::Cancel, B::NoButton, tw::Answer::kCancel},
      {4 + 32, B::Question, B::Yes | B::No, B::No, tw::Answer::kCancel},
  };
  for (const auto& c : cases) {
    const auto [result, seen] = Answer(c.style, c.press);
    EXPECT_EQ(result, c.result) << c.style;
    EXPECT_EQ(seen.icon, c.icon) << c.style;
    EXPECT_EQ(seen.buttons, c.buttons) << c.style;
    EXPECT_EQ(seen.title, "Title");
    EXPECT_EQ(seen.defaultButton, (c.style & 0xF) == 4 ? B::Yes : B::Ok) << c.style;
  }
}

// The detail follows a blank line; carriage returns and line feeds both break lines, and
// a shape's text is never markup.
TEST(QtMessageBoxStyles, ShowThePromptAsPlainLines) {
  const auto [result, seen] = Answer(16, QMessageBox::Ok, "too many spaces", "R1 <b>10</b>\rk");
  EXPECT_EQ(result, tw::Answer::kOk);
  EXPECT_EQ(seen.text, "too many spaces\n\nR1 <b>10</b>\nk");
  EXPECT_EQ(seen.format, Qt::PlainText);
  EXPECT_EQ(PromptForDisplay("a\r\nb\nc\rd"), "a\nb\nc\nd");
}

}  // namespace
}  // namespace tw::ui::testing
