#include "drafton/remote/remote_host.h"

#include <QDBusUnixFileDescriptor>
#include <typeinfo>

#include "drafton/remote/remote_shapes.h"
#include "drafton/wire/answer_file.h"

namespace drafton::remote {
namespace {

using tw::host::HostError;

// Checks the length first because QList does not report an index past its end. The result refers
// into `args`, so it must be used while that list lives; a temporary answer lasts to the end of
// the full expression.
const QVariant& Arg(const QList<QVariant>& args, qsizetype index) {
  if (index >= args.size()) throw HostError("Drafton's answer lacks a value");
  return args[index];
}

// A document keeps its name and its file while it is open, so both come with it.
class RemoteDocument final : public tw::host::Document {
 public:
  RemoteDocument(std::string name, std::string path)
      : name_(std::move(name)), path_(std::move(path)) {}
  std::string Name() const override { return name_; }
  std::string FullName() const override { return path_; }

 private:
  std::string name_;
  std::string path_;
};

// Reads arguments 1 and 2, so an answer with only two arguments throws here.
std::shared_ptr<tw::host::Document> DocumentFrom(const QList<QVariant>& args) {
  return std::make_shared<RemoteDocument>(Arg(args, 1).toByteArray().toStdString(),
                                          Arg(args, 2).toByteArray().toStdString());
}

// Counts the documents open now, not when the list was asked for.
class RemoteDocuments final : public tw::host::Documents {
 public:
  explicit RemoteDocuments(std::shared_ptr<BusLink> link) : link_(std::move(link)) {}
  int Count() const override { return Arg(link_->Call("DocumentCount"), 0).toInt(); }
  std::shared_ptr<tw::host::Document> Item(int index) const override {
    // The index is sent as given; unlike the shape lists, nothing checks its range on this side.
    return DocumentFrom(link_->Call("DocumentAt", {index}));
  }

 private:
  std::shared_ptr<BusLink> link_;
};

// A window keeps its type for its life, so the type comes with the window.
class RemoteWindow final : public tw::host::Window {
 public:
  RemoteWindow(std::shared_ptr<BusLink> link, std::uint32_t id, int type)
      : link_(std::move(link)), id_(id), type_(type) {}

  int Type() const override { return type_; }

  std::shared_ptr<tw::host::ShapeList> Selection() const override {
    // Asked once, so that the method called and the way argument 0 is read below agree.
    const bool file = link_->PassesFiles();
    const auto args = link_->Call(file ? "SelectionFile" : "Selection", {id_});
    // fileDescriptor() only lends the number: `args` still shares the descriptor, which keeps it
    // open during the read.
    const QVariant bytes =
        file ? QVariant(ReadAnswerFile(
                   qvariant_cast<QDBusUnixFileDescriptor>(Arg(args, 0)).fileDescriptor()))
             : Arg(args, 0);
    auto batch = DecodeBatch(link_, Arg(args, 1).toUInt(), bytes);
    // Must precede the move below. The records hold the batch weakly, so the returned list or its
    // shapes keep it findable.
    link_->Recent().Keep(batch);
    return std::make_shared<RemoteShapeList>(std::move(batch));
  }

  void Select(const tw::host::Shape& shape, tw::host::SelectAction action) override {
    // RemoteShape is final, so comparing types finds it as a cast would, at a fraction of
    // the cost (a run selects every shape).
    const auto* remote =
        typeid(shape) == typeid(RemoteShape) ? static_cast<const RemoteShape*>(&shape) : nullptr;
    // Ids mean something only to the viewer that gave them, so a shape from another link is
    // refused.
    if (!remote || remote->Link() != link_.get())
      throw HostError("the shape does not belong to this Drafton application");
    link_->ChangeSelection({wire::ChangeKind::kSelect, id_, remote->Doc(), remote->Id(),
                            static_cast<std::int32_t>(action)});
  }

  void DeSelectAll() override { link_->ChangeSelection({wire::ChangeKind::kDeselectAll, id_}); }

 private:
  std::shared_ptr<BusLink> link_;
  std::uint32_t id_;
  int type_;
};

class RemotePage final : public tw::host::Page {
 public:
  RemotePage(std::shared_ptr<BusLink> link, std::uint32_t doc, std::uint32_t page)
      : link_(std::move(link)), doc_(doc), page_(page) {}
  std::shared_ptr<tw::host::PageShapes> Shapes() const override {
    return std::make_shared<RemotePageShapes>(link_, doc_, page_);
  }
  std::optional<std::size_t> Index() const override { return page_; }

 private:
  std::shared_ptr<BusLink> link_;
  std::uint32_t doc_;
  std::uint32_t page_;
};

}  // namespace

std::shared_ptr<tw::host::Documents> RemoteApplication::GetDocuments() const {
  return std::make_shared<RemoteDocuments>(link_);
}

std::shared_ptr<tw::host::Window> RemoteApplication::ActiveWindow() const {
  const auto args = link_->Call("ActiveWindow");
  return std::make_shared<RemoteWindow>(link_, Arg(args, 0).toUInt(), Arg(args, 1).toInt());
}

std::shared_ptr<tw::host::Page> RemoteApplication::ActivePage() const {
  const auto args = link_->Call("ActivePage");
  return std::make_shared<RemotePage>(link_, Arg(args, 0).toUInt(), Arg(args, 1).toUInt());
}

std::shared_ptr<tw::host::Document> RemoteApplication::ActiveDocument() const {
  return DocumentFrom(link_->Call("ActiveDocument"));
}

void RemoteApplication::SetScreenupdating(bool on) { link_->SetScreenupdating(on); }

}  // namespace drafton::remote
