#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "model/circuit.h"
#include "run/bounded_file.h"
#include "run/services.h"
#include "run/string_table.h"

namespace tw {

// The error-checking setting: the main dialog's check box, which a stored "2" starts
// greyed. Greyed checks as on does; collection's progress shares use the number itself
// (collect::MainLoopShare).
enum class ErrorChecking : std::int16_t { kOff = 0, kOn = 1, kGreyed = 2 };

constexpr bool IsOn(ErrorChecking checking) { return checking != ErrorChecking::kOff; }
constexpr std::int16_t NumberOf(ErrorChecking checking) {
  return static_cast<std::int16_t>(checking);
}

// The settings of a run as they stand when the run starts.
struct RunOptions {
  std::string outputPath;
  std::string headerPath;  // empty: no header
  // The user's model libraries, included after the header in this order.
  std::vector<std::string> libraryPaths;
  std::string unnamedPrefix;
  ErrorChecking checkErrors = ErrorChecking::kOn;
  std::uint64_t headerByteLimit = kHeaderByteLimit;  // a larger header is refused
  // Keep the netlist's bytes in RunState::netlist once written, for a simulation that
  // follows: what was composed is simulated, never a file that may have changed since.
  bool keepNetlist = false;
};

struct RunState {
  std::int32_t shapeCount = 0;
  std::shared_ptr<host::ShapeList> shapeList;
  // True when shapeList is the member list of the one selected group shape.
  bool shapeListIsGroup = false;
  // The drawing the run converts, as the netlist's title names it: the active document's.
  std::string documentName;
  // The netlist's bytes as written, when RunOptions::keepNetlist asks for them.
  std::string netlist;
};

// The user-interface services a run reports through. Each pointer but observer must be
// set before a run; the context does not own them.
struct RunServices {
  MessageBox* messages = nullptr;
  ProgressWindow* progress = nullptr;
  RunObserver* observer = nullptr;    // none: nothing moves around the run (command line)
  SettingsStore* settings = nullptr;  // none: the settings are not saved (command line)
  const Clock* time = nullptr;
};

// The process-wide state of the program. The driver holds it and hands each stage only the
// parts the stage uses.
struct RunContext {
  RunOptions options;
  RunState state;
  std::shared_ptr<host::Application> hostApp;
  Circuit model;
  StringTable table;
  RunServices services;
};

}  // namespace tw
