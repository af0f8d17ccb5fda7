// Picture files that would hang the saver or cost far more than they show: refused at once, within modest memory.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "picture_files.h"
#include "picture_fixtures.h"
#include "process_memory.h"
#include "render/pictures/picture_decode.h"

namespace halvarn::test {
namespace {

class HostilePictureTest : public PictureFilesTest {};

// A unix socket bound at path, open for as long as the object lives.
class BoundSocket {
 public:
  explicit BoundSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  }
  ~BoundSocket() { ::close(fd_); }

 private:
  int fd_;
};

TEST_F(HostilePictureTest, FilesThatAreNotRegularAreRefusedWithoutWaiting) {
  struct Case {
    const char* what;
    std::string name;
    std::function<void(const std::string&)> make;
  };
  const std::vector<Case> cases = {
      {"FIFO named sky.jpg", "sky.jpg", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"FIFO named flare.png", "flare.png", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"directory", "sky.jpg", [](const std::string& p) { std::filesystem::create_directory(p); }},
      {"character device", "sky.jpg", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path(c.name);
    std::filesystem::remove_all(path);
    c.make(path);
    PictureRgba8 picture;
    auto decoded = std::async(std::launch::async, [&] { return DecodePictureFile(path, picture); });
    if (decoded.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
      ADD_FAILURE() << "still opening after 10 s";
      ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));  // a writer lets the blocked open return
    }
    EXPECT_EQ(decoded.get(), E_FAIL);
    EXPECT_TRUE(picture.Bytes().empty());
  }
  const std::string socketPath = Path("s.jpg");  // short: a socket path has a small limit
  BoundSocket socket(socketPath);
  PictureRgba8 picture;
  EXPECT_EQ(DecodePictureFile(socketPath, picture), E_FAIL);
}

struct Cost {
  HRESULT result = S_OK;
  long peakGrowthKib = -1;  // the resident memory's peak above where it stood before decoding; -1: unknown
};

// Decodes in a child process, so the parent's memory is not what is measured nor what suffers.
Cost DecodeInChild(const std::string& path, DecodeTarget target) {
  int channel[2];
  if (::pipe(channel) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    Cost cost;
    std::ofstream peak("/proc/self/clear_refs");
    if (peak << "5" << std::flush) {  // the peak starts again from here
      const long before = StatusKib("VmRSS:");
      PictureRgba8 picture;
      cost.result = DecodePictureFile(path, picture, target);
      cost.peakGrowthKib = StatusKib("VmHWM:") - before;
    }
    (void)!::write(channel[1], &cost, sizeof cost);
    ::_exit(0);
  }
  ::close(channel[1]);
  Cost cost;
  if (child < 0 || ::read(channel[0], &cost, sizeof cost) != sizeof cost) cost = {};
  ::close(channel[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  return cost;
}

TEST_F(HostilePictureTest, FilesClaimingHugeSizesFailWithinModestMemory) {
  struct Case {
    const char* what;
    Bytes bytes;
    DecodeTarget target;
  };
  const DecodeTarget screen{1920, 1080}, none{};
#ifdef __SANITIZE_ADDRESS__
  // The pixels' block is taken at the claimed size; its pages cost nothing until rows are
  // written, but the address sanitizer writes a shadow byte for every 8 bytes of it (8192 x
  // 8192 x 4 bytes: 32 MiB).
  constexpr long kSanitizerShadowKib = 8192L * 8192 * 4 / 8 / 1024;
#else
  constexpr long kSanitizerShadowKib = 0;
#endif
  const std::vector<Case> cases = {
      {"PNG claiming 16384 x 16384", PngClaiming(16384, 16384), screen},
      {"PNG claiming 8192 x 8192", PngClaiming(8192, 8192), screen},
      {"interlaced PNG claiming 8192 x 8192", PngClaiming(8192, 8192, true), screen},
      {"JPEG claiming 16384 x 8501, for a screen", ClaimSize(SpeckledJpeg(), 16384, 8501), screen},
      {"JPEG claiming 8192 x 8192, at full size", ClaimSize(SpeckledJpeg(), 8192, 8192), none},
      {"progressive JPEG claiming 16384 x 16384",
       ClaimSize(EncodeProgressiveJpeg(Speckled(64, 64), 64, 64, JpegScans::Standard), 16384, 16384), screen},
      {"progressive JPEG claiming 4096 x 4096",
       ClaimSize(EncodeProgressiveJpeg(Speckled(64, 64), 64, 64, JpegScans::Standard), 4096, 4096), screen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Cost cost = DecodeInChild(Write("sky.jpg", c.bytes), c.target);
    if (cost.peakGrowthKib < 0) GTEST_SKIP() << "the peak resident size cannot be reset and read here";
    EXPECT_EQ(cost.result, E_FAIL);
    EXPECT_LT(cost.peakGrowthKib, 32 * 1024 + kSanitizerShadowKib);
  }
}

// The passes of an interlaced picture go straight into its rows: decoding it costs about
// the picture's own bytes, as a plain one does, not the passes and the picture side by side.
TEST_F(HostilePictureTest, AnInterlacedPictureCostsWhatAPlainOneCosts) {
  constexpr std::uint32_t kSide = 4096;
  constexpr long kPictureKib = long{kSide} * kSide * 4 / 1024;  // 64 MiB as RGBA
  RawPng png{kSide, kSide, 8, 2, false, Bytes(std::size_t{kSide} * kSide * 3), {}, {}};
  for (std::size_t i = 0; i < png.rows.size(); ++i) png.rows[i] = std::uint8_t(i % 251);
  long plainKib = 0;
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "plain");
    png.interlaced = interlaced;
    const Cost cost = DecodeInChild(Write("sky.png", EncodeRawPng(png)), DecodeTarget{});
    if (cost.peakGrowthKib < 0) GTEST_SKIP() << "the peak resident size cannot be reset and read here";
    EXPECT_EQ(cost.result, S_OK);
    if (interlaced) {
      EXPECT_LT(cost.peakGrowthKib, plainKib + kPictureKib / 8) << "plain: " << plainKib << " KiB";
    } else {
      plainKib = cost.peakGrowthKib;
    }
#ifndef __SANITIZE_ADDRESS__
    // The address sanitizer holds freed memory back for a while, the rows' smaller buffers
    // from before they grew included: the peak's own bound holds only without it.
    EXPECT_LT(cost.peakGrowthKib, kPictureKib + kPictureKib / 4);
#endif
  }
}

}  // namespace
}  // namespace halvarn::test
