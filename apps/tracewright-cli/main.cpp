#include <signal.h>
#include <unistd.h>

#include <atomic>

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli_app.h"

#ifdef TW_WITH_MIMALLOC
#include <mimalloc.h>
#endif

namespace {

// The program's one global: Ctrl+C while ngspice runs, set by the SIGINT handler and read
// by the simulation, which ends its worker process.
std::atomic<bool> interrupted = false;
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int) { interrupted.store(true); }

void SetInterruptHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

bool HandlerIs(void (*handler)(int)) {
  struct sigaction current {};
  sigaction(SIGINT, nullptr, &current);
  return current.sa_handler == handler;
}

// A SIGINT the program was started to ignore (nohup, a background job) stays ignored.
void CatchInterrupts() {
  interrupted.store(false);
  if (!HandlerIs(SIG_IGN)) SetInterruptHandler(&OnInterrupt);
}

void ReleaseInterrupts() {
  if (HandlerIs(&OnInterrupt)) SetInterruptHandler(SIG_DFL);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef TW_WITH_MIMALLOC
  // Memory freed while reading (the reader's growing lists) goes back to the system after
  // 10 ms instead of 25: at 1,000,000 shapes the peak is 8 MB lower, at no cost in time.
  mi_option_set(mi_option_decommit_delay, 10);
#endif
  // Character set and date formats follow the user; numbers never do.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_TIME, "");
  std::vector<std::string> args(argv, argv + argc);
  std::optional<std::string> epoch;
  if (const char* value = std::getenv("SOURCE_DATE_EPOCH")) epoch = value;
  tw::cli::CliEnvironment env{std::cin,
                              std::cout,
                              std::cerr,
                              isatty(STDIN_FILENO) == 1,
                              isatty(STDERR_FILENO) == 1,
                              epoch,
                              /*endWhenWritten=*/true};
  env.interrupts = {&interrupted, &CatchInterrupts, &ReleaseInterrupts};
#ifdef TW_WITH_MIMALLOC
  env.beforeReading = [](std::uintmax_t bytes) {
    // A large drawing's model and records are hundreds of megabytes touched once: with 2 MiB
    // pages the kernel takes 512 times fewer page faults for them (a tenth of the time at
    // 1,000,000 shapes). Below this size they gain nothing measurable, and partly used 2 MiB
    // pages would raise the peak by about 8 MB at 100,000 shapes.
    constexpr std::uintmax_t kLargePagesFrom = std::uintmax_t{64} << 20;
    if (bytes >= kLargePagesFrom) mi_option_enable(mi_option_large_os_pages);
  };
#endif
  return tw::cli::RunCli(args, env);
}
