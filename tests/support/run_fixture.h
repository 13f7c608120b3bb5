#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "drafton/host/inprocess_host.h"
#include "driver/netlist_main.h"
#include "extract/collect_shapes.h"
#include "extract/resolve_nodes.h"
#include "output/netlist_writer.h"
#include "run/report.h"
#include "run/run_context.h"

namespace tw {

// Readable in failures: "title [style]: prompt | detail" with the line breaks escaped.
inline void PrintTo(const Message& m, std::ostream* os) {
  *os << ::testing::PrintToString(m.title + " [" + std::to_string(static_cast<int>(m.style)) +
                                  "]: " + m.prompt + (m.detail ? " | " + *m.detail : ""));
}

}  // namespace tw

namespace tw::testing {

using ShownMessage = Message;

// Records every message and answers from a queue (OK when the queue is empty).
class RecordingMessageBox : public MessageBox {
 public:
  Answer Show(const Message& message) override {
    if (onShow) onShow(message);
    shown.push_back(message);
    if (answers.empty()) return Answer::kOk;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::vector<Message> shown;
  std::deque<Answer> answers;
  std::function<void(const Message&)> onShow;  // what the screen holds as a box shows
};

// Records the progress window's calls as readable lines ("value 0.8", "label  10 %").
class RecordingProgress : public ProgressWindow {
 public:
  void Load() override { calls.push_back("load"); }
  void Show() override { calls.push_back("show"); }
  void Hide() override { calls.push_back("hide"); }
  void Unload() override { calls.push_back("unload"); }
  void SetRange(float min, float max) override {
    range = {min, max};
    calls.push_back("range");
  }
  void SetValue(float value) override { values.push_back(value); }
  void SetLabel(const std::string& text) override { labels.push_back(text); }
  std::vector<std::string> calls;
  std::vector<float> values;
  std::vector<std::string> labels;
  std::pair<float, float> range{0, 0};
};

class MemorySettings : public SettingsStore {
 public:
  std::string Get(const std::string& section, const std::string& key) const override {
    const auto it = values.find(section + "/" + key);
    return it == values.end() ? std::string() : it->second;
  }
  void Set(const std::string& section, const std::string& key, const std::string& value) override {
    values[section + "/" + key] = value;
    writes.push_back(key);
  }
  std::map<std::string, std::string> values;
  std::vector<std::string> writes;
};

class FixedClock : public Clock {
 public:
  RunMoment Now() const override { return {"3/14/2024", "9:05:00 AM"}; }
};

// A context wired to recording services.
// Records, with every question, the shapes selected in Drafton while it is shown.
class SelectionAtQuestion : public RecordingMessageBox {
 public:
  explicit SelectionAtQuestion(const drafton::InProcessApplication*& app) : app_(app) {}
  Answer Show(const Message& message) override {
    selected.push_back(app_ ? app_->SelectedNames() : std::vector<std::string>{});
    return RecordingMessageBox::Show(message);
  }
  std::vector<std::vector<std::string>> selected;

 private:
  const drafton::InProcessApplication*& app_;
};

struct TestRun {
  RecordingMessageBox messages;
  RecordingProgress progress;
  MemorySettings settings;
  FixedClock clock;
  RunContext ctx;
  std::shared_ptr<drafton::InProcessApplication> app;
  StageOutcome stop;  // what stopped the last stage that Run ran

  TestRun() {
    ctx.services = {&messages, &progress, nullptr, &settings, &clock};
    ctx.options.unnamedPrefix = "$N000";
    ctx.options.checkErrors = ErrorChecking::kOn;
  }

  // Runs a stage or a step as the run driver does: what stopped it is kept in `stop` and
  // its message shown. True when the run goes on.
  template <typename Stage>
  bool Run(Stage stage) {
    stop = stage(ctx);
    if (stop && stop->message) ShowMessage(ctx, *stop->message);
    return !stop;
  }
  bool GoesOn() const { return !stop; }

  // The stages as the run driver calls them, given the parts of the context they use.
  bool Collect() {
    return Run([](RunContext& c) {
      return CollectShapes(c.state, c.options.checkErrors, c.model, Reporter(c));
    });
  }
  bool Resolve() {
    return Run([](RunContext& c) { return ResolveNodes(c.model, c.options, Reporter(c)); });
  }
  bool Write() {
    return Run([](RunContext& c) {
      return WriteNetlist(c.model, c.options, c.state.documentName, *c.services.time, Reporter(c));
    });
  }

  // Opens a drawing file (path relative to tests/) as the host.
  void Open(const std::string& fixture) {
    app = drafton::OpenDrawingFile(std::string(TW_FIXTURES) + "/" + fixture);
    ctx.hostApp = app;
  }
  // Opens it with every top-level shape selected, the netlist to go to `outputPath`.
  void OpenAllSelected(const std::string& fixture, const std::filesystem::path& outputPath) {
    Open(fixture);
    app->SelectAllTopLevel();
    ctx.options.outputPath = outputPath.string();
  }
};

}  // namespace tw::testing
