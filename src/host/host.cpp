#include "host/host.h"

namespace tw::host {

void CheckIndex(int index, std::size_t count) {
  if (index < 1 || static_cast<std::size_t>(index) > count) {
    throw HostError("item " + std::to_string(index) + " is out of range (the list has " +
                    std::to_string(count) + (count == 1 ? " item)" : " items)"));
  }
}

}  // namespace tw::host
