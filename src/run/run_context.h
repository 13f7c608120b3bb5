#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/host.h"
#include "model/circuit.h"
#include "run/bounded_file.h"
#include "run/services.h"
#include "run/string_table.h"

namespace tw {

// The error-checking setting: the main dialog's check box, which a stored "2" starts
// greyed. Greyed checks as on does; collection's progress shares use the number itself.
enum class ErrorChecking : std::int16_t { kOff = 0, kOn = 1, kGreyed = 2 };

constexpr bool IsOn(ErrorChecking checking) { return checking != ErrorChecking::kOff; }
constexpr std::int16_t NumberOf(ErrorChecking checking) {
  return static_cast<std::int16_t>(checking);
}

// The four settings of a run as they stand when the run starts.
struct RunOptions {
  std::string OutputPath;
  std::string HeaderPath;  // empty: no header
  std::string UnnamedPrefix;
  ErrorChecking CheckErrors = ErrorChecking::kOn;
  std::uint64_t HeaderByteLimit = kHeaderByteLimit;  // a larger header is refused
};

struct RunState {
  std::int32_t ShapeCount = 0;
  std::shared_ptr<host::ShapeList> ShapeList;
  // True when ShapeList is the member list of the one selected group shape.
  bool ShapeListIsGroup = false;
  // The drawing the run converts, as the netlist's title names it: the active document's.
  std::string DocumentName;
};

// The user-interface services a run reports through. Each pointer but Observer must be
// set before a run; the context does not own them.
struct RunServices {
  MessageBox* Messages = nullptr;
  ProgressWindow* Progress = nullptr;
  RunObserver* Observer = nullptr;    // none: nothing moves around the run (command line)
  SettingsStore* Settings = nullptr;  // none: the settings are not saved (command line)
  const Clock* Time = nullptr;
};

// The process-wide state of the program, handed to every stage.
struct RunContext {
  RunOptions Options;
  RunState State;
  std::shared_ptr<host::Application> HostApp;
  Circuit Model;
  StringTable Table;
  RunServices Services;
};

}  // namespace tw
