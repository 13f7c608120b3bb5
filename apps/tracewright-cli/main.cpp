#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli_app.h"

int main(int argc, char** argv) {
  // Character set and date formats follow the user; numbers never do.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_TIME, "");
  std::vector<std::string> args(argv, argv + argc);
  tw::cli::CliEnvironment env{std::cin, std::cout, std::cerr};
  env.inIsTerminal = isatty(STDIN_FILENO) == 1;
  env.errIsTerminal = isatty(STDERR_FILENO) == 1;
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) env.sourceDateEpoch = epoch;
  return tw::cli::RunCli(args, env);
}
