#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace tw::testing {

// What became of work run in a child process.
struct ChildOutcome {
  bool finished = false;  // false: still running at the deadline, and killed
  int status = -1;        // the work's return value, when it finished normally
};

// Whether address space limits can be set: the sanitizers reserve far more than any
// sensible limit.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMemoryLimitsWork = false;
#else
inline constexpr bool kMemoryLimitsWork = true;
#endif

// Runs `work` in a forked child with at most `seconds` of wall-clock time and, where the
// build allows it and `memoryBytes` is not 0, that much address space. A hang or a crash
// fails the work instead of the test program.
inline ChildOutcome RunInChild(const std::function<int()>& work, int seconds,
                               std::uint64_t memoryBytes = 0) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (memoryBytes != 0 && kMemoryLimitsWork) {
      const rlimit limit{memoryBytes, memoryBytes};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    ::_exit(work() & 0xFF);
  }
  ChildOutcome outcome;
  if (child < 0) return outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int raw = 0;
  while (::waitpid(child, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &raw, 0);
      return outcome;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  outcome.finished = WIFEXITED(raw);
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return outcome;
}

}  // namespace tw::testing
