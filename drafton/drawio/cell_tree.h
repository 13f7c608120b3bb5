#pragma once

#include <cstddef>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

// The elements of one cell as read, whether from the XML tree or straight from the text.
namespace drafton::drawio::detail {

// `text` is `word`: a comparison of known length, which the compiler does inline.
template <std::size_t N>
bool Is(std::string_view text, const char (&word)[N]) {
  return text.size() == N - 1 && std::memcmp(text.data(), word, N - 1) == 0;
}

// One element of a page's <root> (a cell, or a wrapper around one) with what lies in it:
// elements in document order with their attributes, values decoded. Built from the XML tree
// or straight from the text; the cells are read from it the same way either way.
class CellTree {
 public:
  static constexpr std::size_t kNoElement = std::numeric_limits<std::size_t>::max();
  struct Attribute {
    std::string_view name, value;
  };

  void Clear() {
    elements_.clear();
    attributes_.clear();
    open_ = kNoElement;
  }
  // An element's attributes are added after it is opened and before its first child.
  std::size_t Open(std::string_view name) {
    elements_.push_back({name, attributes_.size(), attributes_.size(), 0, open_});
    open_ = elements_.size() - 1;
    return open_;
  }
  void Add(std::string_view name, std::string_view value) {
    attributes_.push_back({name, value});
    elements_[open_].attributeEnd = attributes_.size();
  }
  void Close(std::size_t element) {
    elements_[element].end = elements_.size();
    open_ = elements_[element].parent;
  }

  std::string_view Name(std::size_t element) const { return elements_[element].name; }
  std::span<const Attribute> Attributes(std::size_t element) const {
    const Element& e = elements_[element];
    return std::span<const Attribute>(attributes_)
        .subspan(e.attributes, e.attributeEnd - e.attributes);
  }
  // The first attribute of that name, as the tree's lookups give it; empty when absent.
  template <std::size_t N>
  std::string_view First(std::size_t element, const char (&name)[N]) const {
    for (const Attribute& attribute : Attributes(element))
      if (Is(attribute.name, name)) return attribute.value;
    return {};
  }
  std::size_t FirstChild(std::size_t element) const {
    return element + 1 < elements_[element].end ? element + 1 : kNoElement;
  }
  std::size_t Next(std::size_t element) const {
    const std::size_t parent = elements_[element].parent;
    if (parent == kNoElement) return kNoElement;
    return elements_[element].end < elements_[parent].end ? elements_[element].end : kNoElement;
  }

 private:
  struct Element {
    std::string_view name;
    std::size_t attributes, attributeEnd;  // places in attributes_
    std::size_t end;                       // one past its last descendant
    std::size_t parent;
  };
  std::vector<Element> elements_;
  std::vector<Attribute> attributes_;
  std::size_t open_ = kNoElement;
};

}  // namespace drafton::drawio::detail
