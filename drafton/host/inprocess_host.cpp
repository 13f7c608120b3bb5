#include "drafton/host/inprocess_host.h"

#include <typeinfo>
#include <utility>

#include "drafton/drawio/drawio_reader.h"
#include "drafton/host/drawing_files.h"
#include "drafton/host/inprocess_state.h"
#include "drafton/native/drawing_reader.h"

namespace drafton {
namespace {

using inprocess::DocState;
using inprocess::ShapeImpl;
using tw::host::HostError;
using DocList = std::vector<std::shared_ptr<DocState>>;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

class PageShapesImpl final : public tw::host::PageShapes {
 public:
  PageShapesImpl(std::shared_ptr<DocState> doc, inprocess::PageState& page)
      : doc_(std::move(doc)), page_(page) {}

  int Count() const override { return static_cast<int>(page_.topLevel.size()); }
  std::shared_ptr<tw::host::Shape> Item(int index) const override {
    tw::host::CheckIndex(index, page_.topLevel.size());
    return {doc_, page_.topLevel[static_cast<std::size_t>(index) - 1]};
  }
  // Members are not found by name: they are reached through their group.
  std::shared_ptr<tw::host::Shape> ItemByName(const std::string& name) const override {
    ShapeImpl* shape = page_.Find(name);
    if (!shape || !shape->TopLevel()) {
      throw HostError("no shape named " + Quoted(name) + " on page " + Quoted(page_.data->name));
    }
    return doc_->Handle(shape);
  }

 private:
  std::shared_ptr<DocState> doc_;
  inprocess::PageState& page_;
};

class PageImpl final : public tw::host::Page {
 public:
  PageImpl(std::shared_ptr<DocState> doc, std::size_t index)
      : doc_(std::move(doc)), index_(index) {}

  std::shared_ptr<tw::host::PageShapes> Shapes() const override {
    doc_->RequireOpen();
    return std::make_shared<PageShapesImpl>(doc_, doc_->PageAt(index_));
  }
  std::optional<std::size_t> Index() const override { return index_; }

 private:
  std::shared_ptr<DocState> doc_;
  std::size_t index_;
};

// The one drawing window of a document.
class WindowImpl final : public tw::host::Window {
 public:
  explicit WindowImpl(std::shared_ptr<DocState> doc) : doc_(std::move(doc)) {}

  int Type() const override {
    doc_->RequireOpen();
    return doc_->windowType;
  }

  std::shared_ptr<tw::host::ShapeList> Selection() const override {
    doc_->RequireOpen();
    return std::make_shared<inprocess::ShapeListImpl>(doc_, doc_->selection.Snapshot());
  }

  void Select(const tw::host::Shape& shape, tw::host::SelectAction action) override {
    doc_->RequireOpen();
    ShapeImpl& own = Resolve(shape);
    ++doc_->selectionCalls;
    if (action == tw::host::SelectAction::kDeselect) {
      doc_->selection.Remove(&own);
    } else if (action == tw::host::SelectAction::kSelect) {
      doc_->selection.Add(&own);
    } else {
      throw HostError("the selection action " + std::to_string(static_cast<int>(action)) +
                      " is not supported (1 removes, 2 adds)");
    }
  }

  void DeSelectAll() override {
    doc_->RequireOpen();
    ++doc_->selectionCalls;
    doc_->selection.Clear();
  }

 private:
  // The window's own object for `shape`, which must be on the page the window shows.
  ShapeImpl& Resolve(const tw::host::Shape& shape) const {
    // ShapeImpl is final, so comparing the type is enough (and cheaper than a cast that
    // searches the hierarchy).
    if (typeid(shape) != typeid(ShapeImpl))
      throw HostError("the shape does not belong to this Drafton application");
    const auto* impl = static_cast<const ShapeImpl*>(&shape);
    if (&impl->Doc() != doc_.get()) {
      throw HostError("the shape " + Quoted(impl->Name()) + " is not in the document " +
                      Quoted(doc_->Name()) + " shown in this window");
    }
    if (&impl->Page() != &doc_->ActivePage()) {
      throw HostError("the shape " + Quoted(impl->Name()) + " is not on the page " +
                      Quoted(doc_->ActivePage().data->name) + " shown in this window");
    }
    return doc_->ShapeAt(impl->Id());
  }

  std::shared_ptr<DocState> doc_;
};

class DocumentImpl final : public tw::host::Document {
 public:
  explicit DocumentImpl(std::shared_ptr<DocState> doc) : doc_(std::move(doc)) {}
  std::string Name() const override { return doc_->Name(); }
  std::string FullName() const override { return doc_->FilePath(); }

 private:
  std::shared_ptr<DocState> doc_;
};

}  // namespace

struct InProcessApplication::Impl {
  DocList docs;  // opening order; the last is active
  bool screenupdating = true;
  int screenupdatingChanges = 0;

  DocState* Active() const { return docs.empty() ? nullptr : docs.back().get(); }
  const std::shared_ptr<DocState>& RequireActive() const {
    if (docs.empty()) throw HostError("no document is open");
    return docs.back();
  }
};

namespace {

// Counts the documents open now, not when the list was asked for.
class DocumentsImpl final : public tw::host::Documents {
 public:
  explicit DocumentsImpl(std::shared_ptr<const DocList> docs) : docs_(std::move(docs)) {}

  int Count() const override { return static_cast<int>(docs_->size()); }
  std::shared_ptr<tw::host::Document> Item(int index) const override {
    tw::host::CheckIndex(index, docs_->size());
    return std::make_shared<DocumentImpl>((*docs_)[static_cast<std::size_t>(index) - 1]);
  }

 private:
  std::shared_ptr<const DocList> docs_;
};

}  // namespace

InProcessApplication::InProcessApplication() : impl_(std::make_shared<Impl>()) {}

InProcessApplication::~InProcessApplication() { CloseAll(); }

void InProcessApplication::Open(DrawingData drawing) {
  auto doc = std::make_shared<DocState>(std::move(drawing));
  // A large page's connects are a good part of the drawing's memory, and the run that
  // follows needs room.
  doc->ReleaseConnects();
  impl_->docs.push_back(std::move(doc));
}

bool InProcessApplication::SetActivePage(const std::string& pageName) {
  DocState* doc = impl_->Active();
  if (!doc) return false;
  const auto index = doc->FindPage(pageName);
  if (!index) return false;
  doc->SetActivePage(*index);
  return true;
}

bool InProcessApplication::SelectTopLevel(const std::vector<std::string>& shapeNames) {
  DocState* doc = impl_->Active();
  if (!doc) return false;
  std::vector<ShapeImpl*> shapes;
  shapes.reserve(shapeNames.size());
  for (const auto& name : shapeNames) {
    ShapeImpl* shape = doc->ActivePage().Find(name);
    if (!shape || !shape->TopLevel()) return false;
    shapes.push_back(shape);
  }
  doc->selection.Clear();
  for (ShapeImpl* shape : shapes) doc->selection.Add(shape);
  return true;
}

void InProcessApplication::SelectAllTopLevel() {
  DocState* doc = impl_->Active();
  if (!doc) return;
  doc->selection.Clear();
  for (ShapeImpl* shape : doc->ActivePage().topLevel) doc->selection.Add(shape);
}

void InProcessApplication::SetActiveWindowType(int type) {
  if (DocState* doc = impl_->Active()) doc->windowType = type;
}

void InProcessApplication::CloseAll() {
  for (const auto& doc : impl_->docs) doc->open = false;
  impl_->docs.clear();
}

std::vector<std::string> InProcessApplication::SelectedNames() const {
  std::vector<std::string> names;
  const DocState* doc = impl_->Active();
  if (!doc) return names;
  for (const ShapeImpl* shape : doc->selection.Snapshot()) names.push_back(shape->Name());
  return names;
}

int InProcessApplication::SelectionCalls() const {
  const DocState* doc = impl_->Active();
  return doc ? doc->selectionCalls : 0;
}

int InProcessApplication::ScreenupdatingChanges() const { return impl_->screenupdatingChanges; }

bool InProcessApplication::Screenupdating() const { return impl_->screenupdating; }

std::shared_ptr<tw::host::Documents> InProcessApplication::GetDocuments() const {
  return std::make_shared<DocumentsImpl>(std::shared_ptr<const DocList>(impl_, &impl_->docs));
}

std::shared_ptr<tw::host::Window> InProcessApplication::ActiveWindow() const {
  return std::make_shared<WindowImpl>(impl_->RequireActive());
}

std::shared_ptr<tw::host::Page> InProcessApplication::ActivePage() const {
  const auto& doc = impl_->RequireActive();
  return std::make_shared<PageImpl>(doc, doc->ActivePageIndex());
}

std::shared_ptr<tw::host::Document> InProcessApplication::ActiveDocument() const {
  return std::make_shared<DocumentImpl>(impl_->RequireActive());
}

void InProcessApplication::SetScreenupdating(bool on) {
  impl_->screenupdating = on;
  ++impl_->screenupdatingChanges;
}

std::shared_ptr<InProcessApplication> OpenDrawingFile(const std::string& path,
                                                      std::uint64_t limit) {
  auto app = std::make_shared<InProcessApplication>();
  app->Open(ReadAnyDrawingFile(path, limit));
  return app;
}

}  // namespace drafton
