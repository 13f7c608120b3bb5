#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "extract/collect_shapes.h"
#include "extract/collect_support.h"

namespace tw {
namespace {

using testing::ComponentNames;
using testing::Members;
using testing::NodeNames;
using testing::ShortNames;
using testing::ShownMessage;
using testing::TestRun;
using testing::UseSelection;

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Collects the drawing once for each test; the tests then only read the resulting model.
class CollectKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    run.Open("extract/fixtures/collect_kinds.drafton.json");
    UseSelection(run);
    run.Collect();
  }
  TestRun run;
};

TEST_F(CollectKinds, ShortRuleByNameCellAndOneD) {
  enum Kind { kElement, kShort };
  const std::pair<std::string, Kind> cases[] = {
      {"Junction.7", kElement},  // named like a junction but without Geometry1.X1
      {"Junction.8", kShort},   {"junction.9", kElement},  // names compare with letter case
      {"terminal.2", kElement}, {"terminal.3", kShort},    // one-dimensional
      {"Terminal.4", kShort},   {"Connection.5", kShort},  {"Circuit terminal.6", kShort},
      {"Circuit.1", kElement},  {"Term", kElement},  // shorter than "Terminal"
      {"Line.10", kShort},      {"Resistor.11", kElement},
  };
  const auto shorts = ShortNames(run.ctx.model);
  const auto elements = ComponentNames(run.ctx.model);
  for (const auto& [name, kind] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Has(shorts, name), kind == kShort);
    EXPECT_EQ(Has(elements, name), kind == kElement);
  }
}

TEST_F(CollectKinds, NodesFollowTheListWithOneNodePerShort) {
  const std::vector<std::string> nodes = {
      "Junction.8", "terminal.3", "Terminal.4", "Connection.5", "Circuit terminal.6",
      "Line.10",    "Bus.12",     "Wire.7",     "Wire.8",       "Wire.9",
      "Wire.2",     "Wire.3",     "Wire.4",     "Wire.5",       "Wire.6",
      "Wire.1",     "Wire.term",  "Wire.10",    "Wire.5b",      "Wire.11b",
      "Wire.11a",   "Wire.12"};
  EXPECT_EQ(NodeNames(run.ctx.model), nodes);
  // The bus is a wire that other wires are glued onto: a Node and a short, nothing twice.
  EXPECT_EQ(run.ctx.model.nodes.Find("Bus.12")->shapeText, "BUS");
  EXPECT_EQ(Members(*run.ctx.model.shortCircuits.Find("Bus.12")),
            std::vector<std::string>{"Wire.12"});
  EXPECT_EQ(Members(*run.ctx.model.shortCircuits.Find("Connection.5")),
            (std::vector<std::string>{"Wire.5", "Wire.5b"}));
  EXPECT_EQ(Members(*run.ctx.model.shortCircuits.Find("Terminal.4")),
            (std::vector<std::string>{"Wire.4", "Bus.12"}));
  EXPECT_FALSE(run.ctx.model.nodes.Contains("Loose.13"));
}

TEST_F(CollectKinds, ElementKeepsItsTextAndPinsInGlueOrder) {
  const Component& r = *run.ctx.model.components.Find("Resistor.11");
  EXPECT_EQ(r.shapeText, "R11 10k");
  EXPECT_EQ(r.shapeDesignation, "R11");
  EXPECT_EQ(r.shapeValue, "10k");
  std::vector<std::pair<std::string, std::string>> pins;
  for (const Pin& pin : r.pins) pins.emplace_back(pin.gluedShape, pin.connectionPoint.Text());
  EXPECT_EQ(pins, (std::vector<std::pair<std::string, std::string>>{
                      {"Wire.11b", "Connections.X2"}, {"Wire.11a", "Connections.X1"}}));
  EXPECT_TRUE(r.terminals.empty());
  // An empty text names the element by its shape.
  const Component& j = *run.ctx.model.components.Find("Junction.7");
  EXPECT_EQ(j.shapeDesignation, "Junction.7");
  EXPECT_EQ(j.shapeValue, "");
}

// Makes streams that use the locale write 0.5 as "0,5". A locale built with this facet owns it and
// deletes it.
class CommaDecimals : public std::numpunct<char> {
 protected:
  char do_decimal_point() const override { return ','; }
};

// Sets the global locale for one scope. std::locale::global returns the one it replaces, which the
// destructor puts back, even when a failed ASSERT leaves the test early; otherwise the comma would
// leak into later tests.
class GlobalLocale {
 public:
  explicit GlobalLocale(const std::locale& locale) : previous_(std::locale::global(locale)) {}
  ~GlobalLocale() { std::locale::global(previous_); }

 private:
  std::locale previous_;
};

// The value with a "|" where collection's marker starts.
std::string ValueOf(TestRun& run, const std::string& name) {
  const Component* component = run.ctx.model.components.Find(name);
  if (component == nullptr) return "(not collected)";
  std::string value = component->shapeValue;
  if (component->markerAt != std::string::npos) value.insert(component->markerAt, "|");
  return value;
}

// A suffix is appended straight after the value: SP for the slider, DC for the offset, AC for the
// ripple. At most one is used, the first that applies in that order. Resistor.8 shows that a value
// without any of them is left as it is.
TEST(CollectSources, SliderOffsetAndRippleSuffixesInPriority) {
  const std::pair<std::string, std::string> cases[] = {
      {"Potentiometer.1", "10k|SP0.25"},
      {"Potentiometer.2", "1k|SP0.333333333333333"},
      {"Potentiometer.3", "5k|SP10"},
      {"AC source.4", "1V|DC0.5"},
      {"DC source.5", "5|AC0.1"},
      {"Source.6", "2|SP0.5"},  // slider before offset before ripple
      {"Source.7", "2|DC1"},
      {"Resistor.8", "10k"},
  };
  // Only the shapes in the table are selected: the same drawing holds Potentiometer.9, whose
  // slider cell is not a number and would stop the run.
  std::vector<std::string> names;
  for (const auto& c : cases) names.push_back(c.first);
  // A user locale with a decimal comma must not reach the netlist.
  const GlobalLocale comma(std::locale(std::locale::classic(), new CommaDecimals));
  TestRun run;
  run.Open("extract/fixtures/collect_sources.drafton.json");
  UseSelection(run, names);
  run.Collect();
  ASSERT_TRUE(run.GoesOn());
  for (const auto& [name, value] : cases) EXPECT_EQ(ValueOf(run, name), value) << name;
}

// One selection that must stop the run, with the message expected and the components already
// stored at that moment.
struct StopCase {
  std::vector<std::string> selection;
  std::string prompt;
  std::string detail;
  std::vector<std::string> collected;
};

const std::string kControl =
    "The following text contains a control character, which the netlist cannot hold";

TEST(CollectTexts, BadTextAndRepeatedDesignationStopWithErrors) {
  const StopCase cases[] = {
      {{"Resistor.1"}, "The following component text contains too many spaces", "R1 10 k", {}},
      // Control characters other than blanks are refused, shown escaped, in elements and
      // wires alike; the blanks (CR, LF) split as usual.
      {{"Resistor.2"}, kControl, "Shape \"Resistor.2\": R2 10k\\x1B[2J", {}},
      {{"Resistor.3"}, kControl, "Shape \"Resistor.3\": R3\\r\\n2k\\u0085", {}},
      {{"Wire.6"}, kControl, "Shape \"Wire.6\": IN\\u2028", {}},
      {{"Resistor.4", "Resistor.5"},
       "The following component designation appears twice",
       "R4\nShape \"Resistor.4\"\nShape \"Resistor.5\"",
       {"Resistor.4"}},
  };
  for (const auto& c : cases) {
    for (const ErrorChecking checking : {ErrorChecking::kOn, ErrorChecking::kOff}) {
      SCOPED_TRACE(c.prompt + (IsOn(checking) ? " (checking)" : " (not checking)"));
      TestRun run;
      run.Open("extract/fixtures/collect_texts.drafton.json");
      run.ctx.options.checkErrors = checking;
      UseSelection(run, c.selection);
      run.Collect();
      ASSERT_FALSE(run.GoesOn());
      EXPECT_EQ(run.stop->kind, StopKind::kDrawingError);
      EXPECT_EQ(run.messages.shown,
                (std::vector<ShownMessage>{{c.prompt, c.detail, MessageStyle::kStop, "Error"}}));
      EXPECT_EQ(ComponentNames(run.ctx.model), c.collected);
    }
  }
}

class CollectLabels : public ::testing::Test {
 protected:
  void Collect(ErrorChecking checking, std::initializer_list<Answer> answers) {
    run.Open("extract/fixtures/collect_labels.drafton.json");
    run.ctx.options.checkErrors = checking;
    run.messages.answers.assign(answers.begin(), answers.end());
    UseSelection(run);
    run.Collect();
  }
  static ShownMessage Repeated(const std::string& label, int carriers) {
    return {"The following node label appears more than once: " + label +
                "\nNumber of wires that carry it: " + std::to_string(carriers) +
                "\n\nHit OK to continue or hit Cancel to stop.",
            {},
            MessageStyle::kOkCancel,
            "Tracewright"};
  }
  TestRun run;
};

// One question per repeated label, at its second use, with the count of all its carriers
// (the terminal's "OUT" counts); "" and "in" never ask.
TEST_F(CollectLabels, AsksOncePerRepeatedLabelWithHowManyCarryIt) {
  Collect(ErrorChecking::kOn, {});
  EXPECT_EQ(run.messages.shown, (std::vector<ShownMessage>{Repeated("IN", 3), Repeated("OUT", 2)}));
  EXPECT_TRUE(run.GoesOn());
  EXPECT_EQ(NodeNames(run.ctx.model),
            (std::vector<std::string>{"Terminal.1", "Wire.1", "Wire.2", "Wire.3", "Wire.4",
                                      "Wire.5", "Wire.6", "Wire.7"}));
}

TEST_F(CollectLabels, CancelStopsAtOnceWithoutTheWire) {
  Collect(ErrorChecking::kOn, {Answer::kCancel});
  EXPECT_EQ(run.messages.shown.size(), 1u);
  EXPECT_FALSE(run.GoesOn());
  EXPECT_EQ(NodeNames(run.ctx.model), (std::vector<std::string>{"Terminal.1", "Wire.1"}));
}

// A shape whose text the host cannot hand out; everything else is the inner shape's.
class TextlessShape : public host::Shape {
 public:
  explicit TextlessShape(std::shared_ptr<host::Shape> inner) : inner_(std::move(inner)) {}
  std::string Name() const override { return inner_->Name(); }
  host::Place PlaceOf() const override { return inner_->PlaceOf(); }
  // The name above still works, which lets the failure message say which shape could not be read.
  std::string Text() const override { throw host::HostError("the text cannot be read"); }
  int ConnectsCount() const override { return inner_->ConnectsCount(); }
  std::shared_ptr<host::ConnectList> FromConnects() const override {
    return inner_->FromConnects();
  }
  bool OneD() const override { return inner_->OneD(); }
  bool CellExists(const std::string& cell, int localOnly) const override {
    return inner_->CellExists(cell, localOnly);
  }
  std::shared_ptr<host::Cell> Cells(const std::string& cell) const override {
    return inner_->Cells(cell);
  }
  std::shared_ptr<host::ShapeList> Shapes() const override { return inner_->Shapes(); }

 private:
  std::shared_ptr<host::Shape> inner_;
};

// The list with the shape at `broken` made textless.
class ListWithTextless : public host::ShapeList {
 public:
  ListWithTextless(std::shared_ptr<host::ShapeList> inner, int broken)
      : inner_(std::move(inner)), broken_(broken) {}
  int Count() const override { return inner_->Count(); }
  // Wraps the shape at every request for that place, so the text fails no matter how often or from
  // where the list is read.
  std::shared_ptr<host::Shape> Item(int index) const override {
    auto shape = inner_->Item(index);
    if (index == broken_) return std::make_shared<TextlessShape>(shape);
    return shape;
  }

 private:
  std::shared_ptr<host::ShapeList> inner_;
  int broken_;
};

// The labels are counted over the whole list when the first one repeats (Wire.2), which
// meets the later shape that cannot be read: the run stops there with the host's failure,
// asking nothing.
TEST_F(CollectLabels, AShapeThatCannotBeReadWhileCountingStopsTheRun) {
  run.Open("extract/fixtures/collect_labels.drafton.json");
  UseSelection(run);
  run.ctx.state.shapeList = std::make_shared<ListWithTextless>(run.ctx.state.shapeList, 6);
  run.Collect();
  ASSERT_FALSE(run.GoesOn());
  EXPECT_EQ(run.stop->kind, StopKind::kHostFailure);
  EXPECT_EQ(run.messages.shown,
            (std::vector<ShownMessage>{{"Drafton did not answer as expected.",
                                        "Shape \"Wire.4\": the text cannot be read",
                                        MessageStyle::kStop, "Error"}}));
  EXPECT_EQ(NodeNames(run.ctx.model), (std::vector<std::string>{"Terminal.1", "Wire.1"}));
}

TEST_F(CollectLabels, NoWarningWithoutErrorChecking) {
  Collect(ErrorChecking::kOff, {});
  EXPECT_TRUE(run.messages.shown.empty());
  EXPECT_TRUE(run.GoesOn());
  EXPECT_EQ(run.ctx.model.nodes.Count(), 8u);
}

}  // namespace
}  // namespace tw
