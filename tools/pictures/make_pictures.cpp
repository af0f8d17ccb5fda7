// halvarn_make_pictures: writes the saver's data pictures sky.jpg and flare.png into a directory.
#include <cstdio>
#include <string>

#include "flare_painter.h"
#include "picture_writer.h"
#include "sky_painter.h"

namespace {

// The sky at full HD, 16:9 like most screens; the glare at 16:9 as well so its round
// ghosts stay round when the saver stretches it over the view.
constexpr std::uint32_t kSkyWidth = 1920, kSkyHeight = 1080;
constexpr std::uint32_t kFlareWidth = 1280, kFlareHeight = 720;
constexpr int kSkyQuality = 92;

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (!bytes.empty() && halvarn::WriteFileBytes(path, bytes)) return true;
  std::fprintf(stderr, "halvarn_make_pictures: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: halvarn_make_pictures OUTPUT_DIRECTORY\n");
    return 2;
  }
  const std::string directory = std::string(argv[1]) + "/";
  const bool sky = Write(directory + "sky.jpg",
                         halvarn::EncodeJpeg(halvarn::PaintSky(kSkyWidth, kSkyHeight), kSkyWidth, kSkyHeight,
                                             kSkyQuality));
  // The glare's rows stored undeflated: the saver's start decodes it in about half the time
  // (3-4 ms rather than 6-7 on a 2-core EPYC; inflating took a third of its preparation). The
  // file grows from 362 KB to 3.7 MB installed, but xz, which packs the .deb, makes less of it
  // than of the deflated one (275 KB rather than 361 KB).
  const bool flare = Write(directory + "flare.png",
                           halvarn::EncodePng(halvarn::PaintFlare(kFlareWidth, kFlareHeight), kFlareWidth,
                                              kFlareHeight, halvarn::PngDeflate::Stored));
  return sky && flare ? 0 : 1;
}
