#include "host/host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/host_provider.h"
#include "support/error_text.h"

namespace tw::host {
namespace {

std::string ErrorOf(int index, std::size_t count) {
  return testing::ErrorText<HostError>([&] { CheckIndex(index, count); }, "in range");
}

TEST(CheckIndex, ListsAreIndexedFromOneAndAWrongIndexIsAHostError) {
  EXPECT_EQ(ErrorOf(1, 1), "in range");
  EXPECT_EQ(ErrorOf(3, 3), "in range");
  EXPECT_EQ(ErrorOf(0, 3), "item 0 is out of range (the list has 3 items)");
  EXPECT_EQ(ErrorOf(4, 3), "item 4 is out of range (the list has 3 items)");
  EXPECT_EQ(ErrorOf(-1, 1), "item -1 is out of range (the list has 1 item)");
  EXPECT_EQ(ErrorOf(1, 0), "item 1 is out of range (the list has 0 items)");
}

class NoDocuments : public Application {
 public:
  std::shared_ptr<Documents> GetDocuments() const override { return nullptr; }
  std::shared_ptr<Window> ActiveWindow() const override { return nullptr; }
  std::shared_ptr<Page> ActivePage() const override { return nullptr; }
  std::shared_ptr<Document> ActiveDocument() const override { return nullptr; }
  void SetScreenupdating(bool) override {}
};

TEST(FixedHostProvider, ServesItsApplicationAsTheRunningOneAndStartsNone) {
  const auto app = std::make_shared<NoDocuments>();
  FixedHostProvider provider(app);
  EXPECT_EQ(provider.GetRunning(), app);
  EXPECT_EQ(provider.Create(), nullptr);
  EXPECT_EQ(provider.Absence().kind, HostAbsence::Kind::kNotInstalled);
}

}  // namespace
}  // namespace tw::host
