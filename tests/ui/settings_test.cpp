#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>

#include "ui/dialog_settings.h"
#include "ui_fixture.h"

namespace tw::ui::testing {
namespace {

using Settings = ProgramFixture;

TEST_F(Settings, FirstStartWithAnEmptyStoreGivesTheDefaults) {
  StartOn("divider");
  EXPECT_EQ(FieldText("outputField"), QDir::homePath() + "/Netlist.net");
  EXPECT_EQ(FieldText("headerField"), "");
  EXPECT_EQ(FieldText("prefixField"), "$N000");
  EXPECT_EQ(ErrorCheckState(), Qt::Checked);
}

// Empty stored texts take the defaults, except the header path, which may be empty.
TEST_F(Settings, StoredTextsStartTheFields) {
  config_.WriteSettingsFile("[Paths]\nNetlist=\nTemplate=\nNodePrefix=\"N, \"\nErrorChecking=0\n");
  StartOn("divider");
  EXPECT_EQ(FieldText("outputField"), QDir::homePath() + "/Netlist.net");
  EXPECT_EQ(FieldText("headerField"), "");
  EXPECT_EQ(FieldText("prefixField"), "N, ");
  EXPECT_EQ(ErrorCheckState(), Qt::Unchecked);
}

// The halves go to the even neighbour: 0.5 becomes 0, while 1.5 and 2.5 both become 2. Only 0 and
// 2 lead away from a checked box; other numbers and texts that are no decimal number, such as
// "0x0", give Checked.
TEST(ErrorCheckingSetting, StoredTextGivesTheCheckBoxState) {
  const struct {
    const char* stored;
    Qt::CheckState state;
  } cases[] = {
      {"", Qt::Checked},
      {"0", Qt::Unchecked},
      {"1", Qt::Checked},
      {"2", Qt::PartiallyChecked},
      {" 0 ", Qt::Unchecked},
      {"0.4", Qt::Unchecked},
      {"0.5", Qt::Unchecked},
      {"1.5", Qt::PartiallyChecked},
      {"2.5", Qt::PartiallyChecked},
      {"-0.2", Qt::Unchecked},
      {"3", Qt::Checked},
      {"-1", Qt::Checked},
      {"70000", Qt::Checked},
      {"yes", Qt::Checked},
      {"nan", Qt::Checked},
      {"1e400", Qt::Checked},
      {"0x0", Qt::Checked},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorCheckingState(QString::fromLatin1(c.stored)), c.state) << '"' << c.stored << '"';
}

// A grayed box (stored "2") runs with checkErrors 2; one click makes it a plain check box.
TEST_F(Settings, AGrayedBoxBecomesTwoStateAtTheFirstClick) {
  config_.WriteSettingsFile("[Paths]\nErrorChecking=2\n");
  StartOn("divider");
  auto* box = qobject_cast<QCheckBox*>(Control("errorCheckBox"));
  EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
  box->click();
  EXPECT_EQ(box->checkState(), Qt::Checked);
  box->click();
  box->click();
  EXPECT_EQ(box->checkState(), Qt::Checked);
  EXPECT_FALSE(box->isTristate());
}

TEST_F(Settings, ValuesOfTheWrongKindGiveTheDefaults) {
  config_.WriteSettingsFile(
      "[Paths]\nNetlist=/a, /b\nTemplate=@ByteArray(head.txt)\nNodePrefix=@Point(1 2)\n"
      "ErrorChecking=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x10)\n");
  StartOn("divider");
  EXPECT_EQ(FieldText("outputField"), QDir::homePath() + "/Netlist.net");
  EXPECT_EQ(FieldText("headerField"), "");
  EXPECT_EQ(FieldText("prefixField"), "$N000");
  EXPECT_EQ(ErrorCheckState(), Qt::Checked);
}

TEST_F(Settings, AFileThatDoesNotParseOrCannotBeReadGivesTheDefaults) {
  const QByteArray files[] = {
      "[Paths\nNetlist=/kept/out.net\nErrorChecking=0\n",  // broken section header
      QByteArray("\xff\xfe\x00[Paths]\nErrorChecking=0\n\x01", 25),
  };
  for (const QByteArray& bytes : files) {
    config_.WriteSettingsFile(bytes);
    StartOn("divider");
    EXPECT_EQ(FieldText("outputField"), QDir::homePath() + "/Netlist.net") << bytes.toStdString();
    EXPECT_EQ(FieldText("prefixField"), "$N000");
    EXPECT_EQ(ErrorCheckState(), Qt::Checked);
  }
  // A folder where the file should be cannot be read (nor written) even by the superuser.
  QFile::remove(config_.SettingsFile());
  ASSERT_TRUE(QDir().mkpath(config_.SettingsFile()));
  StartOn("divider");
  EXPECT_EQ(FieldText("prefixField"), "$N000");
  EXPECT_EQ(ErrorCheckState(), Qt::Checked);
}

// Texts survive the store as they were typed: blanks, commas, quotes, non-ASCII letters.
TEST(QtSettingsStoreFile, KeepsTextsExactly) {
  // Must come before the stores: its constructor points QSettings at the temporary folder.
  TempConfig config;
  const std::string texts[] = {
      " /home/ann/my nets/a, b.net ", "C:\\Netlist.net", "\"$N\"", "Ü\u00e9\u4e2d", "", "=;#[x]"};
  {
    QtSettingsStore store(QString::fromLatin1(TempConfig::kApplication));
    for (std::size_t i = 0; i < std::size(texts); ++i)
      store.Set("Paths", "Key" + std::to_string(i), texts[i]);
  }
  QtSettingsStore store(QString::fromLatin1(TempConfig::kApplication));
  for (std::size_t i = 0; i < std::size(texts); ++i)
    EXPECT_EQ(store.Get("Paths", "Key" + std::to_string(i)), texts[i]);
  // A missing key reads like the empty text stored as Key4, so Get alone cannot tell the two
  // apart.
  EXPECT_EQ(store.Get("Paths", "Missing"), "");
  EXPECT_EQ(store.FileName(), config.SettingsFile());
}

}  // namespace
}  // namespace tw::ui::testing
