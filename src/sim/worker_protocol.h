#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/raw_run.h"

// What the program and its ngspice worker process say to each other over their socket: one
// request (the limits and the deck), then one answer (the run), each read to the end of the
// stream. Integers are little-endian, texts and arrays carry their length first.
namespace tw::sim {

struct WorkerRequest {
  std::uint64_t memoryBytes = 0;  // the worker's own bound on its address space; 0: none
  std::uint64_t cpuSeconds = 0;   // the worker's own bound on its processor time; 0: none
  std::vector<std::string> lines;
};

std::string EncodeRequest(const WorkerRequest& request);
std::optional<WorkerRequest> DecodeRequest(std::string_view bytes);

std::string EncodeRun(const RawRun& run);
// Nothing when the bytes are not one whole answer: a worker that ended while writing it.
std::optional<RawRun> DecodeRun(std::string_view bytes);

}  // namespace tw::sim
