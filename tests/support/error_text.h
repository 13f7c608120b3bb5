#pragma once

#include <string>
#include <utility>

namespace tw::testing {

// What `Error` said when `action` threw it, or `none` when it threw nothing.
template <class Error, class Action>
std::string ErrorText(Action&& action, const std::string& none = "(no error)") {
  try {
    std::forward<Action>(action)();
  } catch (const Error& error) {
    return error.what();
  }
  return none;
}

}  // namespace tw::testing
