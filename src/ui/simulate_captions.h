/*
 * Names the parts of two caption texts by position, so the order of the enumerators must match the
 * order of the parts.
 */
#pragma once

#include <QString>
#include <cstddef>
#include <string>

#include "run/string_table.h"

namespace tw::ui {

// The parts of the captions texts of Simulate's windows.
enum SimulateCaption : std::size_t {
  kSimulateButton,
  kMenuOperatingPoint,
  kMenuAc,
  kMenuTransient,
  kProgressTitle,
  kProgressLabel,
  kProgressCancel,
};
// Numbered from 0 again, for a text of its own; Caption takes a plain number, so the compiler does
// not notice a mix-up.
enum SweepCaption : std::size_t {
  kSweepAcTitle,
  kSweepTranTitle,
  kSweepLabel,
  kNodesLabel,
  kAcStartsWithAc,
  kTranStartsWithTran,
  kNoNodeChecked,
};

inline QString Caption(const std::string& captions, std::size_t part) {
  return QString::fromStdString(TextPart(captions, part));
}

}  // namespace tw::ui
