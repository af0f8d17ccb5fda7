// halvarn_make_icon: writes Halvarn's icon as an hicolor theme tree into a directory: PNG at each
// of the sizes menus and window lists ask for, and SVG for any other.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "icon_painter.h"
#include "picture_writer.h"

namespace {

constexpr std::uint32_t kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool Written(const std::filesystem::path& path, bool ok) {
  if (!ok) std::fprintf(stderr, "halvarn_make_icon: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: halvarn_make_icon OUTPUT_DIRECTORY\n");
    return 2;
  }
  const std::filesystem::path theme = std::filesystem::path(argv[1]) / "hicolor";
  std::error_code ignored;
  bool ok = true;
  for (const std::uint32_t size : kSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    std::filesystem::create_directories(theme / name / "apps", ignored);
    const auto path = theme / name / "apps" / "halvarn.png";
    const auto png = halvarn::EncodePng(halvarn::PaintIcon(size), size, size);
    ok = Written(path, !png.empty() && halvarn::WriteFileBytes(path.string(), png)) && ok;
  }
  std::filesystem::create_directories(theme / "scalable" / "apps", ignored);
  const auto svgPath = theme / "scalable" / "apps" / "halvarn.svg";
  std::ofstream svg(svgPath, std::ios::trunc);
  svg << halvarn::IconSvg();
  ok = Written(svgPath, static_cast<bool>(svg.flush())) && ok;
  return ok ? 0 : 1;
}
