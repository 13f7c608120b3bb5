#include "ui/settings_store.h"

#include <QFileInfo>
#include <QVariant>

namespace tw::ui {
namespace {

QString KeyPath(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + u'/' + QString::fromStdString(key);
}

}  // namespace

QtSettingsStore::QtSettingsStore(const QString& applicationName)
    : settings_(applicationName, applicationName) {
  // A half-parsed file is not trusted for any key. QSettings reports neither an
  // unreadable file nor a folder in the file's place, so those are checked here.
  const QFileInfo file(settings_.fileName());
  unreadable_ = settings_.status() != QSettings::NoError ||
                (file.exists() && (!file.isFile() || !file.isReadable()));
}

std::string QtSettingsStore::Get(const std::string& section, const std::string& key) const {
  if (unreadable_) return {};
  const QVariant value = settings_.value(KeyPath(section, key));
  if (value.typeId() != QMetaType::QString) return {};
  return value.toString().toStdString();
}

void QtSettingsStore::Set(const std::string& section, const std::string& key,
                          const std::string& value) {
  settings_.setValue(KeyPath(section, key), QString::fromStdString(value));
  // Written at once: the program may end right after a run.
  settings_.sync();
}

}  // namespace tw::ui
