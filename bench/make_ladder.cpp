#include <cstdlib>
#include <fstream>
#include <iostream>

#include "ladder.h"

// make_ladder SHAPES FILE: writes a ladder drawing of about SHAPES shapes.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_ladder SHAPES FILE\n";
    return 2;
  }
  const int shapes = std::atoi(argv[1]);
  std::ofstream(argv[2], std::ios::binary)
      << tw::bench::ToNativeJson(tw::bench::MakeLadder(tw::bench::SectionsForShapes(shapes)));
  return 0;
}
