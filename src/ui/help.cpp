#include "ui/help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace tw::ui {
namespace {

constexpr const char* kHelpSubfolder = "tracewright/help";

QString TopicRelativePath(const QString& helpFile, int topic) {
  // Only the last extension is dropped: "a.b.chm" with topic 7 gives "a.b/7.html".
  return QFileInfo(helpFile).completeBaseName() + u'/' + QString::number(topic) +
         QStringLiteral(".html");
}

}  // namespace

QString HelpComponent::TopicPage(const QString& helpFile, int topic) const {
  const QString relative = TopicRelativePath(helpFile, topic);
  for (const QString& folder : helpFolders_) {
    const QFileInfo page(QDir(folder).filePath(relative));
    // A folder that happens to bear the page's name does not count.
    if (page.isFile()) return page.absoluteFilePath();
  }
  return {};
}

std::optional<QString> HelpComponent::Open(const QString& helpFile, int topic) {
  const QString page = TopicPage(helpFile, topic);
  if (page.isEmpty())
    return QStringLiteral("The help page %1 is not installed.")
        .arg(TopicRelativePath(helpFile, topic));
  if (const auto problem = desktop_.OpenUrl(QUrl::fromLocalFile(page)))
    return QStringLiteral("The help page %1 could not be shown: %2.")
        .arg(QDir::toNativeSeparators(page), *problem);
  return std::nullopt;
}

QStringList HelpComponent::InstalledHelpFolders() {
  QStringList folders;
  // cleanPath resolves the ".." in the text, so the same folder spelled two ways can be recognised
  // as a duplicate below.
  folders << QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/" +
                             kHelpSubfolder);
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    folders << QDir(data).filePath(kHelpSubfolder);
  // Keeps the first of equal entries, so the search order stands.
  folders.removeDuplicates();
  return folders;
}

}  // namespace tw::ui
