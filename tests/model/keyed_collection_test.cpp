#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/keyed_collection.h"
#include "model/text.h"

namespace tw {
namespace {

struct Entry {
  std::string name;
  int value = 0;
};

using Collection = KeyedCollection<Entry>;

// The names of a page, with their places; "Wüste" and "ÄRGER" fold beyond ASCII.
struct Shape {
  const char* name;
  Place place;
};
const std::vector<Shape> kShapes = {
    {"Wire.1", 0},   {"Resistor.2", 7},  {"wire.10", 3}, {"Wüste", 12}, {"ÄRGER", 5},
    {"Ground.4", 1}, {"Junction.9", 40}, {"Z", 2},       {"Far.8", 9},
};

// How records enter the collection: all under their places, none, every other one, or
// with one place far beyond the count (which the collection keeps by name only).
enum class Mode { kByPlace, kByName, kMixed, kFarPlace };

std::vector<Place> PlacesOf(Mode mode) {
  std::vector<Place> places;
  for (std::size_t i = 0; i < kShapes.size(); ++i) {
    Place place = kShapes[i].place;
    if (mode == Mode::kByName || (mode == Mode::kMixed && i % 2 == 1)) place = kNoPlace;
    if (mode == Mode::kFarPlace && i == kShapes.size() - 1) place = 1'000'000'000;
    places.push_back(place);
  }
  return places;
}

void Fill(Collection& c, const std::vector<Place>& places) {
  for (std::size_t i = 0; i < kShapes.size(); ++i)
    c.Add(kShapes[i].name, places[i], Entry{kShapes[i].name, static_cast<int>(i)});
}

// The position a plain scan of the names gives, or kAbsent.
std::size_t ScanFor(const std::string& key) {
  for (std::size_t i = 0; i < kShapes.size(); ++i)
    if (FoldKey(kShapes[i].name) == FoldKey(key)) return i;
  return Collection::kAbsent;
}

// The place a host gives the shape of this name; 4 is no shape's.
Place PlaceOf(const std::string& key, Mode mode) {
  const std::size_t i = ScanFor(key);
  if (i == Collection::kAbsent) return 4;
  return mode == Mode::kFarPlace && i == kShapes.size() - 1 ? 1'000'000'000 : kShapes[i].place;
}

// Every way of adding gives the same answers as a scan of the names, whether asked by name
// alone or by place and name, in any letter case, present or not.
TEST(KeyedCollection, PlacesAndNamesGiveTheSameAnswers) {
  const std::vector<std::string> keys = {"Wire.1", "WIRE.1", "wire.10", "Wire.100", "resistor.2",
                                         "wüste",  "WÜSTE",  "ärger",   "Ground.4", "junction.9",
                                         "z",      "FAR.8",  "",        "Wire",     "Missing.3"};
  for (const Mode mode : {Mode::kByPlace, Mode::kByName, Mode::kMixed, Mode::kFarPlace}) {
    for (const bool placesFirst : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(mode)) + (placesFirst ? " places first" : ""));
      Collection c;
      Fill(c, PlacesOf(mode));
      ASSERT_EQ(c.Count(), kShapes.size());
      // Lookups by place first, before anything builds the name index, and the other way.
      for (int round = 0; round < 2; ++round) {
        const bool byPlace = (round == 0) == placesFirst;
        for (const std::string& key : keys) {
          SCOPED_TRACE(key + (byPlace ? " by place" : " by name"));
          const std::size_t expected = ScanFor(key);
          const Place place = PlaceOf(key, mode);
          const std::size_t got = byPlace ? c.PositionOf(place, key) : c.PositionOf(key);
          EXPECT_EQ(got, expected);
          const Entry* found = byPlace ? c.Find(place, key) : c.Find(key);
          if (expected == Collection::kAbsent) {
            EXPECT_EQ(found, nullptr);
          } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found, &c.At(expected));
            EXPECT_EQ(found->value, static_cast<int>(expected));
          }
          EXPECT_EQ(c.Contains(key), expected != Collection::kAbsent);
        }
      }
    }
  }
}

// A name or a place taken twice is refused and changes nothing, whichever way either came.
TEST(KeyedCollection, RefusesAKeyOrPlaceTakenTwice) {
  struct Case {
    const char* title;
    Place firstPlace;
    const char* second;
    Place secondPlace;
  };
  const Case cases[] = {
      {"name, name", kNoPlace, "WIRE.1", kNoPlace},
      {"place, name", 3, "wire.1", kNoPlace},
      {"name, place", kNoPlace, "Wire.1", 8},
      {"place, same place", 3, "Other.5", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Collection collection;
    collection.Add("Wire.1", c.firstPlace, Entry{"first", 1});
    EXPECT_EQ(collection.TryAdd(c.second, c.secondPlace, Entry{"second", 2}), nullptr);
    EXPECT_THROW(collection.Add(c.second, c.secondPlace, Entry{"second", 2}), std::logic_error);
    ASSERT_EQ(collection.Count(), 1u);
    EXPECT_EQ(collection.Find("wire.1")->name, "first");
  }
  // Once names are indexed, a placed record under a taken name is refused too.
  Collection collection;
  collection.Add("Wire.1", 3, Entry{"first", 1});
  ASSERT_TRUE(collection.Contains("Wire.1"));
  EXPECT_EQ(collection.TryAdd("WIRE.1", 9, Entry{"second", 2}), nullptr);
  EXPECT_EQ(collection.Count(), 1u);
}

// Records stay where they are while the collection grows past every reserve (also one made
// when the last block still has room, and one right after it that leaves a block empty),
// and iterate and are found by position in insertion order.
TEST(KeyedCollection, RecordsNeverMoveAndKeepTheirOrder) {
  Collection c;
  c.Reserve(3);
  Entry& first = c.Add("Shape.0", 0, Entry{"Shape.0", 0});
  Entry& unplaced = c.Add("Lower(2)", Entry{"Lower(2)", -1});
  std::vector<const Entry*> addresses = {&first, &unplaced};
  for (int i = 1; i < 5000; ++i) {
    if (i == 2500) {
      c.Reserve(c.Count() + 1000);
      c.Reserve(c.Count() + 2000);
    }
    const std::string name = "Shape." + std::to_string(i);
    addresses.push_back(&c.Add(name, i % 3 == 0 ? kNoPlace : i, Entry{name, i}));
  }
  EXPECT_EQ(c.Find(0, "shape.0"), &first);
  EXPECT_EQ(c.Find("lower(2)"), &unplaced);
  EXPECT_EQ(first.name, "Shape.0");
  std::size_t i = 0;
  for (const Entry& entry : c) {
    ASSERT_LT(i, addresses.size());
    EXPECT_EQ(&entry, addresses[i]);
    EXPECT_EQ(&c.At(i), addresses[i]);
    ++i;
  }
  EXPECT_EQ(i, addresses.size());
  EXPECT_THROW(c.At(c.Count()), std::out_of_range);
  EXPECT_EQ(c.Find(4999, "Shape.4999")->value, 4999);
  EXPECT_EQ(c.PositionOf(2998, "shape.2998"), 2999u);  // after "Lower(2)"

  c.Clear();
  EXPECT_EQ(c.Count(), 0u);
  EXPECT_EQ(c.Find(0, "Shape.0"), nullptr);
  EXPECT_EQ(c.Find("Shape.1"), nullptr);
  c.Add("Shape.0", 0, Entry{"again", 0});
  EXPECT_EQ(c.Find(0, "SHAPE.0")->name, "again");
}

}  // namespace
}  // namespace tw
