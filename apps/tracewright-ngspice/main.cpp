#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "simworker/worker_service.h"

// The program's ngspice worker: started by tracewright and tracewright-cli with its socket
// as standard input, it runs one simulation and ends. ngspice is never loaded into the
// programs themselves, so that its fatal errors, crashes and hangs end only this process.
int main() {
  std::setlocale(LC_ALL, "C");  // numbers as ngspice reads and writes them
  const int status = tw::simworker::ServeOneRun(STDIN_FILENO);
  std::fflush(nullptr);
  // ngspice's state is not torn down: the process ends here.
  std::_Exit(status);
}
