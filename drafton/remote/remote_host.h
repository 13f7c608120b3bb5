#pragma once

#include <memory>

#include "drafton/remote/bus_link.h"
#include "host/host.h"

// The Drafton interface served by a running viewer over the session bus. What a
// conversion reads from shapes comes in bulk: a selection or a group's members arrive
// with every shape's name, text, glue and cells, and a page's shapes as one index of
// names (which a page does without for the top-level shapes of the latest selection), so
// that a run pays a few round trips rather than several per shape. Everything that can
// change (documents open, the active window and page, the selection) is asked afresh each
// time, or taken from an answer sent ahead moments before (drafton/remote/bus_link.h); what
// cannot while a document is open (its name and file, its shapes) comes once.
namespace drafton::remote {

class RemoteApplication final : public tw::host::Application {
 public:
  explicit RemoteApplication(std::shared_ptr<BusLink> link) : link_(std::move(link)) {}

  std::shared_ptr<tw::host::Documents> GetDocuments() const override;
  std::shared_ptr<tw::host::Window> ActiveWindow() const override;
  std::shared_ptr<tw::host::Page> ActivePage() const override;
  std::shared_ptr<tw::host::Document> ActiveDocument() const override;
  void SetScreenupdating(bool on) override;

  BusLink& Link() const { return *link_; }

 private:
  std::shared_ptr<BusLink> link_;
};

}  // namespace drafton::remote
