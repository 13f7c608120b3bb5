#pragma once

#include <string>

// What the run driver and the stages need from the user interface. The dialogs program
// and the command line each provide these; the core never opens a window itself.
namespace tw {

// Message box styles and results in use.
namespace msg {
inline constexpr int kOkCancel = 1;
inline constexpr int kStop = 16;
inline constexpr int kInformation = 64;
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
}  // namespace msg

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // Shows a modal box; returns msg::kOk or msg::kCancel.
  virtual int Show(const std::string& prompt, int style, const std::string& title) = 0;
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
