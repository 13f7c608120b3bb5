#pragma once

#include <optional>
#include <string>

// What the run driver and the stages need from the user interface. The dialogs program
// and the command line each provide these; the core never opens a window itself.
namespace tw {

// The message box styles and answers in use; the values are the standard style and
// result numbers of a message box.
enum class MessageStyle { kOkCancel = 1, kStop = 16, kInformation = 64 };
enum class Answer { kOk = 1, kCancel = 2 };

// What a message box shows: the prompt and, after a blank line, the detail it is about
// (a shape's name, a path, the host's answer). An empty detail still gets its blank line.
struct Message {
  std::string prompt;
  std::optional<std::string> detail;
  MessageStyle style = MessageStyle::kStop;
  std::string title;
  bool operator==(const Message&) const = default;
};

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // Shows a modal box and returns the button pressed.
  virtual Answer Show(const Message& message) = 0;
};

// The progress window of a run. The bar's range and value are single-precision.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  virtual void Load() {}
  virtual void Show() {}
  virtual void Hide() {}
  virtual void Unload() {}
  virtual void SetRange(float /*min*/, float /*max*/) {}
  virtual void SetValue(float /*value*/) {}
  virtual void SetLabel(const std::string& /*text*/) {}
};

// The main dialog and the rest of the program's windows as the run driver sees them.
class RunUi {
 public:
  virtual ~RunUi() = default;
  virtual bool MainDialogExists() const { return false; }
  virtual void SetMainTopmost(bool /*topmost*/) {}
  virtual void SetBusy(bool /*busy*/) {}
  virtual float MainLeft() const { return 0; }
  virtual float MainTop() const { return 0; }
  virtual void HideMain() {}
  virtual void ShowMain() {}
  // Lets pending window messages be processed (repaints).
  virtual void ProcessEvents() {}
  // Shows the completion dialog modally, after a run that passed every stage.
  virtual void ShowCompletion() {}
};

// Per-user text values by section and key; a missing key reads as the empty text.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string Get(const std::string& section, const std::string& key) const = 0;
  virtual void Set(const std::string& section, const std::string& key,
                   const std::string& value) = 0;
};

// The moment of a run as the title record writes it, in the user's regional formats.
struct RunMoment {
  std::string date;
  std::string time;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual RunMoment Now() const = 0;
};

}  // namespace tw
