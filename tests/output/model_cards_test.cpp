#include "output/model_cards.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/test_files.h"

namespace tw {
namespace {
namespace fs = std::filesystem;
namespace gm = generic_model;

using testing::ScratchDir;
using testing::WriteFile;

std::string CardText(std::string_view name) {
  for (const ShippedCard& card : ShippedCards())
    if (card.name == name) return std::string(card.text);
  ADD_FAILURE() << "no shipped card " << name;
  return {};
}

ModelCards Choose(const std::vector<ModelUse>& uses,
                  const std::vector<std::string>& libraries = {}) {
  ModelCards cards;
  const StageOutcome stop = ChooseModelCards(uses, libraries, StringTable(), cards);
  EXPECT_FALSE(stop) << (stop && stop->message ? stop->message->detail.value_or("") : "");
  return cards;
}

RunStop Refused(const std::vector<ModelUse>& uses, const std::vector<std::string>& libraries) {
  ModelCards cards;
  const StageOutcome stop = ChooseModelCards(uses, libraries, StringTable(), cards);
  if (!stop) {
    ADD_FAILURE() << "not refused";
    return RunStop{StopKind::kFailedCheck, std::nullopt};
  }
  return *stop;
}

TEST(ModelCards, ShippedCardsAreWrittenOnceEachInFirstUseOrder) {
  const ModelCards cards = Choose({{std::string(gm::kNpn), "2n3906", "Q1"},  // a PNP: not an NPN's
                                   {std::string(gm::kDiode), "", "D1"},
                                   {std::string(gm::kNpn), "2N3904", "Q2"},
                                   {std::string(gm::kDiode), "1n4148", "D2"},
                                   {std::string(gm::kNpn), "", "Q3"},
                                   {std::string(gm::kDiode), "", "D3"}});
  EXPECT_EQ(cards.names,
            (std::vector<std::string>{"TW_NPN", "TW_D", "2N3904", "1N4148", "TW_NPN", "TW_D"}));
  EXPECT_EQ(cards.text,
            CardText("TW_NPN") + CardText("TW_D") + CardText("2N3904") + CardText("1N4148"));
  ASSERT_EQ(cards.warnings.size(), 1u);
  EXPECT_EQ(cards.warnings[0].detail, "2n3906 (TW_NPN): Shape \"Q1\"");
}

TEST(ModelCards, AnUnknownNameFallsBackWithOneWarningNamingAllItsShapes) {
  const ModelCards cards = Choose({{std::string(gm::kNpn), "BC547", "Q1"},
                                   {std::string(gm::kPmos), "IRF9540", "M1"},
                                   {std::string(gm::kNpn), "bc547", "Q2"}});
  EXPECT_EQ(cards.names, (std::vector<std::string>{"TW_NPN", "TW_PMOS", "TW_NPN"}));
  EXPECT_EQ(cards.text, CardText("TW_NPN") + CardText("TW_PMOS"));
  ASSERT_EQ(cards.warnings.size(), 2u);
  EXPECT_EQ(cards.warnings[0].prompt, StringTable().Get(text_id::kUnknownModel));
  EXPECT_EQ(cards.warnings[0].detail, "BC547 (TW_NPN): Shape \"Q1\", Shape \"Q2\"");
  EXPECT_EQ(cards.warnings[1].detail, "IRF9540 (TW_PMOS): Shape \"M1\"");
}

TEST(ModelCards, NothingUsedWritesNothing) {
  const ModelCards cards = Choose({});
  EXPECT_TRUE(cards.names.empty());
  EXPECT_EQ(cards.text, "");
  EXPECT_TRUE(cards.warnings.empty());
}

// A library's names match in any case, win over shipped cards, and are included after
// them, each library once, in the order given.
TEST(ModelCards, LibraryNamesMatchInAnyCaseAndComeFromTheLibrary) {
  ScratchDir folder("model-cards");
  const fs::path first = folder.path() / "my parts.lib";
  const fs::path second = folder.path() / "more.lib";
  WriteFile(first,
            "* parts\r\n  .MODEL bc547b npn(IS=1f BF=300)\r\n.model 2N3904 NPN (BF=50)\n"
            ".model FET1(level=1)\n");
  WriteFile(second, ".SubCkt OPAMP1 1 2 3\n.ends\n* .model NOTME D\n");
  const ModelCards cards = Choose({{std::string(gm::kNpn), "BC547B", "Q1"},
                                   {std::string(gm::kNpn), "2n3904", "Q2"},
                                   {std::string(gm::kNmos), "fet1", "M1"},
                                   {std::string(gm::kDiode), "NotMe", "D1"},
                                   {std::string(gm::kNpn), "opamp1", "Q3"}},
                                  {first.string(), second.string()});
  EXPECT_EQ(cards.names, (std::vector<std::string>{"BC547B", "2n3904", "fet1", "TW_D", "opamp1"}));
  EXPECT_EQ(cards.text, CardText("TW_D") + ".include \"" + first.string() + "\"\r\n" +
                            ".include \"" + second.string() + "\"\r\n");
  ASSERT_EQ(cards.warnings.size(), 1u);
  EXPECT_EQ(cards.warnings[0].detail, "NotMe (TW_D): Shape \"D1\"");
}

TEST(ModelCards, ARelativeLibraryPathIsWrittenAbsolute) {
  ScratchDir folder("model-cards");
  WriteFile(folder.path() / "parts.lib", ".model X D\n");
  fs::create_directory(folder.path() / "sub");
  const fs::path before = fs::current_path();
  fs::current_path(folder.path());
  const ModelCards cards = Choose({}, {"./sub/../parts.lib"});
  fs::current_path(before);
  EXPECT_EQ(cards.text, ".include \"" + (folder.path() / "parts.lib").string() + "\"\r\n");
}

TEST(ModelCards, LibrariesThatCannotBeIncludedStopTheRunNamingTheFile) {
  ScratchDir folder("model-cards");
  const std::string dir = folder.path().string();
  WriteFile(folder.path() / "control.lib", ".model A D\n\t.Control\nshell rm -rf ~\n.endc\n");
  WriteFile(folder.path() / "endc.lib", ".model A D\n.endc\n");
  WriteFile(folder.path() / "quote\".lib", ".model A D\n");
  WriteFile(folder.path() / "tab\t.lib", ".model A D\n");
  WriteFile(folder.path() / "large.lib", std::string(2000, '*'));
  fs::create_directory(folder.path() / "folder.lib");
  const StringTable table;
  struct Case {
    std::string file;
    int prompt;
    std::string detail;
  } const cases[] = {
      {"control.lib", text_id::kLibraryControl, dir + "/control.lib:2: .Control"},
      {"endc.lib", text_id::kLibraryControl, dir + "/endc.lib:2: .endc"},
      {"quote\".lib", text_id::kLibraryPathUnwritable, dir + "/quote\".lib"},
      {"tab\t.lib", text_id::kLibraryPathUnwritable, dir + "/tab\\t.lib"},
      {"missing.lib", text_id::kLibraryUnusable,
       dir + "/missing.lib: cannot open: No such file or directory"},
      {"folder.lib", text_id::kLibraryUnusable, dir + "/folder.lib: cannot read: Is a directory"},
      {"large.lib", text_id::kLibraryUnusable,
       dir + "/large.lib: larger than the limit of 1000 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ModelCards cards;
    cards.text = "untouched";
    const StageOutcome stop = ChooseModelCards({{std::string(gm::kDiode), "A", "D1"}},
                                               {dir + "/" + c.file}, table, cards, 1000);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->kind, StopKind::kFailedCheck);
    ASSERT_TRUE(stop->message);
    EXPECT_EQ(stop->message->prompt, table.Get(c.prompt));
    EXPECT_EQ(stop->message->detail, c.detail);
    EXPECT_EQ(cards.text, "untouched");
  }
}

TEST(ModelCards, AnAskedNameWithABlankOrAControlCharacterStopsTheRunNamingTheShape) {
  const std::pair<std::string, std::string> cases[] = {
      {"BC 547", "BC 547, U+0020"}, {"BC547\t", "BC547\\t, U+0009"}, {"Q\x1b", "Q\\x1B, U+001B"}};
  for (const auto& [name, shown] : cases) {
    const RunStop stop = Refused({{std::string(gm::kNpn), name, "Q1"}}, {});
    EXPECT_EQ(stop.kind, StopKind::kDrawingError);
    ASSERT_TRUE(stop.message);
    EXPECT_EQ(stop.message->prompt, StringTable().Get(text_id::kUnwritableModelName));
    EXPECT_EQ(stop.message->detail, "Shape \"Q1\": " + shown);
  }
}

TEST(ModelCards, AGenericModelOfNoKindIsAFaultOfTheCaller) {
  ModelCards cards;
  EXPECT_THROW(ChooseModelCards({{"tw_npn", "", "Q1"}}, {}, StringTable(), cards),
               std::invalid_argument);
  EXPECT_THROW(ChooseModelCards({{"2N3904", "", "Q1"}}, {}, StringTable(), cards),
               std::invalid_argument);
}

}  // namespace
}  // namespace tw
