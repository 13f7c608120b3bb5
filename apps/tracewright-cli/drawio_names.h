#pragma once

#include <memory>
#include <string>

#include "drafton/drawio/drawio_reader.h"
#include "run/services.h"

namespace tw::cli {

// Passes every message on, with the draw.io cell (id and label) beside each line that
// names a shape read from a draw.io drawing, so that the user finds it in draw.io.
class SourceCellMessages : public MessageBox {
 public:
  SourceCellMessages(MessageBox& inner, drafton::SourceCells cells)
      : inner_(inner), cells_(std::move(cells)) {}
  Answer Show(const Message& message) override;

  // The text with the cells named; exposed for the tests.
  std::string Annotate(const std::string& prompt) const;

 private:
  MessageBox& inner_;
  drafton::SourceCells cells_;
};

}  // namespace tw::cli
