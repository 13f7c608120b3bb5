#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tw::testing {

// A fresh folder under the system's temporary folder for one test, removed at its end.
// Its name holds the process and the test, since CTest runs tests (and the dev and
// sanitizer builds) side by side.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& area)
      : path_(std::filesystem::temp_directory_path() /
              ("tw-" + area + "-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tw::testing
