#include "simworker/worker_service.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "sim/worker_protocol.h"
#include "simworker/ngspice_engine.h"

namespace tw::simworker {
namespace {

// A deck far larger than any netlist the program writes is not read.
constexpr std::size_t kMaxRequestBytes = std::size_t{1} << 30;
// What the processor bound allows beyond the program's own time limit, which ends the
// worker first; this one is there for a worker whose program has gone.
constexpr std::uint64_t kCpuGraceSeconds = 10;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

bool ReadAll(int fd, std::string& bytes) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > kMaxRequestBytes) return false;
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

void SetLimit(int resource, std::uint64_t value) {
  if (value == 0) return;
  rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
  setrlimit(resource, &limit);
}

// The program ends the worker at its limits; these bounds hold even when the program has
// gone. The address-space bound would stop a sanitizer's shadow memory, so those builds go
// without it and rely on the program's watch of the worker's memory.
void BoundSelf(const sim::WorkerRequest& request) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (!kSanitized) SetLimit(RLIMIT_AS, request.memoryBytes);
  if (request.cpuSeconds != 0) SetLimit(RLIMIT_CPU, request.cpuSeconds + kCpuGraceSeconds);
}

}  // namespace

int ServeOneRun(int fd) {
  std::string bytes;
  if (!ReadAll(fd, bytes)) return 2;
  const auto request = sim::DecodeRequest(bytes);
  if (!request) return 2;
  bytes.clear();
  bytes.shrink_to_fit();
  BoundSelf(*request);
  NgspiceEngine engine;
  const sim::RawRun run = engine.Run(request->lines);
  if (!WriteAll(fd, sim::EncodeRun(run))) return 3;
  shutdown(fd, SHUT_WR);
  return 0;
}

}  // namespace tw::simworker
