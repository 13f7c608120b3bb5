#include "driver/output_targets.h"

#include <sys/stat.h>

#include <filesystem>

#include "run/file_probe.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

bool IsDevice(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode));
}

// Where a path leads once links are followed, as an absolute path: two outputs that do not
// exist yet are one file when these agree.
std::string Destination(const std::string& path) {
  std::error_code failed;
  const fs::path file = fs::weakly_canonical(fs::absolute(LinkedFile(path)), failed);
  return failed ? path : file.lexically_normal().string();
}

bool SameTarget(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  return IsSameFile(a, b) || Destination(a) == Destination(b);
}

std::string Clash(const ExtraOutput& output, const std::string& what, const std::string& path) {
  return output.option + " names " + what + ": " + output.path + "\n" + path;
}

}  // namespace

std::optional<std::string> ExtraOutputClash(const RunOptions& options,
                                            const std::string& drawingPath,
                                            const std::vector<ExtraOutput>& outputs) {
  std::vector<std::pair<std::string, std::string>> inputs{{"the drawing", drawingPath},
                                                          {"the header file", options.headerPath},
                                                          {"the netlist", options.outputPath}};
  for (const auto& library : options.libraryPaths) inputs.emplace_back("a model library", library);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const ExtraOutput& output = outputs[i];
    // A device is written in place and never replaced: any number of outputs may share it.
    if (output.path.empty() || IsDevice(output.path)) continue;
    for (const auto& [what, path] : inputs)
      if (SameTarget(output.path, path)) return Clash(output, what, path);
    for (std::size_t j = 0; j < i; ++j)
      if (SameTarget(output.path, outputs[j].path))
        return Clash(output, "the file of " + outputs[j].option, outputs[j].path);
  }
  return std::nullopt;
}

}  // namespace tw
