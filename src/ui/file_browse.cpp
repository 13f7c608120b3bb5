/*
 * Runs one file dialog for a field and remembers the choice for the next one.
 */
#include "ui/file_browse.h"

#include "ui/file_filter.h"

namespace tw::ui {

QString Browse(Desktop& desktop, BrowseState& state, QWidget* parent, bool save,
               const QString& fieldText, const std::string& filterText) {
  FileDialogRequest request;
  request.parent = parent;
  request.save = save;
  request.start = state.lastChosen.isEmpty() ? fieldText : state.lastChosen;
  request.filters = QtFileFilters(filterText);
  if (!request.filters.isEmpty()) request.selectedFilter = request.filters.front();
  const std::optional<QString> chosen = desktop.ChooseFile(request);
  // A cancelled dialog or an empty name returns before lastChosen is touched, so the next dialog
  // starts where this one did.
  if (!chosen || chosen->isEmpty()) return fieldText;
  state.lastChosen = *chosen;
  return *chosen;
}

}  // namespace tw::ui
