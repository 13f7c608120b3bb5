#pragma once

#include <memory>
#include <string>
#include <utility>

#include "host/host.h"

namespace tw {

inline constexpr const char* kDraftonProgId = "drafton.application";

// Why no Drafton could be had, so that the start-up message can say what to do.
struct HostAbsence {
  enum class Kind {
    kNotInstalled,  // nothing that could be started
    kNoSessionBus,  // no bus to reach Drafton over
    kCannotStart,   // Drafton is there, but the bus does not know how to start it
  };
  Kind kind = Kind::kNotInstalled;
  std::string serviceFolder;  // kCannotStart: where the bus looks for Drafton's service file
  std::string detail;         // the bus's own words, when it gave any
  // kNotInstalled: the folders the viewer's program was looked for in, one a line.
  std::string searchedFolders;
};

// A way to reach Drafton: its running instance, or a new one. Either may throw.
class HostProvider {
 public:
  virtual ~HostProvider() = default;
  virtual std::shared_ptr<host::Application> GetRunning() = 0;
  virtual std::shared_ptr<host::Application> Create() = 0;
  // After GetRunning and Create both gave nothing: why.
  virtual HostAbsence Absence() const { return {}; }
};

// Serves an application that is already open (a drawing read in process) as the running
// Drafton; it cannot start another.
class FixedHostProvider : public HostProvider {
 public:
  explicit FixedHostProvider(std::shared_ptr<host::Application> app) : app_(std::move(app)) {}
  std::shared_ptr<host::Application> GetRunning() override { return app_; }
  std::shared_ptr<host::Application> Create() override { return nullptr; }

 private:
  std::shared_ptr<host::Application> app_;
};

}  // namespace tw
