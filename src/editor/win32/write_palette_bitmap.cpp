// Writes the palette picture as a BMP file, for the resource compiler:
//   write_palette_bitmap FILE
// Built for and run on the build machine, also when the program is cross-compiled.
#include <cstdio>
#include <fstream>
#include <string>

#include "editor/palette_image.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: write_palette_bitmap FILE\n", stderr);
    return 2;
  }
  const std::string bytes = velmora::PaletteBitmapFile();
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "write_palette_bitmap: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
