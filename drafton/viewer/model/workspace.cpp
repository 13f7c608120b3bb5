#include "drafton/viewer/model/workspace.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <unordered_map>
#include <utility>

#include "drafton/drawio/drawio_reader.h"
#include "drafton/host/drawing_files.h"
#include "drafton/native/drawing_reader.h"
#include "drafton/viewer/model/shape_records.h"
#include "host/host.h"

namespace drafton::viewer {
namespace {

// A page keeps its shapes' data and objects in the same order, members included.
void IndexShapes(std::span<const ShapeData> data, std::span<ShapeImpl* const> shapes,
                 std::vector<const ShapeData*>& byId) {
  for (std::size_t i = 0; i < data.size() && i < shapes.size(); ++i) {
    const std::uint32_t id = shapes[i]->Id();
    if (byId.size() <= id) byId.resize(id + 1, nullptr);
    byId[id] = &data[i];
    IndexShapes(data[i].members, shapes[i]->Members(), byId);
  }
}

}  // namespace

ShapeImpl* OpenDocument::ShapeById(std::uint32_t shapeId) const {
  if (shapeId >= dataById.size() || dataById[shapeId] == nullptr) return nullptr;
  return &state->ShapeAt(shapeId);
}

void Workspace::AddObserver(WorkspaceObserver* observer) { observers_.push_back(observer); }

void Workspace::RemoveObserver(WorkspaceObserver* observer) { std::erase(observers_, observer); }

// Observers may come and go while they are told, so a copy is walked.
template <typename Call>
void Workspace::Notify(Call call) {
  const auto observers = observers_;
  for (WorkspaceObserver* observer : observers) {
    if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
      call(*observer);
  }
}

OpenDocument& Workspace::Open(DrawingData drawing, const std::string& path) {
  if (OpenDocument* open = FindByPath(path)) {
    Activate(open->id);
    return *open;
  }
  auto doc = std::make_unique<OpenDocument>();
  doc->state = std::make_shared<inprocess::DocState>(std::move(drawing));
  doc->id = nextId_++;
  doc->path = path;
  for (std::size_t p = 0; p < doc->state->PageCount(); ++p) {
    const inprocess::PageState& page = doc->state->PageAt(p);
    IndexShapes(page.data->shapes, page.topLevel, doc->dataById);
  }
  PrepareRecords(*doc);
  OpenDocument& opened = *docs_.emplace_back(std::move(doc));
  Notify([&](WorkspaceObserver& o) { o.DocumentOpened(opened); });
  Activate(opened.id);
  return opened;
}

void Workspace::Annotate(OpenDocument& doc,
                         const std::vector<std::pair<std::uint32_t, std::string>>& texts) {
  for (const auto& [shape, text] : texts) {
    if (doc.ShapeById(shape) == nullptr)
      throw tw::host::HostError("the document \"" + doc.Name() + "\" has no shape with the id " +
                                std::to_string(shape));
    if (text.size() > kMaxAnnotationBytes)
      throw tw::host::HostError("the annotation of the shape \"" + doc.ShapeById(shape)->Name() +
                                "\" is longer than " + std::to_string(kMaxAnnotationBytes) +
                                " bytes");
    if (std::any_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
      throw tw::host::HostError("the annotation of the shape \"" + doc.ShapeById(shape)->Name() +
                                "\" holds a control character");
  }
  if (texts.empty()) return;
  doc.annotations.resize(doc.dataById.size());
  for (const auto& [shape, text] : texts) doc.annotations[shape] = text;
  Notify([&](WorkspaceObserver& o) { o.AnnotationsChanged(doc); });
}

void Workspace::ClearAnnotations(OpenDocument& doc) {
  if (doc.annotations.empty()) return;
  doc.annotations.clear();
  Notify([&](WorkspaceObserver& o) { o.AnnotationsChanged(doc); });
}

OpenDocument* Workspace::FindByPath(const std::string& path) const {
  if (path.empty()) return nullptr;
  for (const auto& doc : docs_) {
    if (doc->path == path) return doc.get();
  }
  return nullptr;
}

void Workspace::Close(ObjectId id) {
  const auto it =
      std::find_if(docs_.begin(), docs_.end(), [id](const auto& doc) { return doc->id == id; });
  if (it == docs_.end()) return;
  // Readings belong to the drawing as it was when they were taken: a reload (a close and
  // an open) or a close ends them, and whoever shows them hears so.
  ClearAnnotations(**it);
  Notify([&](WorkspaceObserver& o) { o.DocumentClosing(**it); });
  // Objects handed out earlier keep the state alive, but the document is gone for them.
  (*it)->state->open = false;
  docs_.erase(it);
  if (lastDrawingWindow_ == id) lastDrawingWindow_ = docs_.empty() ? kNoWindow : docs_.back()->id;
  if (activeWindow_ == id) {
    activeWindow_ = lastDrawingWindow_ != kNoWindow ? lastDrawingWindow_
                    : shapeDataShown_               ? kShapeDataWindow
                                                    : kNoWindow;
    Notify([&](WorkspaceObserver& o) { o.ActiveWindowChanged(activeWindow_); });
  }
}

OpenDocument* Workspace::FindDocument(ObjectId id) const {
  for (const auto& doc : docs_) {
    if (doc->id == id) return doc.get();
  }
  return nullptr;
}

void Workspace::Activate(ObjectId window) {
  if (window == activeWindow_ || !IsWindow(window)) return;
  activeWindow_ = window;
  if (window != kShapeDataWindow) lastDrawingWindow_ = window;
  Notify([&](WorkspaceObserver& o) { o.ActiveWindowChanged(window); });
}

bool Workspace::IsWindow(ObjectId window) const {
  return window == kShapeDataWindow ? shapeDataShown_ : FindDocument(window) != nullptr;
}

int Workspace::WindowType(ObjectId window) const {
  return window == kShapeDataWindow ? kAnchoredWindowType : kDrawingWindowType;
}

OpenDocument* Workspace::ActiveDocument() const { return FindDocument(lastDrawingWindow_); }

void Workspace::ShowShapeData(bool shown) {
  if (shown == shapeDataShown_) return;
  shapeDataShown_ = shown;
  Notify([&](WorkspaceObserver& o) { o.ShapeDataShownChanged(shown); });
  if (!shown && activeWindow_ == kShapeDataWindow) {
    activeWindow_ = lastDrawingWindow_;
    Notify([&](WorkspaceObserver& o) { o.ActiveWindowChanged(activeWindow_); });
  }
}

void Workspace::Select(OpenDocument& doc, ShapeImpl& shape, bool add) {
  if (add) {
    doc.state->selection.Add(&shape);
  } else {
    doc.state->selection.Remove(&shape);
  }
  SelectionTouched(doc);
}

void Workspace::DeselectAll(OpenDocument& doc) {
  doc.state->selection.Clear();
  SelectionTouched(doc);
}

void Workspace::ReplaceSelection(OpenDocument& doc, const std::vector<ShapeImpl*>& shapes) {
  doc.state->selection.Clear();
  for (ShapeImpl* shape : shapes) doc.state->selection.Add(shape);
  SelectionTouched(doc);
}

void Workspace::SetActivePage(OpenDocument& doc, std::size_t page) {
  if (page >= doc.state->PageCount() || page == doc.state->ActivePageIndex()) return;
  doc.state->SetActivePage(page);
  Notify([&](WorkspaceObserver& o) { o.ActivePageChanged(doc); });
  SelectionTouched(doc);
}

void Workspace::SetScreenupdating(bool on) {
  if (on == screenupdating_) return;
  screenupdating_ = on;
  if (!on) return;
  std::vector<OpenDocument*> held;
  for (const auto& doc : docs_) {
    if (!doc->selectionShown) held.push_back(doc.get());
  }
  for (OpenDocument* doc : held) {
    doc->selectionShown = true;
    Notify([&](WorkspaceObserver& o) { o.SelectionChanged(*doc); });
  }
}

void Workspace::SelectionTouched(OpenDocument& doc) {
  if (!screenupdating_) {
    doc.selectionShown = false;
    return;
  }
  Notify([&](WorkspaceObserver& o) { o.SelectionChanged(doc); });
}

OpenDocument& OpenFile(Workspace& workspace, const std::string& path) {
  std::error_code error;
  auto absolute = std::filesystem::absolute(path, error);
  const std::string key = error ? path : absolute.lexically_normal().string();
  if (OpenDocument* open = workspace.FindByPath(key)) {
    workspace.Activate(open->id);
    return *open;
  }
  return workspace.Open(ReadAnyDrawingFile(path), key);
}

OpenDocument& ReloadFile(Workspace& workspace, OpenDocument& doc) {
  DrawingData drawing = ReadAnyDrawingFile(doc.path);
  const std::string path = doc.path;
  const std::string pageName = doc.state->ActivePage().data->name;
  std::vector<std::string> kept;  // cell ids, or names for shapes without one
  for (ShapeImpl* shape : doc.state->selection.Snapshot()) {
    const ShapeData& data = doc.DataOf(*shape);
    const std::string& id = data.Geometry().sourceId;
    kept.push_back(id.empty() ? "name:" + data.name : "id:" + id);
  }
  workspace.Close(doc.id);
  OpenDocument& opened = workspace.Open(std::move(drawing), path);
  if (const auto page = opened.state->FindPage(pageName)) workspace.SetActivePage(opened, *page);
  std::unordered_map<std::string, ShapeImpl*> byKey;
  for (std::uint32_t id = 0; id < opened.dataById.size(); ++id) {
    const ShapeData* data = opened.dataById[id];
    ShapeImpl* shape = data ? opened.ShapeById(id) : nullptr;
    if (!shape || &shape->Page() != &opened.state->ActivePage()) continue;
    const std::string& cellId = data->Geometry().sourceId;
    byKey.emplace(cellId.empty() ? "name:" + data->name : "id:" + cellId, shape);
  }
  std::vector<ShapeImpl*> selection;
  for (const std::string& key : kept) {
    if (const auto it = byKey.find(key); it != byKey.end()) selection.push_back(it->second);
  }
  workspace.ReplaceSelection(opened, selection);
  return opened;
}

}  // namespace drafton::viewer
