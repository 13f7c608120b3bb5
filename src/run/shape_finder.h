#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "host/host.h"

namespace tw {

// Finds a shape of the page by name (letter case ignored), group members included.
// Top-level shapes are asked of the page until a name is not at the top level; then one
// walk of the page indexes every shape and answers from there on, so a run of lookups
// stays linear.
class ShapeFinder {
 public:
  explicit ShapeFinder(const host::PageShapes& shapes) : shapes_(shapes) {}

  // The shape, or null when the page has none of this name.
  std::shared_ptr<host::Shape> Find(const std::string& name);

 private:
  const host::PageShapes& shapes_;
  bool indexed_ = false;
  std::unordered_map<std::string, std::shared_ptr<host::Shape>> index_;
};

}  // namespace tw
