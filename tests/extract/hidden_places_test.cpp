#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/netlist_main.h"
#include "support/run_fixture.h"
#include "support/scratch_dir.h"

// Runs find their records by the shapes' places when the host gives them, and by name when
// it does not; both ways must convert every drawing to the same bytes.
namespace tw {
namespace {

namespace fs = std::filesystem;

// A host that stands for another and hides the shapes' places, as a host without places
// would: every shape is known by its name only.
class PlacelessShape;

// Declared ahead because the list and connection wrappers below call it before PlacelessShape is
// complete.
std::shared_ptr<host::Shape> Hide(std::shared_ptr<host::Shape> shape);

// Wraps items on request, so two calls for the same index give two different wrapper objects
// around the inner list's shape.
class PlacelessList : public host::ShapeList {
 public:
  explicit PlacelessList(std::shared_ptr<host::ShapeList> inner) : inner_(std::move(inner)) {}
  int Count() const override { return inner_->Count(); }
  std::shared_ptr<host::Shape> Item(int index) const override { return Hide(inner_->Item(index)); }

 private:
  std::shared_ptr<host::ShapeList> inner_;
};

// A null list stays null, so code that tests for a missing list sees the same answer as with the
// real host.
std::shared_ptr<host::ShapeList> HideAll(std::shared_ptr<host::ShapeList> list) {
  return list ? std::make_shared<PlacelessList>(std::move(list)) : nullptr;
}

// Only the shape end of a connection is wrapped; the cell is handed on unchanged.
class PlacelessConnection : public host::Connection {
 public:
  explicit PlacelessConnection(std::shared_ptr<host::Connection> inner)
      : inner_(std::move(inner)) {}
  std::shared_ptr<host::Shape> FromSheet() const override { return Hide(inner_->FromSheet()); }
  std::shared_ptr<host::Cell> ToCell() const override { return inner_->ToCell(); }

 private:
  std::shared_ptr<host::Connection> inner_;
};

class PlacelessConnects : public host::ConnectList {
 public:
  explicit PlacelessConnects(std::shared_ptr<host::ConnectList> inner) : inner_(std::move(inner)) {}
  int Count() const override { return inner_->Count(); }
  std::shared_ptr<host::Connection> Item(int index) const override {
    auto connection = inner_->Item(index);
    return connection ? std::make_shared<PlacelessConnection>(std::move(connection)) : nullptr;
  }

 private:
  std::shared_ptr<host::ConnectList> inner_;
};

// Forwards each call it overrides to the inner shape and leaves PlaceOf at the base class's
// answer. Shapes reached through it, as group members or over connections, come back wrapped as
// well.
class PlacelessShape : public host::Shape {
 public:
  explicit PlacelessShape(std::shared_ptr<host::Shape> inner) : inner_(std::move(inner)) {}
  std::string Name() const override { return inner_->Name(); }
  // PlaceOf is not overridden: kNoPlace.
  std::string Text() const override { return inner_->Text(); }
  int ConnectsCount() const override { return inner_->ConnectsCount(); }
  std::shared_ptr<host::ConnectList> FromConnects() const override {
    auto list = inner_->FromConnects();
    return list ? std::make_shared<PlacelessConnects>(std::move(list)) : nullptr;
  }
  bool OneD() const override { return inner_->OneD(); }
  bool CellExists(const std::string& cellName, int localOnly) const override {
    return inner_->CellExists(cellName, localOnly);
  }
  std::shared_ptr<host::Cell> Cells(const std::string& cellName) const override {
    return inner_->Cells(cellName);
  }
  std::shared_ptr<host::ShapeList> Shapes() const override { return HideAll(inner_->Shapes()); }

  // Gives PlacelessWindow the real shape back when a wrapped one is to be selected.
  const host::Shape& Inner() const { return *inner_; }

 private:
  std::shared_ptr<host::Shape> inner_;
};

// The one place where shapes get wrapped. Null passes through as null, so a failed lookup still
// looks like one.
std::shared_ptr<host::Shape> Hide(std::shared_ptr<host::Shape> shape) {
  return shape ? std::make_shared<PlacelessShape>(std::move(shape)) : nullptr;
}

class PlacelessPageShapes : public host::PageShapes {
 public:
  explicit PlacelessPageShapes(std::shared_ptr<host::PageShapes> inner)
      : inner_(std::move(inner)) {}
  int Count() const override { return inner_->Count(); }
  std::shared_ptr<host::Shape> Item(int index) const override { return Hide(inner_->Item(index)); }
  // The lookup by name must hide its result too, or a run that finds records by name would get a
  // shape that tells its place.
  std::shared_ptr<host::Shape> ItemByName(const std::string& name) const override {
    return Hide(inner_->ItemByName(name));
  }

 private:
  std::shared_ptr<host::PageShapes> inner_;
};

class PlacelessPage : public host::Page {
 public:
  explicit PlacelessPage(std::shared_ptr<host::Page> inner) : inner_(std::move(inner)) {}
  std::shared_ptr<host::PageShapes> Shapes() const override {
    auto shapes = inner_->Shapes();
    return shapes ? std::make_shared<PlacelessPageShapes>(std::move(shapes)) : nullptr;
  }

 private:
  std::shared_ptr<host::Page> inner_;
};

class PlacelessWindow : public host::Window {
 public:
  explicit PlacelessWindow(std::shared_ptr<host::Window> inner) : inner_(std::move(inner)) {}
  int Type() const override { return inner_->Type(); }
  std::shared_ptr<host::ShapeList> Selection() const override {
    return HideAll(inner_->Selection());
  }
  // The run passes back shapes it got from these wrappers, so the wrapper is taken off first and
  // the inner window receives its own shape object. A shape that is not wrapped goes through as it
  // is.
  void Select(const host::Shape& shape, host::SelectAction action) override {
    const auto* hidden = dynamic_cast<const PlacelessShape*>(&shape);
    inner_->Select(hidden ? hidden->Inner() : shape, action);
  }
  void DeSelectAll() override { inner_->DeSelectAll(); }

 private:
  std::shared_ptr<host::Window> inner_;
};

// The root of the chain. The window and the page are wrapped because shapes are reached through
// them; document calls and screen updating go straight to the inner application.
class PlacelessApplication : public host::Application {
 public:
  explicit PlacelessApplication(std::shared_ptr<host::Application> inner)
      : inner_(std::move(inner)) {}
  std::shared_ptr<host::Documents> GetDocuments() const override { return inner_->GetDocuments(); }
  std::shared_ptr<host::Window> ActiveWindow() const override {
    auto window = inner_->ActiveWindow();
    return window ? std::make_shared<PlacelessWindow>(std::move(window)) : nullptr;
  }
  std::shared_ptr<host::Page> ActivePage() const override {
    auto page = inner_->ActivePage();
    return page ? std::make_shared<PlacelessPage>(std::move(page)) : nullptr;
  }
  std::shared_ptr<host::Document> ActiveDocument() const override {
    return inner_->ActiveDocument();
  }
  void SetScreenupdating(bool on) override { inner_->SetScreenupdating(on); }

 private:
  std::shared_ptr<host::Application> inner_;
};

// Everything a run leaves for the user to see.
struct Outcome {
  std::string netlist;  // empty when none was written
  std::vector<Message> messages;
  std::vector<std::string> selected;
  std::vector<float> progress;
  std::vector<std::string> labels;
  // Empty when GenerateNetlist returned no stop.
  std::optional<StopKind> stop;
};

// Binary mode keeps line ends as written, so the comparison is one of bytes.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Outcome Convert(std::shared_ptr<drafton::InProcessApplication> app, bool hidePlaces,
                ErrorChecking checking, const fs::path& output) {
  fs::remove(output);
  testing::TestRun run;
  run.app = std::move(app);
  run.ctx.hostApp = run.app;
  if (hidePlaces) run.ctx.hostApp = std::make_shared<PlacelessApplication>(run.app);
  run.ctx.options.outputPath = output.string();
  run.ctx.options.checkErrors = checking;
  const StageOutcome stop = GenerateNetlist(run.ctx);
  Outcome outcome;
  if (fs::exists(output)) outcome.netlist = ReadAll(output);
  outcome.messages = run.messages.shown;
  outcome.selected = run.app->SelectedNames();
  outcome.progress = run.progress.values;
  outcome.labels = run.progress.labels;
  if (stop) outcome.stop = stop->kind;
  return outcome;
}

Outcome Convert(const fs::path& drawing, bool hidePlaces, bool everyShape, ErrorChecking checking,
                const fs::path& output) {
  auto app = drafton::OpenDrawingFile(drawing.string());
  if (everyShape) app->SelectAllTopLevel();
  return Convert(std::move(app), hidePlaces, checking, output);
}

void ExpectSame(const Outcome& byName, const Outcome& byPlace) {
  EXPECT_EQ(byName.netlist, byPlace.netlist);
  EXPECT_EQ(byName.messages, byPlace.messages);
  EXPECT_EQ(byName.selected, byPlace.selected);
  EXPECT_EQ(byName.progress, byPlace.progress);
  EXPECT_EQ(byName.labels, byPlace.labels);
  EXPECT_EQ(byName.stop, byPlace.stop);
}

// Every drawing of the project: the examples and the tests' files in either format (those
// that are no drawing, or are broken on purpose, do not open and are left out).
std::vector<fs::path> Drawings() {
  std::vector<fs::path> drawings;
  for (const char* root : {TW_EXAMPLES, TW_FIXTURES}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      // A plain .xml file counts only if "drawio" occurs somewhere in its path, in a folder or in
      // the file name.
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".drafton.json") || name.ends_with(".drawio") ||
          name.ends_with(".drawio.svg") || name.ends_with(".drawio.png") ||
          (name.ends_with(".xml") && entry.path().string().find("drawio") != std::string::npos))
        drawings.push_back(entry.path());
    }
  }
  // Directory iteration has no fixed order; sorting makes the runs and their traces come in the
  // same order each time.
  std::sort(drawings.begin(), drawings.end());
  return drawings;
}

TEST(HiddenPlaces, EveryDrawingConvertsToTheSameBytesAndMessages) {
  testing::ScratchDir scratch("places");
  const fs::path output = scratch.path() / "out.net";
  int written = 0;
  for (const fs::path& drawing : Drawings()) {
    for (const bool everyShape : {false, true}) {
      for (const ErrorChecking checking : {ErrorChecking::kOn, ErrorChecking::kOff}) {
        SCOPED_TRACE(drawing.filename().string() + (everyShape ? ", every shape" : ", as stored") +
                     (checking == ErrorChecking::kOn ? ", checking" : ""));
        Outcome byPlace;
        Outcome byName;
        try {
          byPlace = Convert(drawing, false, everyShape, checking, output);
          byName = Convert(drawing, true, everyShape, checking, output);
        } catch (const std::exception&) {
          // Fixtures that do not open (malformed on purpose) have nothing to compare.
          continue;
        }
        ExpectSame(byName, byPlace);
        if (!byPlace.netlist.empty()) ++written;
      }
    }
  }
  // The comparison is worth something only when many of the runs reach writing.
  EXPECT_GE(written, 40) << written;
}

// A chain of resistors and wires a few blocks of records long (collection reads the host's
// records a block at a time), with a label repeated two blocks apart, a shape glued to
// nothing, and a source further on; `brokenSlider` makes that a potentiometer whose slider is
// a text, which stops the run there with the host's own words.
std::shared_ptr<drafton::InProcessApplication> LongChain(bool brokenSlider) {
  constexpr int kLinks = 1400;
  drafton::DrawingData drawing;
  drawing.name = "Chain";
  drafton::PageData& page = drawing.pages.emplace_back();
  page.name = "Page-1";
  const auto elementName = [brokenSlider](int i) {
    return (i != 1200      ? "Resistor."
            : brokenSlider ? "Potentiometer."
                           : "DC source.") +
           std::to_string(i);
  };
  for (int i = 0; i < kLinks; ++i) {
    const std::string n = std::to_string(i);
    drafton::ShapeData element;
    element.name = elementName(i);
    element.text = "R" + n + " 1k";
    if (i == 1200) {
      element.text = "V" + n + " 5";
      element.cells.push_back(brokenSlider
                                  ? drafton::NamedCell{"Prop.Slider_Position.Value", "half"}
                                  : drafton::NamedCell{"Prop.DC_offset.Value", 1.5});
    }
    page.shapes.push_back(std::move(element));
    drafton::ShapeData wire;
    wire.name = "Wire." + n;
    wire.oneD = true;
    if (i == 3 || i == 1100) wire.text = "OUT";
    page.AddConnect(wire.name, "BeginX", elementName(i), "Connections.X2");
    if (i + 1 < kLinks) page.AddConnect(wire.name, "EndX", elementName(i + 1), "Connections.X1");
    page.shapes.push_back(std::move(wire));
  }
  drafton::ShapeData loose;
  loose.name = "Sheet.1";
  page.shapes.push_back(std::move(loose));
  auto app = std::make_shared<drafton::InProcessApplication>();
  app->Open(std::move(drawing));
  app->SelectAllTopLevel();
  return app;
}

TEST(HiddenPlaces, ALongListConvertsToTheSameBytesAndMessages) {
  testing::ScratchDir scratch("places");
  const fs::path output = scratch.path() / "out.net";
  for (const bool brokenSlider : {false, true}) {
    for (const ErrorChecking checking : {ErrorChecking::kOn, ErrorChecking::kOff}) {
      SCOPED_TRACE(std::string(brokenSlider ? "a broken slider" : "a source") +
                   (checking == ErrorChecking::kOn ? ", checking" : ""));
      const Outcome byPlace = Convert(LongChain(brokenSlider), false, checking, output);
      ExpectSame(Convert(LongChain(brokenSlider), true, checking, output), byPlace);
      EXPECT_EQ(byPlace.netlist.empty(), brokenSlider);
      if (brokenSlider) {
        ASSERT_FALSE(byPlace.messages.empty());
        EXPECT_TRUE(byPlace.messages.back().detail.value_or("").starts_with(
            "Shape \"Potentiometer.1200\": "));
      }
      if (checking == ErrorChecking::kOn) {
        ASSERT_FALSE(byPlace.messages.empty());
        EXPECT_TRUE(byPlace.messages.front().prompt.find("OUT\nNumber of wires that carry it: 2") !=
                    std::string::npos)
            << byPlace.messages.front().prompt;
      }
    }
  }
}

}  // namespace
}  // namespace tw
