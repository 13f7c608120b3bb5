/*
 * Splits the bar-separated text into pairs and rebuilds each as one Qt filter: "Text
 * (*.txt)|*.txt;*.net" becomes "Text (*.txt *.net)".
 */
#include "ui/file_filter.h"

#include <QRegularExpression>
#include <QString>

namespace tw::ui {

QStringList QtFileFilters(const std::string& barSeparated) {
  const QStringList fields = QString::fromStdString(barSeparated).split(u'|');
  static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
  QStringList filters;
  // The bound i + 1 drops a last description that has no pattern field, and makes an empty text
  // give an empty list.
  for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
    QString description = fields[i];
    description.remove(trailingPatterns);
    QStringList patterns = fields[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    patterns.removeAll(QString());
    if (patterns.isEmpty()) continue;
    const QString joined = patterns.join(u' ');
    filters << (description.isEmpty()
                    ? joined
                    : description + QStringLiteral(" (") + joined + QStringLiteral(")"));
  }
  return filters;
}

}  // namespace tw::ui
