#include "sim/worker_protocol.h"

#include <bit>
#include <cstring>

namespace tw::sim {
namespace {

constexpr std::string_view kRequestMagic = "TWSIM-REQUEST-1";
constexpr std::string_view kRunMagic = "TWSIM-RUN-1";

class Writer {
 public:
  void Word(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xff);
  }
  void Flag(bool value) { bytes_ += value ? '\1' : '\0'; }
  void Text(std::string_view text) {
    Word(text.size());
    bytes_ += text;
  }
  void Numbers(const std::vector<double>& numbers) {
    Word(numbers.size());
    for (double number : numbers) Word(std::bit_cast<std::uint64_t>(number));
  }
  void Raw(std::string_view text) { bytes_ += text; }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// Every length is checked against what is left, so no count read from the stream can make
// it allocate more than the stream's own size.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool Word(std::uint64_t& value) {
    if (bytes_.size() < 8) return false;
    value = 0;
    for (int i = 0; i < 8; ++i)
      value |= std::uint64_t{static_cast<unsigned char>(bytes_[static_cast<std::size_t>(i)])}
               << (8 * i);
    bytes_.remove_prefix(8);
    return true;
  }
  bool Flag(bool& value) {
    if (bytes_.empty()) return false;
    value = bytes_.front() != '\0';
    bytes_.remove_prefix(1);
    return true;
  }
  bool Text(std::string& text) {
    std::uint64_t size = 0;
    if (!Word(size) || size > bytes_.size()) return false;
    text.assign(bytes_.substr(0, size));
    bytes_.remove_prefix(size);
    return true;
  }
  bool Numbers(std::vector<double>& numbers) {
    std::uint64_t count = 0;
    if (!Word(count) || count > bytes_.size() / 8) return false;
    numbers.resize(count);
    for (double& number : numbers) {
      std::uint64_t bits = 0;
      Word(bits);
      number = std::bit_cast<double>(bits);
    }
    return true;
  }
  bool Count(std::uint64_t& count, std::size_t smallestItem) {
    return Word(count) && count <= bytes_.size() / smallestItem;
  }
  bool Expect(std::string_view magic) {
    if (!bytes_.starts_with(magic)) return false;
    bytes_.remove_prefix(magic.size());
    return true;
  }
  bool AtEnd() const { return bytes_.empty(); }

 private:
  std::string_view bytes_;
};

}  // namespace

std::string EncodeRequest(const WorkerRequest& request) {
  Writer out;
  out.Raw(kRequestMagic);
  out.Word(request.memoryBytes);
  out.Word(request.cpuSeconds);
  out.Word(request.lines.size());
  for (const auto& line : request.lines) out.Text(line);
  return out.Take();
}

std::optional<WorkerRequest> DecodeRequest(std::string_view bytes) {
  Reader in(bytes);
  WorkerRequest request;
  std::uint64_t count = 0;
  if (!in.Expect(kRequestMagic) || !in.Word(request.memoryBytes) || !in.Word(request.cpuSeconds) ||
      !in.Count(count, 8))
    return std::nullopt;
  request.lines.resize(count);
  for (auto& line : request.lines)
    if (!in.Text(line)) return std::nullopt;
  if (!in.AtEnd()) return std::nullopt;
  return request;
}

std::string EncodeRun(const RawRun& run) {
  Writer out;
  out.Raw(kRunMagic);
  out.Flag(run.parsed);
  out.Flag(run.finished);
  out.Flag(run.cancelled);
  out.Flag(run.fatal);
  out.Text(run.plotType);
  out.Word(run.vectors.size());
  for (const auto& vector : run.vectors) {
    out.Text(vector.name);
    out.Numbers(vector.real);
    out.Numbers(vector.imag);
  }
  out.Word(run.log.size());
  for (const auto& line : run.log) out.Text(line);
  return out.Take();
}

std::optional<RawRun> DecodeRun(std::string_view bytes) {
  Reader in(bytes);
  RawRun run;
  std::uint64_t vectors = 0;
  if (!in.Expect(kRunMagic) || !in.Flag(run.parsed) || !in.Flag(run.finished) ||
      !in.Flag(run.cancelled) || !in.Flag(run.fatal) || !in.Text(run.plotType) ||
      !in.Count(vectors, 24))
    return std::nullopt;
  run.vectors.resize(vectors);
  for (auto& vector : run.vectors)
    if (!in.Text(vector.name) || !in.Numbers(vector.real) || !in.Numbers(vector.imag))
      return std::nullopt;
  std::uint64_t lines = 0;
  if (!in.Count(lines, 8)) return std::nullopt;
  run.log.resize(lines);
  for (auto& line : run.log)
    if (!in.Text(line)) return std::nullopt;
  if (!in.AtEnd()) return std::nullopt;
  return run;
}

}  // namespace tw::sim
