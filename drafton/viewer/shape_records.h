#pragma once

#include <string>
#include <vector>

#include "drafton/remote/wire_format.h"
#include "drafton/viewer/workspace.h"

// The bulk answers of the bus interface, made from a document's shapes.
namespace drafton::viewer {

wire::CellRecord CellRecordOf(const tw::host::Cell& cell);

// Everything a conversion reads from these shapes, every cell included (wire::ShapesWriter).
std::string EncodeRecords(const OpenDocument& doc, const std::vector<ShapeImpl*>& shapes);

}  // namespace drafton::viewer
