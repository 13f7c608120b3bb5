#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "drawio_ladder.h"
#include "ladder.h"

// make_ladder SHAPES FILE [drawio]: writes a ladder drawing of about SHAPES shapes, in the
// native format or, with "drawio", as the same circuit drawn in draw.io.
int main(int argc, char** argv) {
  const bool drawio = argc == 4 && std::strcmp(argv[3], "drawio") == 0;
  if (argc != 3 && !drawio) {
    std::cerr << "usage: make_ladder SHAPES FILE [drawio]\n";
    return 2;
  }
  const int sections = tw::bench::SectionsForShapes(std::atoi(argv[1]));
  std::ofstream file(argv[2], std::ios::binary);
  if (drawio) {
    file << tw::bench::MakeDrawioLadder(sections);
  } else {
    file << tw::bench::ToNativeJson(tw::bench::MakeLadder(sections));
  }
  return file ? 0 : 1;
}
