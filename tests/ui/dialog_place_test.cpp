#include "ui/dialog_place.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "ui_fixture.h"

namespace tw::ui::testing {
namespace {

// The place beside a drawing on a screen of 1920 by 1080 (a panel leaves 1040 of it).
TEST(PlaceBeside, TakesTheSideWithRoomAndStaysOnTheScreen) {
  const QRect screen(0, 40, 1920, 1040);
  const QSize dialog(560, 420);
  struct Case {
    const char* name;
    QRect drawing;
    QPoint expected;
  };
  const Case cases[] = {
      {"room on the right", {100, 100, 800, 600}, {908, 100}},
      {"at the right edge: on the left", {1200, 200, 700, 500}, {632, 200}},
      {"low on the screen: moved up to fit", {100, 900, 600, 150}, {708, 660}},
      {"across the width: below", {0, 40, 1920, 500}, {0, 548}},
      {"across the lower width: above", {0, 560, 1920, 520}, {0, 132}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QPoint at = PlaceBeside(c.drawing, dialog, screen);
    EXPECT_EQ(at, c.expected);
    EXPECT_TRUE(screen.contains(QRect(at, dialog)));
    EXPECT_FALSE(QRect(at, dialog).intersects(c.drawing));
  }
  // A drawing that fills the screen: the dialog stays on the screen, over as little of it as
  // it can.
  const QPoint over = PlaceBeside(screen, dialog, screen);
  EXPECT_TRUE(screen.contains(QRect(over, dialog)));
}

using MainDialogPlace = ProgramFixture;

// The dialog opens beside the drawing window the viewer names, not over it.
TEST_F(MainDialogPlace, OpensBesideTheDrawingWindow) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  drawingPlace_.frame =
      QRect(available.topLeft(), QSize(available.width() / 3, available.height()));
  StartOn("divider");
  const MainDialog& dialog = *program_->MainWindow();
  ASSERT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.frameGeometry().intersects(*drawingPlace_.frame))
      << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
  EXPECT_TRUE(available.contains(dialog.geometry()));
}

// Without a drawing window to go by, the dialog opens where it was when the program last
// ended, when that is on the screen, and in the middle otherwise.
TEST_F(MainDialogPlace, OpensWhereItLastWasWhenThatIsOnTheScreen) {
  StartOn("divider");
  program_->MainWindow()->move(31, 27);
  Click("cancelButton");
  ASSERT_EQ(ended_, 1);
  Restart();
  EXPECT_EQ(program_->MainWindow()->pos(), QPoint(31, 27));

  settings_->Set("Window", "Place", "-5000,-5000");
  Restart();
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(available.contains(program_->MainWindow()->geometry()));
}

}  // namespace
}  // namespace tw::ui::testing
