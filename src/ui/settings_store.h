#pragma once

#include <QSettings>
#include <QString>
#include <string>

#include "run/services.h"

namespace tw::ui {

// The per-user settings in Qt's store: a file in the user's configuration folder, under
// the organisation and application name given (the executable's name). Values are kept
// as text. A file that cannot be read or does not parse, and a value that is not a text
// (a list, a byte array, a point...), read as the empty text, so the dialog falls back on
// its defaults for them instead of failing.
class QtSettingsStore : public SettingsStore {
 public:
  explicit QtSettingsStore(const QString& applicationName);

  std::string Get(const std::string& section, const std::string& key) const override;
  void Set(const std::string& section, const std::string& key, const std::string& value) override;

  QString FileName() const { return settings_.fileName(); }

 private:
  QSettings settings_;
  bool unreadable_ = false;
};

}  // namespace tw::ui
