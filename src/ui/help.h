#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "ui/desktop.h"

namespace tw::ui {

inline constexpr int kHelpStartTopic = 1000;

// Our help, shown in the user's browser. Text 5 names the help file ("Wirehelp.chm"); its
// HTML build is the folder of that name without the extension, in the program's help
// folder, with one page per topic: "Wirehelp/1000.html" is topic 1000.
class HelpComponent {
 public:
  HelpComponent(Desktop& desktop, QStringList helpFolders)
      : desktop_(desktop), helpFolders_(std::move(helpFolders)) {}

  // The page of the topic in the first help folder that has it; empty when none has.
  QString TopicPage(const QString& helpFile, int topic) const;

  // Opens the topic's page; no value when it opened, otherwise what went wrong.
  std::optional<QString> Open(const QString& helpFile, int topic);

  // Where the program looks for its help: "share/tracewright/help" beside the program's
  // folder (the installed layout, also used in the build tree), then the system's data
  // folders.
  static QStringList InstalledHelpFolders();

 private:
  Desktop& desktop_;
  QStringList helpFolders_;
};

}  // namespace tw::ui
