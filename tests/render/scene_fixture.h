// A fresh saver for scene tests: recorded messages, default settings, a data directory of its
// own holding small generated pictures, and (for most) the recording graphics system.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "recording_graphics.h"
#include "recording_messages.h"
#include "render/running_saver.h"
#include "settings/memory_settings_store.h"

namespace halvarn::testing {

inline const std::string kSkyMessage = "Can't load \"sky.jpg\" \nPlease try to reinstall screensaver.";
inline const std::string kGlareMessage = "Can't load \"flare.png\" \nTry to reinstall screensaver.";

// Whatever graphics system the test installs.
class FreshSceneTest : public ::testing::Test {
 protected:
  FreshSceneTest();
  ~FreshSceneTest() override;

  // A uniform sky of that colour and a uniform glare of that colour and alpha, 64 x 48 pixels.
  void WriteSky(std::uint8_t red = 90, std::uint8_t green = 150, std::uint8_t blue = 230);
  void WriteFlare(std::uint8_t alpha = 200);
  void WritePictures() {
    WriteSky();
    WriteFlare();
  }

  // InitScene on a window of that client size.
  bool Init(Size client = {800, 600});

  RecordingMessages messages;
  MemorySettingsStore settings;  // empty: every setting at its default (texture size 128)
  std::filesystem::path dataDir;
  // New for every test, as a new process has it; its scene goes with the test, before the
  // application object that an OpenGL test's main owns.
  RunningSaver saver{settings};
};

class SceneTest : public FreshSceneTest {
 protected:
  RecordingGraphics graphics;
};

}  // namespace halvarn::testing
