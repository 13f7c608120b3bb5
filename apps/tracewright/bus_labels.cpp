#include "bus_labels.h"

#include <QByteArray>
#include <QVariant>
#include <string>
#include <unordered_map>

#include "drafton/remote/remote_host.h"
#include "drafton/remote/remote_shapes.h"
#include "drafton/wire/wire_annotations.h"

namespace {

struct ShapeIds {
  std::optional<std::uint32_t> doc;
  std::unordered_map<std::string, std::uint32_t> byName;
};

void Index(const tw::host::ShapeList& shapes, ShapeIds& ids) {
  for (int i = 1; i <= shapes.Count(); ++i) {
    const auto shape = shapes.Item(i);
    const auto* remote = dynamic_cast<const drafton::remote::RemoteShape*>(shape.get());
    if (remote == nullptr) continue;
    ids.doc = remote->Doc();
    // emplace keeps the first id when a name occurs twice; a group is entered before its members,
    // so it wins over a member of the same name.
    ids.byName.emplace(remote->Name(), remote->Id());
    if (const auto members = shape->Shapes(); members && members->Count() > 0) Index(*members, ids);
  }
}

drafton::remote::BusLink* LinkOf(tw::RunContext& ctx) {
  auto* app = dynamic_cast<drafton::remote::RemoteApplication*>(ctx.hostApp.get());
  return app == nullptr ? nullptr : &app->Link();
}

}  // namespace

void BusLabels::Show(const std::vector<tw::ui::ShapeLabel>& labels) {
  if (ctx_ == nullptr || ctx_->state.shapeList == nullptr) return;
  drafton::remote::BusLink* link = LinkOf(*ctx_);
  if (link == nullptr) return;
  ShapeIds ids;
  Index(*ctx_->state.shapeList, ids);
  if (!ids.doc) return;
  std::vector<drafton::wire::Annotation> annotations;
  for (const auto& label : labels)
    if (const auto it = ids.byName.find(label.shapeName); it != ids.byName.end())
      annotations.push_back({it->second, label.text});
  const std::string bytes = drafton::wire::EncodeAnnotations(annotations);
  link->Call("SetAnnotations", {QVariant::fromValue(*ids.doc),
                                QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))});
  doc_ = ids.doc;
}

void BusLabels::Clear() {
  if (ctx_ == nullptr || !doc_) return;
  if (drafton::remote::BusLink* link = LinkOf(*ctx_))
    link->Call("ClearAnnotations", {QVariant::fromValue(*doc_)});
  doc_.reset();
}
