#pragma once

#include <cstdlib>
#include <locale>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/scratch_dir.h"

// Locales for tests that need a character set or date format the machine may not have.
namespace tw::testing {

// Sets an environment variable for the life of the object and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Sets LC_ALL for the life of the object.
class ScopedLcAll : public ScopedEnv {
 public:
  explicit ScopedLcAll(const std::string& value) : ScopedEnv("LC_ALL", value) {}
};

// The locale `source` in the character set `charmap` (for example "ja_JP", "EUC-JP"),
// named "<source>.<charmap>", for the life of the object: an installed one, else one
// compiled into the test's scratch folder, with LOCPATH pointing there until the object
// goes. Empty when neither works (localedef, of package locales, missing).
class LocaleWithCharset {
 public:
  LocaleWithCharset(const std::string& source, const std::string& charmap)
      : name_(source + "." + charmap) {
    if (Loads(name_)) {
      found_ = true;
      return;
    }
    folder_ = std::make_unique<ScratchDir>("locales");
    const auto target = folder_->path() / name_;
    const std::string command = "localedef --no-archive -i " + source + " -f " + charmap + " '" +
                                target.string() + "' >/dev/null 2>&1";
    // localedef warns with a non-zero status on some charmaps; the files are what count.
    [[maybe_unused]] const int status = std::system(command.c_str());
    if (!std::filesystem::exists(target / "LC_CTYPE")) return;
    locPath_ = std::make_unique<ScopedEnv>("LOCPATH", folder_->path().string());
    found_ = Loads(name_);
  }

  explicit operator bool() const { return found_; }
  const std::string& operator*() const { return name_; }

 private:
  static bool Loads(const std::string& name) {
    try {
      std::locale probe(name);
      return true;
    } catch (const std::runtime_error&) {
      return false;
    }
  }

  std::string name_;
  bool found_ = false;
  std::unique_ptr<ScratchDir> folder_;  // before locPath_: the variable goes first
  std::unique_ptr<ScopedEnv> locPath_;
};

}  // namespace tw::testing
