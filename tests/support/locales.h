#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

// Locales for tests that need a character set or date format the machine may not have.
namespace tw::testing {

// Sets LC_ALL for the life of the object.
class ScopedLcAll {
 public:
  explicit ScopedLcAll(const std::string& value) {
    if (const char* old = std::getenv("LC_ALL")) old_ = old;
    ::setenv("LC_ALL", value.c_str(), 1);
  }
  ~ScopedLcAll() {
    if (old_) {
      ::setenv("LC_ALL", old_->c_str(), 1);
    } else {
      ::unsetenv("LC_ALL");
    }
  }
  ScopedLcAll(const ScopedLcAll&) = delete;
  ScopedLcAll& operator=(const ScopedLcAll&) = delete;

 private:
  std::optional<std::string> old_;
};

// The folder of the locales compiled for the tests; glibc finds them through LOCPATH.
inline std::filesystem::path TestLocaleFolder() {
  return std::filesystem::temp_directory_path() / "tw-test-locales";
}

// The locale `source` in the character set `charmap` (for example "ja_JP", "EUC-JP"),
// named "<source>.<charmap>": an installed one, else one compiled into TestLocaleFolder()
// with LOCPATH set to it. Nothing when neither works (localedef, of package locales,
// missing).
inline std::optional<std::string> LocaleWithCharset(const std::string& source,
                                                    const std::string& charmap) {
  const std::string name = source + "." + charmap;
  try {
    std::locale probe(name);
    return name;
  } catch (const std::runtime_error&) {
  }
  const auto folder = TestLocaleFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Compiled under a name of the process's own, then renamed, so that test programs
  // running side by side never see a half-written locale.
  const auto target = folder / name;
  if (!std::filesystem::exists(target / "LC_CTYPE")) {
    const auto scratch = folder / (name + ".tmp" + std::to_string(::getpid()));
    const std::string command = "localedef --no-archive -i " + source + " -f " + charmap + " '" +
                                scratch.string() + "' >/dev/null 2>&1";
    // localedef warns with a non-zero status on some charmaps; the files are what count.
    [[maybe_unused]] const int status = std::system(command.c_str());
    if (!std::filesystem::exists(scratch / "LC_CTYPE")) {
      std::filesystem::remove_all(scratch, ec);
      return std::nullopt;
    }
    std::filesystem::rename(scratch, target, ec);
    if (ec) std::filesystem::remove_all(scratch, ec);  // another process was first
  }
  ::setenv("LOCPATH", folder.c_str(), 1);
  try {
    std::locale probe(name);
    return name;
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

}  // namespace tw::testing
