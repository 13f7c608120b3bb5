#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drafton/model/drawing.h"
#include "host/host.h"
#include "run/bounded_file.h"

namespace drafton {

// The Drafton interface served in process over drawings in memory. Every opened drawing
// is a document in its own drawing window (type 1); the last opened is active.
class InProcessApplication : public tw::host::Application {
 public:
  InProcessApplication();
  ~InProcessApplication() override;

  // Opens a drawing as a new document; its window becomes the active window, its stored
  // active page the active page and its stored selection the window's selection. Data that
  // does not hold together (no pages, a connect or selected name without its shape) throws
  // DrawingError.
  void Open(DrawingData drawing);

  // Controls used by the command line and the tests (not part of the Drafton interface).
  // They act on the active document; each returns false, changing nothing, when a name is
  // unknown or no document is open. Names ignore letter case.
  // Moving to another page empties the selection, which belongs to the page it was made on.
  bool SetActivePage(const std::string& pageName);
  // Replaces the selection with top-level shapes of the active page, in the order given.
  bool SelectTopLevel(const std::vector<std::string>& shapeNames);
  void SelectAllTopLevel();            // every top-level shape, in page order
  void SetActiveWindowType(int type);  // e.g. a window that is not a drawing window
  void CloseAll();
  // Names of the selected shapes of the active window, in selection order.
  std::vector<std::string> SelectedNames() const;
  // Number of Select and DeSelectAll calls on the active document's window: a run that
  // changes the selection to point at shapes makes them.
  int SelectionCalls() const;
  // Number of times Screenupdating was set, and its state now.
  int ScreenupdatingChanges() const;
  bool Screenupdating() const;

  std::shared_ptr<tw::host::Documents> GetDocuments() const override;
  std::shared_ptr<tw::host::Window> ActiveWindow() const override;
  std::shared_ptr<tw::host::Page> ActivePage() const override;
  std::shared_ptr<tw::host::Document> ActiveDocument() const override;
  void SetScreenupdating(bool on) override;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

// Reads a drawing file of at most `limit` bytes and opens it in a new in-process
// application.
std::shared_ptr<InProcessApplication> OpenDrawingFile(const std::string& path,
                                                      std::uint64_t limit = tw::kDrawingByteLimit);

}  // namespace drafton
