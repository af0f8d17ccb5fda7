// The renderer choice: forced choices, Mesa's software switches and render nodes in a fake /dev and /sys.
#include "render/renderer_detection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace halvarn {
namespace {

namespace fs = std::filesystem;

// A render node as the kernel shows it: /dev/dri/renderD<minor>, and its device's driver link
// (none: no link) and virtio feature bits (none: no file) under /sys/class/drm.
struct FakeNode {
  // Number after "renderD" in the node's name, and the name of its directories under sys; nodes in
  // one case use different minors, so each gets directories of its own.
  int minor;
  // Directory under sys/bus/pci/drivers that the device's driver link points at; empty makes no
  // link at all, which is how the nameless node is built.
  std::string driver;
  // Written with a trailing newline to the device's features file; empty writes no file, which is
  // the unreadable case the table expects to end in software.
  std::string virtioFeatures;
};

// One machine and what the program was told. An empty commandLine means no renderer option was
// given. When devDriExists is false, Build returns before looking at nodes, so those cases leave
// nodes empty.
struct Case {
  const char* name;
  std::optional<RendererChoice> commandLine;
  std::map<std::string, std::string> environment;
  std::vector<FakeNode> nodes;
  bool devDriExists;
  RendererChoice expected;
};

// A throwaway root directory standing in for / when ResolveRendererChoice looks for dev and sys;
// one is made per case, so no node from one case is seen in the next.
class FakeMachine {
 public:
  // The directory is named by process id, so a tree already at that path is removed first rather
  // than mixed into this case.
  FakeMachine() : root_(fs::temp_directory_path() / ("renderer_detection." + std::to_string(getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~FakeMachine() { fs::remove_all(root_); }

  // Builds dev/dri only when the case says it exists, so "no /dev/dri at all" differs from
  // "/dev/dri with no render node".
  void Build(const Case& c) {
    if (!c.devDriExists) return;
    fs::create_directories(root_ / "dev/dri");
    // A card node beside the render nodes, as every real machine has: never a render node.
    std::ofstream(root_ / "dev/dri/card0");
    for (const FakeNode& node : c.nodes) {
      const std::string name = "renderD" + std::to_string(node.minor);
      std::ofstream(root_ / "dev/dri" / name);
      // The device directory lives apart from sys/class/drm and is reached only through the
      // "device" symlink, as on a real machine.
      const fs::path device = root_ / "sys/devices/pci0" / name;
      fs::create_directories(device);
      fs::create_directories(root_ / "sys/class/drm" / name);
      // The link target is an absolute path inside root_, so following it never leaves the fake
      // tree.
      fs::create_directory_symlink(device, root_ / "sys/class/drm" / name / "device");
      if (!node.driver.empty()) {
        fs::create_directories(root_ / "sys/bus/pci/drivers" / node.driver);
        // The driver directory is made before the link, so the link resolves to a directory whose
        // last component is the driver's name.
        fs::create_directory_symlink(root_ / "sys/bus/pci/drivers" / node.driver, device / "driver");
      }
      // The temporary stream is flushed and closed at the end of this statement, so the file is
      // complete before the next node is built.
      if (!node.virtioFeatures.empty()) std::ofstream(device / "features") << node.virtioFeatures << "\n";
    }
  }
  const fs::path& Root() const { return root_; }

 private:
  fs::path root_;
};

TEST(RendererDetection, ResolvesEachMachine) {
  // intel and vgem share minor 128, and so do the virtio and nameless nodes; no two of these
  // appear in the same case.
  const FakeNode intel{128, "i915", ""}, vgem{128, "vgem", ""}, vkms{129, "vkms", ""};
  const FakeNode virglOn{128, "virtio_gpu", "1000000000"}, virglOff{128, "virtio_gpu", "0100000000"};
  const FakeNode nameless{128, "", ""}, unknown{130, "newgpu", ""};
  const auto software = RendererChoice::Software, opengl = RendererChoice::OpenGL;
  const std::vector<Case> cases = {
      {"a graphics processor", {}, {}, {intel}, true, opengl},
      {"no /dev/dri at all", {}, {}, {}, false, software},
      {"/dev/dri with no render node", {}, {}, {}, true, software},
      {"only vgem and vkms", {}, {}, {vgem, vkms}, true, software},
      {"vkms beside a graphics processor", {}, {}, {vkms, unknown}, true, opengl},
      {"virtio-gpu with virgl", {}, {}, {virglOn}, true, opengl},
      {"virtio-gpu without virgl", {}, {}, {virglOff}, true, software},
      {"virtio-gpu whose features cannot be read", {}, {}, {{128, "virtio_gpu", ""}}, true, software},
      {"a node whose driver has no name", {}, {}, {nameless}, true, opengl},
      {"LIBGL_ALWAYS_SOFTWARE=1", {}, {{"LIBGL_ALWAYS_SOFTWARE", "1"}}, {intel}, true, software},
      {"LIBGL_ALWAYS_SOFTWARE=true", {}, {{"LIBGL_ALWAYS_SOFTWARE", "true"}}, {intel}, true, software},
      {"LIBGL_ALWAYS_SOFTWARE=0", {}, {{"LIBGL_ALWAYS_SOFTWARE", "0"}}, {intel}, true, opengl},
      {"GALLIUM_DRIVER=llvmpipe", {}, {{"GALLIUM_DRIVER", "llvmpipe"}}, {intel}, true, software},
      {"GALLIUM_DRIVER=softpipe", {}, {{"GALLIUM_DRIVER", "softpipe"}}, {intel}, true, software},
      {"GALLIUM_DRIVER=zink", {}, {{"GALLIUM_DRIVER", "zink"}}, {intel}, true, opengl},
      {"HALVARN_RENDERER=software on hardware", {}, {{"HALVARN_RENDERER", "software"}}, {intel}, true, software},
      {"HALVARN_RENDERER=OpenGL without a node", {}, {{"HALVARN_RENDERER", "OpenGL"}}, {}, false, opengl},
      {"HALVARN_RENDERER=opengl over LIBGL_ALWAYS_SOFTWARE",
       {}, {{"HALVARN_RENDERER", "opengl"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}}, {}, false, opengl},
      {"an unknown HALVARN_RENDERER is passed over", {}, {{"HALVARN_RENDERER", "vulkan"}}, {intel}, true, opengl},
      {"HALVARN_RENDERER empty is passed over", {}, {{"HALVARN_RENDERER", ""}}, {}, false, software},
      {"command line over HALVARN_RENDERER", software, {{"HALVARN_RENDERER", "opengl"}}, {intel}, true, software},
      {"command line opengl without a node", opengl, {}, {}, false, opengl},
      {"command line Automatic looks at the machine", RendererChoice::Automatic, {}, {}, false, software},
  };
  // Cases run in table order, each on a freshly built machine that its destructor removes at the
  // end of the iteration.
  for (const Case& c : cases) {
    FakeMachine machine;
    machine.Build(c);
    // Stands in for getenv. A name missing from the map gives nullptr, while an entry with an
    // empty value gives a non-null empty string, so "HALVARN_RENDERER empty" tests a variable that
    // is set but blank. The returned pointer stays valid because c outlives the call.
    const auto environment = [&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    // The case name is streamed into any failure, so a wrong entry can be found in the table.
    EXPECT_EQ(ResolveRendererChoice(c.commandLine, environment, machine.Root()), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace halvarn
