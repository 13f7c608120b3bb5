#include "drafton/viewer/model/selection_gestures.h"

#include <gtest/gtest.h>

namespace drafton::viewer {
namespace {

TEST(ModelGestures, ClicksSelectAloneOrToggleWithAModifier) {
  const ShapeIds selected{3, 1};
  const struct {
    const char* what;
    std::optional<std::uint32_t> hit;
    bool toggle;
    ShapeIds expected;
  } cases[] = {
      {"click selects the shape alone", 7, false, {7}},
      {"click on a selected shape keeps it alone", 1, false, {1}},
      {"click on paper clears", std::nullopt, false, {}},
      {"modifier adds at the end", 7, true, {3, 1, 7}},
      {"modifier removes a selected shape", 3, true, {1}},
      {"modifier on paper keeps the selection", std::nullopt, true, {3, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AfterClick(selected, c.hit, c.toggle), c.expected);
  }
}

TEST(ModelGestures, BandReplacesOrAddsWhatIsNotSelectedYet) {
  EXPECT_EQ(AfterBand({3, 1}, {1, 2, 4}, false), (ShapeIds{1, 2, 4}));
  EXPECT_EQ(AfterBand({3, 1}, {1, 2, 4}, true), (ShapeIds{3, 1, 2, 4}));
  EXPECT_EQ(AfterBand({3, 1}, {}, false), ShapeIds{});
}

}  // namespace
}  // namespace drafton::viewer
