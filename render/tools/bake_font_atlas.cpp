// bake_font_atlas OUT: bakes the interface's default fonts into OUT, the file the renderer reads
// back at start instead of baking (run by the build).
#include <iostream>
#include <string>

#include "render/font_atlas_cache.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bake_font_atlas OUT\n";
    return 2;
  }
  std::string error;
  if (!render::BakeFontAtlasFile(render::FontFiles{}, argv[1], error)) {
    std::cerr << "error: bake_font_atlas: " << error << "\n";
    return 1;
  }
  return 0;
}
