#pragma once

#include <string>
#include <vector>

#include "drafton/viewer/model/workspace.h"
#include "drafton/wire/wire_format.h"

// The bulk answers of the bus interface, made from a document's shapes.
namespace drafton::viewer {

wire::CellRecord CellRecordOf(const tw::host::Cell& cell);

// Writes the records of every shape of the document into its `records`, once, when it opens.
void PrepareRecords(OpenDocument& doc);

// Everything a conversion reads from these shapes, every cell included (wire::PreparedShapes).
std::string EncodeRecords(const OpenDocument& doc, const std::vector<ShapeImpl*>& shapes);

}  // namespace drafton::viewer
