// png-census [--scale 1..8] [--renderer native|wine] FILE.png
// png-census --atlas FILE.png
//
// Prints the pixel classes of a screenshot on one line, for the shell checks of the X-driven
// tests: width height light_in_label light_outside pixels_outside hatch_on pattern_places
// hatch_off uneven. With --atlas it checks a sheet of the glyph atlas instead: exit 0 when its
// Head glyphs all have ink and differ, else 1 with what is wrong on stderr. Exit 2 on bad
// arguments, 1 when the file cannot be read.
#include "tests/tools/png_census.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  int scale = 1;
  census::Renderer renderer = census::Renderer::Native;
  const char* path = nullptr;
  bool ok = true, atlas = false;
  for (int i = 1; i < argc && ok; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      const std::string value = argv[++i];
      ok = value.size() == 1 && value[0] >= '1' && value[0] <= '8';
      scale = ok ? value[0] - '0' : 1;
    } else if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc) {
      const std::string value = argv[++i];
      ok = value == "native" || value == "wine";
      renderer = value == "wine" ? census::Renderer::Wine : census::Renderer::Native;
    } else if (std::strcmp(argv[i], "--atlas") == 0) {
      atlas = true;
    } else if (!path && argv[i][0] != '-') {
      path = argv[i];
    } else {
      ok = false;
    }
  }
  if (!ok || !path) {
    std::fprintf(stderr, "usage: png-census [--scale 1..8] [--renderer native|wine] FILE.png\n"
                         "       png-census --atlas FILE.png\n");
    return 2;
  }
  std::vector<std::uint8_t> rgb;
  int width = 0, height = 0;
  std::string error;
  if (!census::readPng(path, rgb, width, height, error)) {
    std::fprintf(stderr, "png-census: %s\n", error.c_str());
    return 1;
  }
  if (atlas) {
    const std::string problem = census::checkAtlasHeads(rgb, width, height);
    if (!problem.empty()) std::fprintf(stderr, "png-census: %s\n", problem.c_str());
    return problem.empty() ? 0 : 1;
  }
  const census::Counts c = census::count(rgb, width, height, scale, renderer);
  std::printf("%d %d %ld %ld %ld %ld %ld %ld %ld\n", c.width, c.height, c.lightInLabel, c.lightOutside,
              c.outside, c.hatchOn, c.patternPlaces, c.hatchOff, c.uneven);
  return 0;
}
