#include <unistd.h>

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
