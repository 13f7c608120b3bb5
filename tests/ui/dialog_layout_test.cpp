#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <memory>
#include <string>
#include <vector>

#include "ui/completion_dialog.h"
#include "ui/main_dialog.h"
#include "ui/run_progress_dialog.h"
#include "ui/sweep_dialog.h"
#include "ui_fixture.h"

namespace tw::ui::testing {
namespace {

// A plain frame, a group box or a button box holds controls; a list's viewport and scroll
// bars are parts of the list, not controls of the window.
bool HoldsControls(const QWidget* widget) {
  return widget->metaObject() == &QFrame::staticMetaObject ||
         qobject_cast<const QGroupBox*>(widget) != nullptr ||
         qobject_cast<const QDialogButtonBox*>(widget) != nullptr;
}

void CollectControls(const QWidget& parent, const QWidget& window, std::vector<QWidget*>& out) {
  for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() || !child->isVisibleTo(&window)) continue;  // a menu, say
    out.push_back(child);
    if (HoldsControls(child)) CollectControls(*child, window, out);
  }
}

QRect InWindow(const QWidget& widget, const QWidget& window) {
  return {widget.mapTo(&window, QPoint(0, 0)), widget.size()};
}

std::string NameOf(const QWidget& widget) {
  const QString name = widget.objectName();
  return (name.isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : name)
      .toStdString();
}

// The room a label, button or check box draws its text in, and the room the text needs
// there at the widget's font; nothing for a widget without text.
struct TextRoom {
  QRect room;
  QRect needed;
};

std::optional<TextRoom> TextRoomOf(const QWidget& widget) {
  const QFontMetrics metrics = widget.fontMetrics();
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) return std::nullopt;
    const int margin = label->margin();
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const int flags = static_cast<int>(label->alignment()) |
                      (label->wordWrap() ? Qt::TextWordWrap : 0) |
                      (label->buddy() != nullptr ? Qt::TextShowMnemonic : 0);
    return TextRoom{room, metrics.boundingRect(room, flags, label->text())};
  }
  const auto* button = qobject_cast<const QAbstractButton*>(&widget);
  if (button == nullptr || button->text().isEmpty()) return std::nullopt;
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const bool box = qobject_cast<const QCheckBox*>(button) != nullptr;
  const QRect room = widget.style()->subElementRect(
      box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
  const QSize needed = metrics.size(Qt::TextShowMnemonic, button->text());
  return TextRoom{room, QRect(room.topLeft(), needed)};
}

// What is wrong with a window's layout: a control outside its holder or the window, two
// controls on one another (but a control inside the frame that holds it or that it lies
// on), a text that does not fit its room.
std::vector<std::string> LayoutFaults(const QWidget& window) {
  std::vector<QWidget*> controls;
  CollectControls(window, window, controls);
  std::vector<std::string> faults;
  for (const QWidget* control : controls) {
    if (!control->parentWidget()->rect().contains(control->geometry()))
      faults.push_back(NameOf(*control) + " leaves " + NameOf(*control->parentWidget()));
    if (!window.rect().contains(InWindow(*control, window)))
      faults.push_back(NameOf(*control) + " leaves the window");
    if (const auto text = TextRoomOf(*control); text && !text->room.contains(text->needed)) {
      faults.push_back(NameOf(*control) + "'s text needs " + std::to_string(text->needed.width()) +
                       "x" + std::to_string(text->needed.height()) + " of " +
                       std::to_string(text->room.width()) + "x" +
                       std::to_string(text->room.height()));
    }
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const QWidget& a = *controls[i];
      const QWidget& b = *controls[j];
      if (a.isAncestorOf(&b) || b.isAncestorOf(&a)) continue;
      const QRect ra = InWindow(a, window);
      const QRect rb = InWindow(b, window);
      if (!ra.intersects(rb)) continue;
      if ((HoldsControls(&a) && ra.contains(rb)) || (HoldsControls(&b) && rb.contains(ra)))
        continue;
      faults.push_back(NameOf(a) + " and " + NameOf(b) + " overlap");
    }
  }
  return faults;
}

using Faults = std::vector<std::string>;

// The checker finds what it is for, or the test below would pass on anything.
TEST(DialogLayout, TheCheckFindsOverlapsStrayControlsAndClippedTexts) {
  QWidget window;
  window.resize(200, 100);
  auto* frame = new QFrame(&window);
  frame->setObjectName("frame");
  frame->setGeometry(0, 0, 100, 100);
  auto* inside = new QPushButton("In", &window);  // on the frame, not in it: allowed
  inside->setObjectName("inside");
  inside->setGeometry(10, 10, 60, 30);
  EXPECT_EQ(LayoutFaults(window), Faults{});

  auto* across = new QPushButton("Across", &window);
  across->setObjectName("across");
  across->setGeometry(90, 60, 60, 30);
  auto* out = new QLabel("Out", frame);
  out->setObjectName("out");
  out->setGeometry(80, 55, 40, 20);
  auto* cut = new QLabel("A text far too long for its room", &window);
  cut->setObjectName("cut");
  cut->setGeometry(110, 0, 60, 20);
  const Faults faults = LayoutFaults(window);
  const auto found = [&faults](const std::string& fault) {
    return std::find(faults.begin(), faults.end(), fault) != faults.end();
  };
  EXPECT_TRUE(found("out leaves frame")) << ::testing::PrintToString(faults);
  EXPECT_TRUE(found("frame and across overlap")) << ::testing::PrintToString(faults);
  EXPECT_TRUE(found("out and across overlap")) << ::testing::PrintToString(faults);
  EXPECT_FALSE(found("frame and inside overlap"));
  EXPECT_EQ(std::count_if(faults.begin(), faults.end(),
                          [](const std::string& f) { return f.starts_with("cut's text needs"); }),
            1)
      << ::testing::PrintToString(faults);
}

// Every dialog of the program, as it first shows and with its longest texts.
TEST(DialogLayout, NoDialogHasOverlappingStrayOrClippedControls) {
  RunContext ctx;
  FakeDesktop desktop;
  MainDialogServices services;
  services.desktop = &desktop;
  MainDialog main(ctx, services);
  RunProgressDialog progress(ctx.table);
  RunProgressDialog full(ctx.table);
  full.SetLabel(QStringLiteral(" 100 %"));
  const QString message = QString::fromStdString(ctx.table.Get(text_id::kDoneMessage));
  CompletionDialog done(ctx.table, message, {});
  CompletionDialog doneWhere(ctx.table, message, {},
                             QStringLiteral("/home/ann/a folder with "
                                            "a long name/and another one/divider.net"));
  SweepDialog ac(sim::AnalysisKind::kAc, {"IN", "OUT", "a node with a long name"}, ctx.table);
  SweepDialog tran(sim::AnalysisKind::kTran, {}, ctx.table);
  const struct {
    const char* name;
    QWidget* window;
  } dialogs[] = {
      {"main dialog", &main},
      {"progress window", &progress},
      {"progress window at 100 %", &full},
      {"completion dialog", &done},
      {"completion dialog with the path", &doneWhere},
      {"AC sweep", &ac},
      {"transient sweep", &tran},
  };
  for (const auto& d : dialogs) {
    d.window->show();
    EXPECT_EQ(LayoutFaults(*d.window), Faults{}) << d.name;
    d.window->hide();
  }
}

}  // namespace
}  // namespace tw::ui::testing
