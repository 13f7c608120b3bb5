#pragma once

#include <QString>
#include <string>

#include "ui/desktop.h"

namespace tw::ui {

// The file dialog state both Browse buttons share: the name last chosen in either of
// them, which is where the next dialog starts. Empty before the first choice.
struct BrowseState {
  QString lastChosen;
};

// The Browse steps for one field: the dialog starts at the name last chosen or, before
// the first choice, at the field's text; the filters come from the text table's filter
// with the first one selected. Returns the field's new text: the chosen name, or the
// field's text unchanged when the dialog is cancelled.
QString Browse(Desktop& desktop, BrowseState& state, QWidget* parent, bool save,
               const QString& fieldText, const std::string& filterText);

}  // namespace tw::ui
