#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drafton/host/inprocess_state.h"
#include "drafton/model/drawing.h"
#include "drafton/wire/wire_format.h"

// The viewer's state without its widgets: the open documents, their drawing windows and
// selections, the Shape Data window, the active window and screen updating. The widgets
// and the bus server both work on it; observers hear of every change that is to be shown.
namespace drafton::viewer {

using ObjectId = std::uint32_t;
using inprocess::ShapeImpl;

inline constexpr ObjectId kNoWindow = 0;
inline constexpr ObjectId kShapeDataWindow = 1;
inline constexpr int kDrawingWindowType = 1;
// An anchored window, such as Shape Data, by Drafton's numbering of window types.
inline constexpr int kAnchoredWindowType = 10;
// An annotation is a short reading beside a shape, not a document.
inline constexpr std::size_t kMaxAnnotationBytes = 200;

// An open drawing. It is shown in one drawing window whose id is the document's id.
struct OpenDocument {
  ObjectId id = 0;
  std::string path;
  std::shared_ptr<inprocess::DocState> state;
  std::vector<const ShapeData*> dataById;  // indexed by ShapeImpl::Id()
  bool selectionShown = true;              // false while a change waits for screen updating
  std::vector<std::string> annotations;    // by shape id; empty: none
  wire::PreparedShapes records;            // every shape's record, for the bus

  const std::string& Name() const { return state->Name(); }
  // The shape with this id, or nullptr when the document has none.
  ShapeImpl* ShapeById(std::uint32_t shapeId) const;
  const ShapeData& DataOf(const ShapeImpl& shape) const { return *dataById[shape.Id()]; }
};

class WorkspaceObserver {
 public:
  virtual ~WorkspaceObserver() = default;
  virtual void DocumentOpened(OpenDocument& /*doc*/) {}
  virtual void DocumentClosing(OpenDocument& /*doc*/) {}
  // The selection to show has changed (held back while screen updating is off).
  virtual void SelectionChanged(OpenDocument& /*doc*/) {}
  virtual void ActivePageChanged(OpenDocument& /*doc*/) {}
  virtual void ActiveWindowChanged(ObjectId /*window*/) {}
  virtual void ShapeDataShownChanged(bool /*shown*/) {}
  virtual void AnnotationsChanged(OpenDocument& /*doc*/) {}
};

class Workspace {
 public:
  Workspace() = default;
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  void AddObserver(WorkspaceObserver* observer);
  void RemoveObserver(WorkspaceObserver* observer);

  // Opens a drawing as a new document whose window becomes active; a drawing that does
  // not hold together throws DrawingError. A path that is already open activates that
  // document instead.
  OpenDocument& Open(DrawingData drawing, const std::string& path);
  // The open document of this path (as given to Open), or nullptr.
  OpenDocument* FindByPath(const std::string& path) const;
  void Close(ObjectId doc);
  // In opening order.
  const std::vector<std::unique_ptr<OpenDocument>>& Documents() const { return docs_; }
  OpenDocument* FindDocument(ObjectId doc) const;

  ObjectId ActiveWindow() const { return activeWindow_; }
  // Unknown windows and a hidden Shape Data window are ignored.
  void Activate(ObjectId window);
  bool IsWindow(ObjectId window) const;
  // kDrawingWindowType for a document's window; the window must exist.
  int WindowType(ObjectId window) const;
  // The document of the active drawing window, or of the last active one while another
  // kind of window is active; nullptr when no document is open.
  OpenDocument* ActiveDocument() const;
  void ShowShapeData(bool shown);

  // Selection changes; each is shown at once unless screen updating is off.
  void Select(OpenDocument& doc, ShapeImpl& shape, bool add);
  void DeselectAll(OpenDocument& doc);
  void ReplaceSelection(OpenDocument& doc, const std::vector<ShapeImpl*>& shapes);
  // Another page empties the selection, which belongs to the page it was made on.
  void SetActivePage(OpenDocument& doc, std::size_t page);

  // Texts shown beside shapes, for a client to put results on the drawing. Each entry
  // replaces the shape's text, an empty text removes it; a shape the document lacks, an
  // overlong text or one with control characters throws HostError and changes nothing.
  void Annotate(OpenDocument& doc, const std::vector<std::pair<std::uint32_t, std::string>>& texts);
  void ClearAnnotations(OpenDocument& doc);

  // While off, selection changes are kept and shown all together when it is back on.
  void SetScreenupdating(bool on);
  bool Screenupdating() const { return screenupdating_; }

  // The moment of the last call a bus client made, which repaints make way for.
  void NoteClientCall() { lastClientCall_ = std::chrono::steady_clock::now(); }
  std::chrono::steady_clock::time_point LastClientCall() const { return lastClientCall_; }

 private:
  void SelectionTouched(OpenDocument& doc);
  template <typename Call>
  void Notify(Call call);

  std::vector<std::unique_ptr<OpenDocument>> docs_;
  std::vector<WorkspaceObserver*> observers_;
  ObjectId nextId_ = kShapeDataWindow + 1;
  ObjectId activeWindow_ = kNoWindow;
  ObjectId lastDrawingWindow_ = kNoWindow;
  bool shapeDataShown_ = false;
  bool screenupdating_ = true;
  std::chrono::steady_clock::time_point lastClientCall_;
};

// Reads a drawing file and opens it, under its absolute path; an unreadable drawing throws
// DrawingError.
OpenDocument& OpenFile(Workspace& workspace, const std::string& path);

// Reads the document's file again and puts it in place of the document, keeping the active
// page by name and the selection by draw.io cell id (else by shape name). A file that
// cannot be read throws DrawingError and leaves the document as it was.
OpenDocument& ReloadFile(Workspace& workspace, OpenDocument& doc);

}  // namespace drafton::viewer
