#pragma once

#include <string>
#include <variant>
#include <vector>

// The stand-in's drawing model: documents with pages, shapes (with members), the glue
// between shapes, and named cells. Plain data; the in-process host serves it.
namespace drafton {

using CellValue = std::variant<double, std::string>;

struct NamedCell {
  std::string name;
  CellValue value;
};

struct Point {
  double x = 0;
  double y = 0;
};

struct ShapeData {
  std::string name;
  std::string text;
  bool oneD = false;
  std::vector<NamedCell> cells;         // in file order
  std::vector<Point> connectionPoints;  // row i gives Connections.X<i+1>/Y<i+1>, fractions
  std::vector<ShapeData> members;       // a group's shapes
  bool hasBox = false;                  // "at" and "size" given (2-D geometry, mm)
  Point at, size;
  bool hasLine = false;  // "begin" and "end" given (1-D geometry, mm)
  Point begin, end;
};

struct Connect {
  std::string from;
  std::string fromCell;
  std::string to;
  std::string toCell;
};

struct PageData {
  std::string name;
  std::vector<ShapeData> shapes;  // top-level, in page order
  std::vector<Connect> connects;  // in the order the glue was made
};

struct DrawingData {
  std::string name;
  std::string filePath;  // the file it was read from; empty for a drawing made in memory
  std::vector<PageData> pages;
  std::size_t activePage = 0;          // index into pages
  std::vector<std::string> selection;  // top-level shape names of the active page
};

}  // namespace drafton
