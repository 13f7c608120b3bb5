#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QWidget;

namespace tw::ui {

// One file dialog as the Browse buttons ask for it.
struct FileDialogRequest {
  QWidget* parent = nullptr;
  bool save = false;  // the save dialog; otherwise the open dialog
  // Where the dialog starts: a file path (its folder is shown and the name filled in) or
  // a folder.
  QString start;
  QStringList filters;  // Qt's form, "Netlist (*.net)"
  QString selectedFilter;
};

// What the dialogs need from the desktop. The program uses SystemDesktop; tests supply
// their own so that no real dialog, browser or editor opens.
class Desktop {
 public:
  virtual ~Desktop() = default;
  // Shows a modal file dialog; no value when the user cancels it. Neither dialog asks
  // before overwriting, and the open dialog accepts a name that does not exist yet.
  virtual std::optional<QString> ChooseFile(const FileDialogRequest& request) = 0;
  // Opens a URL with the desktop's handler (a browser for pages, an editor for text files).
  // Nothing when it opened; otherwise why not, naming the command tried.
  virtual std::optional<QString> OpenUrl(const QUrl& url) = 0;
  // The program's full path when it is found on PATH; otherwise empty.
  virtual QString FindProgram(const QString& program) = 0;
  // Starts a program without waiting for it and without a shell.
  virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
};

class SystemDesktop : public Desktop {
 public:
  std::optional<QString> ChooseFile(const FileDialogRequest& request) override;
  // Through xdg-open, whose exit status says whether a program took the URL; Qt's own
  // opener (which reports success once it has started xdg-open) where it is missing.
  std::optional<QString> OpenUrl(const QUrl& url) override;
  QString FindProgram(const QString& program) override;
  bool StartDetached(const QString& program, const QStringList& arguments) override;
};

}  // namespace tw::ui
