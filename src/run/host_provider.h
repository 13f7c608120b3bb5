#pragma once

#include <memory>
#include <utility>

#include "run/host.h"

namespace tw {

inline constexpr const char* kDraftonProgId = "drafton.application";

// A way to reach Drafton: its running instance, or a new one. Either may throw.
class HostProvider {
 public:
  virtual ~HostProvider() = default;
  virtual std::shared_ptr<host::Application> GetRunning() = 0;
  virtual std::shared_ptr<host::Application> Create() = 0;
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
