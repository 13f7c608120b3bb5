#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/circuit.h"
#include "run/bounded_file.h"
#include "run/host.h"
#include "run/services.h"
#include "run/string_table.h"

namespace tw {

// The four settings of a run as they stand when the run starts.
struct RunOptions {
  std::string OutputPath;
  std::string HeaderPath;  // empty: no header
  std::string UnnamedPrefix;
  std::int16_t CheckErrors = 1;                      // 1 on, 0 off
  std::uint64_t HeaderByteLimit = kHeaderByteLimit;  // a larger header is refused
};

struct RunState {
  std::int32_t ShapeCount = 0;
  std::shared_ptr<host::ShapeList> ShapeList;
  // True when ShapeList is the member list of the one selected group shape.
  bool ShapeListIsGroup = false;
  float SavedLeft = 0;
  float SavedTop = 0;
  bool RestorePosition = false;
};

// The user-interface services a run reports through. Each pointer must be set before a
// run; the context does not own them.
struct RunServices {
  MessageBox* Messages = nullptr;
  ProgressWindow* Progress = nullptr;
  RunUi* Ui = nullptr;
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
  LoadedTexts Texts;
  RunServices Services;
};

}  // namespace tw
