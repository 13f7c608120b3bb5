#pragma once

#include <deque>
#include <memory>
#include <utility>

namespace drafton::drawio::detail {

// Values that stay where they are as more are added (views and pointers into them hold),
// made on the first one: an empty list costs a pointer, where a deque allocates at once. A
// file of a hundred thousand empty pages then costs little more than its text.
template <class T>
class StableList {
 public:
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (!values_) values_ = std::make_unique<std::deque<T>>();
    return values_->emplace_back(std::forward<Args>(args)...);
  }

 private:
  std::unique_ptr<std::deque<T>> values_;
};

}  // namespace drafton::drawio::detail
