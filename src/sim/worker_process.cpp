#include "sim/worker_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "sim/worker_protocol.h"

extern char** environ;

namespace tw::sim {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kWorkerName = "tracewright-ngspice";
// How often the wait looks at Cancel, the clock and the worker's memory.
constexpr int kPollMs = 10;
// A worker that has answered and closed its end is given this long to end by itself.
constexpr auto kExitWait = std::chrono::seconds(2);

fs::path OwnFolder() {
  std::error_code failed;
  const fs::path self = fs::read_symlink("/proc/self/exe", failed);
  return failed ? fs::path() : self.parent_path();
}

bool IsProgram(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string Errno(std::string_view what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

std::string SignalText(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "it crashed (segmentation fault)";
    case SIGBUS:
      return "it crashed (bus error)";
    case SIGFPE:
      return "it crashed (arithmetic exception)";
    case SIGILL:
      return "it crashed (illegal instruction)";
    case SIGABRT:
      return "it aborted";
    case SIGKILL:
      return "it was killed";
    case SIGXCPU:
      return "it used up its processor time";
    default:
      return "it ended on signal " + std::to_string(signal);
  }
}

// One worker process and the program's end of its socket; ended and reaped when dropped.
class Worker {
 public:
  explicit Worker(const std::string& program) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
      throw SimulationError(text_id::kWorkerEnded, Errno("no socket for it", errno));
    fd_ = ends[0];
    const int started = Spawn(program, ends[1]);
    close(ends[1]);
    if (started != 0) {
      close(fd_);
      throw SimulationError(text_id::kWorkerEnded, Errno("it could not be started", started));
    }
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  ~Worker() {
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Reap();
    }
  }

  int Fd() const { return fd_; }
  void CloseSending() { shutdown(fd_, SHUT_WR); }

  // Ends the worker now; nothing it has not yet written is wanted.
  void End() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    Reap();
  }

  // The worker's wait status once it has ended by itself (or was ended after kExitWait).
  int WaitForEnd() {
    const auto until = Clock::now() + kExitWait;
    while (pid_ > 0 && Clock::now() < until) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_ || (done < 0 && errno != EINTR)) {
        pid_ = 0;
        status_ = status;
        return status_;
      }
      usleep(1000);
    }
    End();
    return status_;
  }

  // Resident memory in bytes, as the kernel counts it; 0 when it cannot say.
  std::uint64_t ResidentBytes() const {
    const std::string path = "/proc/" + std::to_string(pid_) + "/statm";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128] = {};
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return 0;
    const char* resident = std::strchr(text, ' ');
    if (resident == nullptr) return 0;
    return std::strtoull(resident + 1, nullptr, 10) *
           static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  }

 private:
  // posix_spawn, never a PATH search: the socket as standard input, standard output and
  // error to /dev/null (ngspice writes there on its own at times), default signal
  // handling and a process group of its own, so that a Ctrl+C reaches the program, which
  // ends the worker itself.
  int Spawn(const std::string& program, int workerEnd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, workerEnd, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGPIPE, SIGHUP, SIGQUIT}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};
    const int result = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) pid_ = 0;
    return result;
  }

  void Reap() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = status;
    pid_ = 0;
  }

  pid_t pid_ = 0;
  int fd_ = -1;
  int status_ = 0;
};

std::string MiB(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

std::string Seconds(std::chrono::milliseconds time) {
  const auto ms = time.count();
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
  return std::to_string(ms) + " ms";
}

// Watches one run: Cancel, the time limit and the worker's memory, between reads and writes.
class Watch {
 public:
  Watch(Worker& worker, const SimulationLimits& limits, const std::atomic<bool>* cancel)
      : worker_(worker), limits_(limits), cancel_(cancel), until_(Clock::now() + limits.time) {}

  void Check() {
    if (cancel_ != nullptr && cancel_->load()) {
      worker_.End();
      throw SimulationCancelled();
    }
    if (Clock::now() >= until_) {
      worker_.End();
      throw SimulationError(text_id::kSimulationLimit,
                            "the time limit of " + Seconds(limits_.time) + " was reached");
    }
    const std::uint64_t resident = worker_.ResidentBytes();
    peak_ = std::max(peak_, resident);
    if (limits_.memoryBytes != 0 && resident > limits_.memoryBytes) {
      worker_.End();
      throw SimulationError(text_id::kSimulationLimit,
                            "the memory limit of " + MiB(limits_.memoryBytes) + " was reached");
    }
  }

  // Near the limit when the worker ended: its own address-space bound stopped it.
  bool NearMemoryLimit() const {
    return limits_.memoryBytes != 0 && peak_ >= limits_.memoryBytes / 10 * 9;
  }

 private:
  Worker& worker_;
  const SimulationLimits& limits_;
  const std::atomic<bool>* cancel_;
  Clock::time_point until_;
  std::uint64_t peak_ = 0;
};

// Waits at most one poll period for the socket; false when the wait was interrupted.
void AwaitSocket(int fd, short events) {
  pollfd entry{fd, events, 0};
  poll(&entry, 1, kPollMs);
}

void Send(Worker& worker, Watch& watch, std::string_view bytes) {
  while (!bytes.empty()) {
    watch.Check();
    const ssize_t put = send(worker.Fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return;  // the worker has gone; its end says why
    } else {
      AwaitSocket(worker.Fd(), POLLOUT);
    }
  }
  worker.CloseSending();
}

std::string Receive(Worker& worker, Watch& watch, std::uint64_t limit) {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    watch.Check();
    const ssize_t got = read(worker.Fd(), buffer, sizeof buffer);
    if (got == 0) return bytes;
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
      if (limit != 0 && bytes.size() > limit) {
        worker.End();
        throw SimulationError(text_id::kSimulationLimit,
                              "the memory limit of " + MiB(limit) + " was reached by the results");
      }
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return bytes;
    } else {
      AwaitSocket(worker.Fd(), POLLIN);
    }
  }
}

[[noreturn]] void Ended(int status, const Watch& watch) {
  if (watch.NearMemoryLimit())
    throw SimulationError(text_id::kSimulationLimit, "the memory limit was reached");
  if (WIFSIGNALED(status)) {
    if (WTERMSIG(status) == SIGXCPU)
      throw SimulationError(text_id::kSimulationLimit, "the time limit was reached");
    throw SimulationError(text_id::kWorkerEnded, SignalText(WTERMSIG(status)));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    throw SimulationError(text_id::kWorkerEnded,
                          "it ended with exit status " + std::to_string(WEXITSTATUS(status)));
  throw SimulationError(text_id::kWorkerEnded, "its answer was cut short");
}

// The worker's own bound on its address space, a backstop for a program that has gone: its
// mappings (libraries, thread stacks) far exceed its resident memory, which the watch bounds.
std::uint64_t AddressSpaceBound(std::uint64_t memoryBytes) {
  constexpr std::uint64_t kMappedBeyond = std::uint64_t{512} << 20;
  if (memoryBytes == 0 || memoryBytes > (std::uint64_t{1} << 50)) return 0;
  return memoryBytes * 2 + kMappedBeyond;
}

}  // namespace

std::string WorkerProgram() {
  const fs::path folder = OwnFolder();
  const fs::path beside = folder / kWorkerName;
  if (IsProgram(beside)) return beside.string();
  const fs::path installed = folder.parent_path() / "libexec" / "tracewright" / kWorkerName;
  if (IsProgram(installed)) return installed.lexically_normal().string();
  throw SimulationError(text_id::kWorkerMissing,
                        beside.string() + "\n" + installed.lexically_normal().string());
}

RawRun RunInWorker(const std::vector<std::string>& lines, const SimulationLimits& limits,
                   const std::atomic<bool>* cancel) {
  const std::string program = WorkerProgram();
  Worker worker(program);
  Watch watch(worker, limits, cancel);
  WorkerRequest request;
  request.memoryBytes = AddressSpaceBound(limits.memoryBytes);
  request.cpuSeconds =
      static_cast<std::uint64_t>(std::chrono::ceil<std::chrono::seconds>(limits.time).count());
  request.lines = lines;
  Send(worker, watch, EncodeRequest(request));
  const std::string answer = Receive(worker, watch, limits.memoryBytes);
  const int status = worker.WaitForEnd();
  if (auto run = DecodeRun(answer); run && WIFEXITED(status) && WEXITSTATUS(status) == 0)
    return std::move(*run);
  Ended(status, watch);
}

}  // namespace tw::sim
