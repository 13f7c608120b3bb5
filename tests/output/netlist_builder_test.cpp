#include "output/netlist_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/circuit.h"
#include "run/string_table.h"

namespace tw {
namespace {

// The title line and the empty line after it. Name, date and time repeat the inputs given in
// Model::Build, so they have to change together.
const std::string kTitle =
    "** Netlist from Drafton Diagram <Divider> 3/14/2024 9:05:00 AM **\r\n\r\n";

// Passing this encoder instead of none sends BuildNetlist down its encoding path without changing
// a byte.
std::string Unchanged(std::string_view text) { return std::string(text); }

// A resolved model built by hand: node numbers with their names, elements with terminals.
struct Model {
  Circuit circuit;

  void Name(std::int32_t number, const std::string& name) {
    auto map = std::make_unique<NodeMap>();
    map->internalNodeNum = number;
    map->netlistName = name;
    circuit.nodeMaps.Add(NodeMapKey(number), std::move(map));
  }

  Component& Add(const std::string& shapeName, const std::string& designation,
                 const std::string& value, const std::vector<std::int32_t>& terminals = {}) {
    auto component = std::make_unique<Component>();
    component->shapeName = shapeName;
    component->shapeDesignation = designation;
    component->shapeValue = value;
    component->terminals = terminals;
    return circuit.components.Add(shapeName, std::move(component));
  }

  // Made in place, as for a UTF-8 file; through an encoder that keeps every byte, the
  // netlist must come out the same.
  std::string Build(std::string_view header = "") {
    const NetlistInputs inputs{"Divider", {"3/14/2024", "9:05:00 AM"}, header};
    // A default StringTable supplies the English kind names that the shape names in these tests
    // begin with.
    const OutputTexts texts = OutputTexts::From(StringTable());
    const std::string netlist = BuildNetlist(circuit, texts, inputs);
    // Every test that calls this Build thus checks both paths, whatever else it is about.
    EXPECT_EQ(BuildNetlist(circuit, texts, inputs, Unchanged), netlist);
    return netlist;
  }
  // The encoder may change the text here, so the result is not compared with the path that has
  // none.
  std::string Build(std::string_view header, const TextEncoder& encode) {
    const NetlistInputs inputs{"Divider", {"3/14/2024", "9:05:00 AM"}, header};
    return BuildNetlist(circuit, OutputTexts::From(StringTable()), inputs, encode);
  }
};

TEST(NetlistBuilder, WritesTheDividerExampleByteForByte) {
  Model m;
  m.Name(1, "IN");
  m.Name(2, "OUT");
  m.Name(3, "0");
  // The marker sits at 1, right behind the user's 5, so 5AC0 is split into DC 5 and AC 0.
  m.Add("DC source.1", "V1", "5AC0", {1, 3}).markerAt = 1;
  m.Add("Resistor.2", "R1", "1k", {1, 2});
  m.Add("Resistor.3", "R2", "2k", {2, 3});
  // A ground gets no line of its own; it shows only as node 0 in the lines of the others.
  m.Add("Ground.4", "Ground.4", "", {3});
  EXPECT_EQ(m.Build(), kTitle +
                           "\r\n"
                           "V_V1          IN 0 DC 5 AC 0\r\n"
                           "R_R1          IN OUT 1k\r\n"
                           "R_R2          OUT 0 2k\r\n");
}

TEST(NetlistBuilder, WithoutElementsOrWithOnlyGroundsHoldsTitleAndHeader) {
  Model empty;
  EXPECT_EQ(empty.Build(), kTitle + "\r\n");
  Model grounds;
  grounds.Name(1, "0");
  // Each of these has a terminal on a named node and is still left out, because its kind is a
  // ground.
  for (const char* name : {"Chassis.1", "Common ground.2", "Equi- potentiality.3", "Ground.4",
                           "Groundplane.5", "Earth.6"})
    grounds.Add(name, "G", "", {1});
  EXPECT_EQ(grounds.Build("* h\r\n"), kTitle + "* h\r\n\r\n");
}

TEST(NetlistBuilder, CopiesTheHeaderAsItIsAndClosesItWithOneLineBreak) {
  struct Case {
    std::string header;
    std::string block;
  };
  // The closing break is added whether or not the header ends in one, so "* one\r\n" is followed
  // by an empty line. Bare line feeds are not turned into CR LF.
  const std::vector<Case> cases = {
      {"", "\r\n"},
      {"* one\r\n* two", "* one\r\n* two\r\n"},
      {"* one\r\n", "* one\r\n\r\n"},
      {"* lf\n* only\n", "* lf\n* only\n\r\n"},
      {" \t* blanks and tab kept \t", " \t* blanks and tab kept \t\r\n"},
  };
  for (const auto& c : cases) {
    Model m;
    m.Name(1, "A");
    // The record behind the header shows that the first element starts on a line of its own.
    m.Add("Resistor.1", "R1", "1k", {1, 1});
    EXPECT_EQ(m.Build(c.header), kTitle + c.block + "R_R1          A A 1k\r\n")
        << "header: " << c.header;
  }
}

TEST(NetlistBuilder, EncodesTitleAndRecordsButNotTheHeader) {
  Model m;
  m.Name(1, "A");
  m.Add("Resistor.1", "R1", "1k", {1});
  // The brackets show what each call of the encoder was given: one call for the title with its
  // empty line, one for the records.
  const auto mark = [](std::string_view text) { return "[" + std::string(text) + "]"; };
  // E9 alone is no valid UTF-8. It comes out untouched and outside the brackets, as does the line
  // break that closes the header.
  EXPECT_EQ(m.Build("\xE9", mark), "[" + kTitle + "]\xE9\r\n[R_R1          A 1k\r\n]");
}

// A drawing's name is the user's to choose, file name included: a line break in it must
// not start a line of its own in ngspice's input.
TEST(NetlistBuilder, WritesControlCharactersOfTheDocumentNameAsBlanks) {
  Circuit empty;
  // Each control character becomes one blank, whatever its length in bytes: CR LF gives two, the
  // three-byte U+2028 one. The literal is split before D because the hex escape would otherwise
  // take that letter as a further digit.
  const NetlistInputs inputs{
      "A\r\nB\x1B[2J\tC\xE2\x80\xA8"
      "D\xC2\x85\x7F",
      {"3/14", "9:05"},
      ""};
  EXPECT_EQ(BuildNetlist(empty, OutputTexts::From(StringTable()), inputs),
            "** Netlist from Drafton Diagram <A  B [2J C D  > 3/14 9:05 **\r\n\r\n\r\n");
}

struct ElementCase {
  std::string shapeName;
  std::string designation;
  std::string value;
  std::string elementName;
  std::string valueOut;
};

TEST(NetlistBuilder, NamesElementsByShapeKindThenDesignation) {
  // The letter before the underscore comes from the shape's kind, so Capacitor.17 with O2 gives
  // C_O2. For an unknown kind it is the first character of the designation in its own case, so r1
  // gives r_r1. Kinds match by whole word and letter case: capacitor.15 and Resisto both fall back
  // to the designation. An empty designation adds nothing on either side of the underscore, and a
  // first character of two bytes is taken whole.
  const std::vector<ElementCase> cases = {
      {"Capacitor.1", "X1", "1u", "C_X1", "1u"},
      {"Resistor.2", "R7", "1k", "R_R7", "1k"},
      {"DC source.3", "B2", "5", "V_B2", "DC 5"},
      {"AC source.4", "Q1", "1", "V_Q1", "AC 1"},
      {"Battery.5", "B1", "9V", "V_B1", "9V"},
      {"Transistor.6", "Q3", "bc547", "Q_Q3", "bc547"},
      {"Opamp.7", "O1", "lm741", "X_O1", "lm741"},
      {"Opamp.8", "Op", "x", "X_Op", "x"},
      {"Diode.9", "r1", "d", "r_r1", "d"},
      {"Diode.10", "rT_1", "d", "r_rT_1", "d"},
      {"Thing.11", "R5", "5", "R_R5", "5"},
      {"Thing.12", "V2", "5AC1", "V_V2", "5AC1"},
      {"Thing.13", "", "v", "_", "v"},
      {"Resistor.14", "", "1k", "R_", "1k"},
      {"capacitor.15", "X1", "1u", "X_X1", "1u"},
      {"Resisto", "Z1", "1", "Z_Z1", "1"},
      {"Thing.16",
       "\xCE\xA9"
       "1",
       "w",
       "\xCE\xA9_\xCE\xA9"
       "1",
       "w"},
      {"Capacitor.17", "O2", "1u", "C_O2", "1u"},
  };
  for (const auto& c : cases) {
    Component component;
    component.shapeName = c.shapeName;
    component.shapeDesignation = c.designation;
    component.shapeValue = c.value;
    const Component before = component;
    const auto written = PrepareElement(component, OutputTexts::From(StringTable()));
    ASSERT_TRUE(written) << c.shapeName;
    EXPECT_EQ(written->name, c.elementName) << c.shapeName << " " << c.designation;
    // Only the DC source and AC source rows get their kind written before the value. Battery
    // shares the letter V but keeps 9V as it is, and 5AC1 on Thing.12 is not split.
    EXPECT_EQ(written->value, c.valueOut) << c.shapeName;
    // The model is read, never written.
    EXPECT_EQ(component.shapeValue, before.shapeValue) << c.shapeName;
  }
}

TEST(NetlistBuilder, WritesPotentiometerHalvesUnderTheirOwnLetters) {
  struct Case {
    std::string shapeName;
    std::string designation;
    std::string elementName;
    std::string designationKept;
  };
  // RT_ or RB_ at the front of the designation takes the place of the letter, but only where that
  // letter would be R: Resistor.1 with RT_P1 stays RT_P1, while Capacitor.6 becomes C_RT_C1. The
  // underscore belongs to the mark, so RB1 and RT are plain designations and get R_ in front.
  const std::vector<Case> cases = {
      {"Resistor.1", "RT_P1", "RT_P1", "P1"}, {"Resistor.1(2)", "RB_P1", "RB_P1", "P1"},
      {"Thing.2", "RT_R9", "RT_R9", "R9"},  // letter R from the designation
      {"Resistor.3", "RB1", "R_RB1", "RB1"},  {"Resistor.4", "RT", "R_RT", "RT"},
      {"Resistor.5", "RB_", "RB_", ""},       {"Capacitor.6", "RT_C1", "C_RT_C1", "RT_C1"},
  };
  for (const auto& c : cases) {
    Component component;
    component.shapeName = c.shapeName;
    component.shapeDesignation = c.designation;
    component.shapeValue = "{(10k*0.25)+.001}";
    const auto written = PrepareElement(component, OutputTexts::From(StringTable()));
    ASSERT_TRUE(written) << c.designation;
    EXPECT_EQ(written->name, c.elementName) << c.designation;
    // The designation is handed back without its mark, which leaves nothing of RB_, while the
    // component keeps its own whole.
    EXPECT_EQ(written->designation, c.designationKept) << c.designation;
    EXPECT_EQ(written->value, "{(10k*0.25)+.001}") << c.designation;
    EXPECT_EQ(component.shapeDesignation, c.designation) << c.designation;
  }
}

TEST(NetlistBuilder, RewritesSourceValuesInDcAcOrder) {
  struct SourceCase {
    std::string shapeName;
    std::string value;     // the user's
    std::string appended;  // by collection, from the offset or ripple cell
    std::string valueOut;
  };
  // The DC part comes first even when it was the one appended: 1V with DC0.5 on an AC source gives
  // DC 0.5 AC 1V. An appended part of the source's own kind is not split off, so 1V with AC0.1
  // stays 1VAC0.1. A marker with nothing behind it still counts, hence the two blanks in "DC  AC
  // 1V".
  const std::vector<SourceCase> cases = {
      {"AC source.1", "1V", "", "AC 1V"},
      {"AC source.1", "1V", "DC0.5", "DC 0.5 AC 1V"},
      {"AC source.1", "1V", "DC", "DC  AC 1V"},
      {"AC source.1", "", "", "AC "},
      {"AC source.1", "1V", "AC0.1", "AC 1VAC0.1"},
      {"DC source.2", "12", "", "DC 12"},
      {"DC source.2", "5", "AC0.1", "DC 5 AC 0.1"},
      {"DC source.2", "5", "AC", "DC 5 AC "},
      {"DC source.2", "5", "DC1", "DC 5DC1"},
      {"DC source.2", "5ac1", "", "DC 5ac1"},
      {"Battery.3", "9V", "AC1", "9VAC1"},
      // The user's own letters are no marker.
      {"AC source.1", "{VDCX}", "", "AC {VDCX}"},
      {"AC source.1", "{VACC}", "DC0.5", "DC 0.5 AC {VACC}"},
      {"AC source.1", "{VDC}", "DC1", "DC 1 AC {VDC}"},
      {"DC source.2", "{VACC}", "", "DC {VACC}"},
      {"DC source.2", "{VACC}", "AC0.1", "DC {VACC} AC 0.1"},
  };
  for (const auto& c : cases) {
    Component component;
    component.shapeName = c.shapeName;
    component.shapeDesignation = "V1";
    component.shapeValue = c.value + c.appended;
    // markerAt is the offset at which the appended part begins, 6 for {VACC} followed by DC0.5. It
    // is what tells that part from the same letters typed by the user; with nothing appended it
    // keeps its default.
    if (!c.appended.empty()) component.markerAt = c.value.size();
    const auto written = PrepareElement(component, OutputTexts::From(StringTable()));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->name, "V_V1");
    EXPECT_EQ(written->value, c.valueOut) << c.shapeName << " " << c.value << c.appended;
    EXPECT_EQ(component.shapeValue, c.value + c.appended);
  }
}

TEST(NetlistBuilder, RecognisesKindsByTheTextTable) {
  // Starts from a copy of the built-in entries, so the kinds not renamed below keep their texts.
  std::vector<StringTableEntry> entries(BuiltInStringTable().begin(), BuiltInStringTable().end());
  for (auto& entry : entries) {
    if (entry.id == text_id::kResistor) entry.text = "Widerstand";
    if (entry.id == text_id::kFirstGround + 3) entry.text = "Masse";
  }
  const OutputTexts texts = OutputTexts::From(StringTable(entries));
  Component resistor;
  resistor.shapeName = "Widerstand.1";
  resistor.shapeDesignation = "W1";
  EXPECT_EQ(PrepareElement(resistor, texts)->name, "R_W1");
  Component ground;
  ground.shapeName = "Masse.2";
  // A ground yields no element at all, not one with empty parts.
  EXPECT_EQ(PrepareElement(ground, texts), std::nullopt);
  Component english;
  english.shapeName = "Resistor.3";
  english.shapeDesignation = "Q1";
  // The table no longer holds the English word, so Resistor.3 is an unknown kind and takes Q from
  // its designation.
  EXPECT_EQ(PrepareElement(english, texts)->name, "Q_Q1");
}

TEST(NetlistBuilder, PadsToTheNextColumnStop) {
  // Stops lie 14 columns apart, so the gap is 14 less the remainder of the length divided by 14. A
  // name that ends exactly on a stop gets a full 14 blanks and not none, which keeps it apart from
  // what follows.
  const std::vector<std::pair<std::size_t, std::size_t>> widths = {
      {1, 13}, {4, 10}, {13, 1}, {14, 14}, {15, 13}, {27, 1}, {28, 14}, {29, 13}};
  for (const auto& [length, gap] : widths) EXPECT_EQ(GapWidth(length), gap) << length;

  // Columns count characters, not bytes: names of three and eight characters in UTF-8, and
  // one whose letter is a character followed by a stray byte (six characters).
  const std::string omega = "\xCE\xA9";
  const std::string omegas = omega + omega + omega + omega + omega + omega;
  Model m;
  // Without terminals the value follows the gap directly, so the blanks before v are the gap
  // alone.
  m.Add("Resistor.1", omega, "v");
  m.Add("Resistor.2", "ABCDEFGHIJKL", "v");
  m.Add("Thing.3", omegas, "v");
  // The stray byte goes along with the é as part of the letter but counts as a character in the
  // width: two, the underscore and three make six, which leaves eight blanks.
  m.Add("Thing.4", "\xC3\xA9\xA9x", "v");
  const std::vector<std::string> records = {
      "R_" + omega + std::string(11, ' ') + "v\r\n",
      "R_ABCDEFGHIJKL" + std::string(14, ' ') + "v\r\n",
      omega + "_" + omegas + std::string(6, ' ') + "v\r\n",
      "\xC3\xA9\xA9_\xC3\xA9\xA9x" + std::string(8, ' ') + "v\r\n",
  };
  EXPECT_EQ(m.Build(), kTitle + "\r\n" + records[0] + records[1] + records[2] + records[3]);
}

TEST(NetlistBuilder, WritesTerminalsByTheirNodeNames) {
  Model m;
  m.Name(1, "IN");
  m.Name(2, "$N0003");
  m.Add("Resistor.1", "R1", "1k", {1, 2});
  m.Add("Resistor.2", "R2", "", {2, 1});
  m.Add("Thing.3", "U1", "lone", {});
  m.Add("Resistor.4", "R4", "1k", {1, 1});
  m.Add("Resistor.5", "R5", "1k", {7, 2, 8});  // 7 and 8 have no NodeMap
  // An empty value still leaves the blank behind the last node, as in R2. A terminal without a
  // name leaves nothing, not even its blank, so 7, 2, 8 shrinks to one node. The element without
  // terminals goes from the gap straight to its value.
  EXPECT_EQ(m.Build(), kTitle +
                           "\r\n"
                           "R_R1          IN $N0003 1k\r\n"
                           "R_R2          $N0003 IN \r\n"
                           "U_U1          lone\r\n"
                           "R_R4          IN IN 1k\r\n"
                           "R_R5          $N0003 1k\r\n");
}

// Large drawings are made in stretches on several threads: the netlist is the same, and each
// stretch's check sees its own records in order, each once.
TEST(NetlistBuilder, StretchesMakeTheSameNetlistAndEachCheckSeesItsOwnRecords) {
  Model m;
  m.Name(1, "IN");
  m.Name(2, "0");
  for (int k = 1; k <= 9; ++k) {
    const std::string n = std::to_string(k);
    // Elements 4 and 8 become grounds, so nine components give seven records and some stretches
    // meet a component that is passed over.
    if (k % 4 == 0) {
      m.Add("Ground." + n, "G" + n, "", {2});
    } else {
      m.Add("Resistor." + n, "R" + n, n + "k", {1, 2});
    }
  }
  const NetlistInputs inputs{"Divider", {"3/14/2024", "9:05:00 AM"}, "* h"};
  const OutputTexts texts = OutputTexts::From(StringTable());
  const std::string whole = BuildNetlist(m.circuit, texts, inputs);
  // Nine is as many stretches as there are components. Twelve is more, so stretches without a
  // component must add nothing.
  for (const std::size_t stretches : {2u, 3u, 9u, 12u}) {
    SCOPED_TRACE(stretches);
    // Sized before the checks are made: each check appends to its own slot, so stretches on
    // different threads do not share a list, and the outer vector never grows under them.
    std::vector<std::vector<std::string>> seen(stretches);
    std::vector<RecordCheck> checks;
    for (std::size_t k = 0; k < stretches; ++k)
      checks.emplace_back(
          [&seen, k](const Component& element, const ElementParts& parts, std::string_view body) {
            seen[k].push_back(element.shapeName + "|" + std::string(parts.designation) + "|" +
                              std::string(body));
            return true;
          });
    // One check is passed for each stretch, and the empty encoder picks the path that writes in
    // place.
    const auto text = ComposeNetlistText(m.circuit, texts, inputs, {}, checks);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Joined(), whole);
    // Gathered before the encoder run below, which is given the same checks, and those append to
    // seen.
    std::vector<std::string> all;
    // Joining the lists in stretch order gives the drawing's order only if each stretch covers a
    // run of neighbouring components.
    for (const auto& stretch : seen) all.insert(all.end(), stretch.begin(), stretch.end());
    EXPECT_EQ(all, (std::vector<std::string>{
                       "Resistor.1|R1|R_R1          IN 0 1k", "Resistor.2|R2|R_R2          IN 0 2k",
                       "Resistor.3|R3|R_R3          IN 0 3k", "Resistor.5|R5|R_R5          IN 0 5k",
                       "Resistor.6|R6|R_R6          IN 0 6k", "Resistor.7|R7|R_R7          IN 0 7k",
                       "Resistor.9|R9|R_R9          IN 0 9k"}));
    // Through an encoder the records are one piece after the title's.
    const auto encoded = ComposeNetlistText(m.circuit, texts, inputs, Unchanged, checks);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->pieces.size(), 2u);
    EXPECT_EQ(encoded->Joined(), whole);
  }
}

TEST(NetlistBuilder, ACheckThatEndsItsStretchLeavesNoNetlist) {
  Model m;
  m.Name(1, "A");
  for (int k = 1; k <= 6; ++k) m.Add("Resistor." + std::to_string(k), "R", "1k", {1});
  const NetlistInputs inputs{"Divider", {"3/14/2024", "9:05:00 AM"}, ""};
  std::vector<RecordCheck> checks(
      3, [](const Component&, const ElementParts&, std::string_view) { return true; });
  // Only the last check refuses, and only at the last element, so the records before it have all
  // been accepted. A single false still gives up the whole netlist: the result is nullopt and not
  // a shortened text.
  checks[2] = [](const Component& element, const ElementParts&, std::string_view) {
    return element.shapeName != "Resistor.6";
  };
  EXPECT_EQ(ComposeNetlistText(m.circuit, OutputTexts::From(StringTable()), inputs, {}, checks),
            std::nullopt);
}

}  // namespace
}  // namespace tw
