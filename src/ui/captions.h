#pragma once

#include <QString>
#include <cstddef>
#include <string>

#include "run/string_table.h"

namespace tw::ui {

// The parts of the windows' captions texts, in their order there; each enum's last name
// counts the parts.
enum MainDialogCaption : std::size_t {
  kSelectionInstruction,
  kCriteriaNote,
  kLabellingInstruction,
  kLabelExampleName,  // the example picture's accessible name
  kPrefixLabel,
  kErrorCheckBox,
  kOutputLabel,
  kBrowseOutput,
  kHeaderLabel,
  kBrowseHeader,
  kLibraryLabel,
  kBrowseLibrary,
  kHelpName,  // the help button's accessible name and tool tip
  kOk,
  kCancel,
  kMainDialogCaptionCount,
};
enum RunProgressCaption : std::size_t {
  kRunProgressTitle,
  kRunProgressHeading,
  kRunProgressStartLabel,
  kRunProgressCaptionCount,
};
enum CompletionCaption : std::size_t {
  kCompletionOk,
  kCompletionViewOutput,
  kCompletionCaptionCount,
};
enum SimulateCaption : std::size_t {
  kSimulateButton,
  kMenuOperatingPoint,
  kMenuAc,
  kMenuTransient,
  kProgressTitle,
  kProgressLabel,
  kProgressCancel,
  kSimulateCaptionCount,
};
enum SweepCaption : std::size_t {
  kSweepAcTitle,
  kSweepTranTitle,
  kSweepLabel,
  kNodesLabel,
  kAcStartsWithAc,
  kTranStartsWithTran,
  kNoNodeChecked,
  kSweepCaptionCount,
};

inline QString Caption(const std::string& captions, std::size_t part) {
  return QString::fromStdString(TextPart(captions, part));
}

}  // namespace tw::ui
