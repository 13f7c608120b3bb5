#pragma once

namespace tw::simworker {

// The worker process's one job: reads a request from the socket `fd` to its end, bounds
// its own memory and processor time as asked, runs the deck in ngspice and writes the run
// back. Returns the process's exit status: 0 when the answer was written.
int ServeOneRun(int fd);

}  // namespace tw::simworker
