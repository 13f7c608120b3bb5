#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/file_charset.h"
#include "output/netlist_builder.h"
#include "run/report.h"
#include "run/run_context.h"

namespace tw {

// The first character that a name in the netlist (a model's, a subcircuit's) cannot hold:
// a blank, which would end the name, or a control character, which the records' check
// refuses anywhere. Nothing when the name can be written.
std::optional<char32_t> FirstUnwritableInName(std::string_view name);

// The last checks before the netlist is written, made on each record as it is made and
// settled once all are (Finish):
// - No record holds a control character: each is one line of ngspice input.
// - Every designation and node name can be written exactly in the file's character set,
//   since "?" in their place would join nodes or elements silently.
// - Under error checking, values that cannot be written exactly are a question, shown
//   with their shapes highlighted.
// A control character ends its stretch of records; the other checks give the first record
// that fails them. Stretches are in components order, so the first record of the netlist
// that fails a check is the one shown, in the order above.
class RecordChecks {
 public:
  RecordChecks(const Circuit& model, ErrorChecking checking, const Reporter& report,
               const CharsetProbe& charset, std::size_t stretches = 1);

  // One check for each stretch, for ComposeNetlistText; each to be called from one thread
  // at a time, and only while this object lives.
  std::vector<RecordCheck> Checks();

  // One record of stretch `stretch`, without its CR LF; false when the run cannot go on.
  bool See(std::size_t stretch, const Component& element, const ElementParts& parts,
           std::string_view body);

  // What stopped the run after the last record seen, or nothing; asks the question about
  // values.
  StageOutcome Finish() const;

 private:
  struct Found {
    StageOutcome control;
    StageOutcome name;
    std::vector<std::string> valueShapes;
    std::string firstValue;
  };
  void SeeNames(Found& found, const Component& element, const ElementParts& parts) const;
  void SeeValue(Found& found, const Component& element, const ElementParts& parts) const;

  const Circuit& model_;
  ErrorChecking checking_;
  const Reporter& report_;
  const CharsetProbe& charset_;
  std::vector<Found> found_;  // by stretch
};

}  // namespace tw
