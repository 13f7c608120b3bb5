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

// The last checks before the netlist is written, made on each record as it is made (See)
// and settled once all are (Finish):
// - No record holds a control character: each is one line of ngspice input.
// - Every designation and node name can be written exactly in the file's character set,
//   since "?" in their place would join nodes or elements silently.
// - Under error checking, values that cannot be written exactly are a question, shown
//   with their shapes highlighted.
// A control character stops at its record; the other checks give the first record that
// fails them, in the order above.
class RecordChecks {
 public:
  RecordChecks(const Circuit& model, ErrorChecking checking, const Reporter& report,
               const CharsetProbe& charset);

  // One record without its CR LF; false when the run cannot go on (Finish tells why).
  bool See(const Component& element, const ElementParts& parts, std::string_view body);

  // What stopped the run after the last record seen, or nothing; asks the question about
  // values.
  StageOutcome Finish() const;

 private:
  void SeeNames(const Component& element, const ElementParts& parts);
  void SeeValue(const Component& element, const ElementParts& parts);

  const Circuit& model_;
  ErrorChecking checking_;
  const Reporter& report_;
  const CharsetProbe& charset_;
  StageOutcome stop_;  // a control character
  StageOutcome nameStop_;
  std::vector<std::string> valueShapes_;
  std::string firstValue_;
};

}  // namespace tw
