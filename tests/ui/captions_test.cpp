#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/captions.h"
#include "ui/completion_dialog.h"
#include "ui/main_dialog.h"
#include "ui/run_progress_dialog.h"
#include "ui_fixture.h"

namespace tw::ui::testing {
namespace {

struct CaptionsText {
  int id;
  std::size_t parts;
};
constexpr CaptionsText kCaptionsTexts[] = {
    {text_id::kMainDialogCaptions, kMainDialogCaptionCount},
    {text_id::kRunProgressCaptions, kRunProgressCaptionCount},
    {text_id::kCompletionCaptions, kCompletionCaptionCount},
    {text_id::kSimulateCaptions, kSimulateCaptionCount},
    {text_id::kSweepCaptions, kSweepCaptionCount},
};

std::size_t PartCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '|')) + 1;
}

// A window reads each part by its place, so a part too many or too few shifts every
// caption after it.
TEST(Captions, EveryCaptionsTextHasAsManyPartsAsItsWindowReads) {
  const StringTable table;
  for (const auto& text : kCaptionsTexts) {
    const std::string& captions = table.Get(text.id);
    EXPECT_EQ(PartCount(captions), text.parts) << "text " << text.id;
    for (std::size_t part = 0; part < text.parts; ++part)
      EXPECT_FALSE(TextPart(captions, part).empty()) << "text " << text.id << " part " << part;
  }
}

// The built-in table with text 1 and each captions text replaced by parts that name
// themselves ("85.3" is part 3 of text 85).
StringTable MarkedTable() {
  std::vector<std::string> marked;
  for (const auto& text : kCaptionsTexts) {
    std::string parts;
    for (std::size_t part = 0; part < text.parts; ++part)
      parts += (part > 0 ? "|" : "") + std::to_string(text.id) + "." + std::to_string(part);
    marked.push_back(parts);
  }
  std::vector<StringTableEntry> entries(BuiltInStringTable().begin(), BuiltInStringTable().end());
  entries.push_back({text_id::kProductTitle, "Titel"});
  for (std::size_t i = 0; i < marked.size(); ++i)
    entries.push_back({kCaptionsTexts[i].id, marked[i]});
  return StringTable(entries);  // a later entry replaces an earlier one
}

QString Mark(int id, std::size_t part) { return QStringLiteral("%1.%2").arg(id).arg(part); }

QString TextOf(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  return {};
}

// A translated table translates the dialogs: every caption is read from it.
TEST(Captions, TheDialogsTakeTheirCaptionsFromTheTextTable) {
  RunContext ctx;
  ctx.table = MarkedTable();
  FakeDesktop desktop;
  MainDialogServices services;
  services.desktop = &desktop;
  MainDialog main(ctx, services);
  EXPECT_EQ(main.windowTitle(), "Titel");
  const struct {
    const char* name;
    MainDialogCaption part;
  } shown[] = {
      {"selectionInstruction", kSelectionInstruction},
      {"criteriaNote", kCriteriaNote},
      {"labellingInstruction", kLabellingInstruction},
      {"prefixLabel", kPrefixLabel},
      {"errorCheckBox", kErrorCheckBox},
      {"outputLabel", kOutputLabel},
      {"browseOutputButton", kBrowseOutput},
      {"headerLabel", kHeaderLabel},
      {"browseHeaderButton", kBrowseHeader},
      {"okButton", kOk},
      {"cancelButton", kCancel},
  };
  for (const auto& s : shown) {
    const auto* widget = main.findChild<QWidget*>(QString::fromLatin1(s.name));
    ASSERT_NE(widget, nullptr) << s.name;
    EXPECT_EQ(TextOf(widget), Mark(text_id::kMainDialogCaptions, s.part)) << s.name;
  }
  const auto* picture = main.findChild<QWidget*>(QStringLiteral("labelExample"));
  EXPECT_EQ(picture->accessibleName(), Mark(text_id::kMainDialogCaptions, kLabelExampleName));
  const auto* help = main.findChild<QWidget*>(QStringLiteral("helpButton"));
  EXPECT_EQ(help->accessibleName(), Mark(text_id::kMainDialogCaptions, kHelpName));
  EXPECT_EQ(help->toolTip(), Mark(text_id::kMainDialogCaptions, kHelpName));

  const RunProgressDialog progress(ctx.table);
  EXPECT_EQ(progress.windowTitle(), Mark(text_id::kRunProgressCaptions, kRunProgressTitle));
  EXPECT_EQ(TextOf(progress.findChild<QLabel*>(QStringLiteral("heading"))),
            Mark(text_id::kRunProgressCaptions, kRunProgressHeading));
  EXPECT_EQ(progress.LabelText(), Mark(text_id::kRunProgressCaptions, kRunProgressStartLabel));

  const CompletionDialog done(ctx.table, QStringLiteral("done"), {});
  EXPECT_EQ(done.windowTitle(), "Titel");
  EXPECT_EQ(TextOf(done.findChild<QWidget*>(QStringLiteral("okButton"))),
            Mark(text_id::kCompletionCaptions, kCompletionOk));
  EXPECT_EQ(TextOf(done.findChild<QWidget*>(QStringLiteral("viewOutputButton"))),
            Mark(text_id::kCompletionCaptions, kCompletionViewOutput));
}

}  // namespace
}  // namespace tw::ui::testing
