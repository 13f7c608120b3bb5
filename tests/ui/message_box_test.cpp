#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <sstream>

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
  ctx.services.messages = &box;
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

// Started from a terminal, the program says there too why it did not open; nothing from the
// message reaches the terminal as a control character.
TEST(StartupEcho, TheStartupMessageAlsoGoesToTheEchoStream) {
  tw::testing::RecordingMessageBox box;
  FakeDesktop desktop;
  std::ostringstream echo;
  ProgramServices services;
  services.desktop = &desktop;
  services.messages = &box;
  services.startupEcho = &echo;
  DialogProgram program(std::move(services));
  EXPECT_FALSE(program.Start(HostRegistry{}));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].prompt, "You must have DRAFTON installed.");
  EXPECT_EQ(echo.str(), "Error: You must have DRAFTON installed.\n");
  // Only the start-up messages are echoed.
  ShowMessage(program.Context(), Message{"later", {}, MessageStyle::kInformation, "Tracewright"});
  EXPECT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(echo.str(), "Error: You must have DRAFTON installed.\n");

  std::ostringstream lines;
  EchoingMessageBox echoing(box, lines);
  echoing.Show(
      Message{"first\r\nsecond\rthird\x1b[31m\a", "detail\x1b", MessageStyle::kStop, "Error"});
  EXPECT_EQ(lines.str(), "Error: first\nsecond\nthird[31m\n\ndetail\n");
}

}  // namespace
}  // namespace tw::ui::testing
