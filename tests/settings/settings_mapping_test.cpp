// The store's mappings, defaults, bounds and saving order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "settings/memory_settings_store.h"
#include "settings/saver_params.h"
#include "settings/settings_mapping.h"

namespace halvarn {
namespace {

// The fields that loading fills: texture size, cloudiness, wind mode, change speed, move speed.
std::vector<std::int32_t> Loaded(const SaverParams& params) {
  // The order matches the expected vectors below: texture size, cloudiness, wind mode, change
  // speed, move speed.
  return {params.textureSize, params.cloudiness, params.windMode, params.changeSpeed, params.moveSpeed};
}

class SettingsMappingTest : public ::testing::Test {
 protected:
  MemorySettingsStore store;
  SaverParams params;
};

TEST_F(SettingsMappingTest, TextMappingsIgnoreCase) {
  const struct {
    const char* text;
    std::int32_t cloudiness;
    std::int32_t windMode;
  } cases[] = {
      {"LOW", 200, 0}, {"low", 200, 0}, {"Low", 200, 0}, {"MEDIUM", 150, 0}, {"HIGH", 80, 0},
      {"RANDOM", 0, 0}, {"", 0, 0},     {"cloudy", 0, 0}, {"s", 0, 2},       {"se", 0, 1},
      {"Sw", 0, 3},    {"N", 0, 0},     {"lowest", 0, 0}, {"S ", 0, 0},
  };
  // Cloudiness maps LOW, MEDIUM and HIGH to 200, 150 and 80; wind maps S, SE and SW to 2, 1 and 3;
  // anything else gives 0, including "S " with its trailing space, so the whole text must match.
  for (const auto& c : cases) {
    EXPECT_EQ(CloudinessFromText(c.text), c.cloudiness) << c.text;
    EXPECT_EQ(WindModeFromText(c.text), c.windMode) << c.text;
  }
}

TEST_F(SettingsMappingTest, EmptyStoreGivesDefaultsAndKeepsFrameCounter) {
  params.frameCounter = 17;
  // Loading leaves frameCounter alone and writes no path key into the store.
  LoadSaverParams(store, params);
  // Defaults: texture 128, random cloudiness and wind, both speeds 50.
  EXPECT_EQ(Loaded(params), (std::vector<std::int32_t>{128, 0, 0, 50, 50}));
  EXPECT_EQ(params.frameCounter, 17);
  EXPECT_EQ(store.GetProfileString(kConfigSection, kKeyPath, ""), "");
}

TEST_F(SettingsMappingTest, TextureSizeTextAndUnsupportedEdges) {
  const struct {
    const char* text;
    std::int32_t size;
  } cases[] = {
      {" 256", 256}, {"256px", 256}, {"512", 512}, {"1024", 1024}, {"32", 32}, {"64", 64},
      {"abc", 128},  {"0", 128},     {"-128", 128}, {"16", 128},   {"300", 128}, {"100000", 128},
      {"2048", 128},
  };
  // Texture text is read as a leading decimal; the sizes accepted here are 32 to 1024 and powers
  // of two, and anything else, such as 16, 300 or 2048, falls back to 128.
  for (const auto& c : cases) {
    store.WriteProfileString(kConfigSection, kKeyTextureSize, c.text);
    LoadSaverParams(store, params);
    EXPECT_EQ(params.textureSize, c.size) << c.text;
  }
}

TEST_F(SettingsMappingTest, ChangeSpeedIsBoundedMoveSpeedIsTakenAsStored) {
  store.WriteProfileInt(kConfigSection, kKeyChangeSpeed, 150);
  store.WriteProfileInt(kConfigSection, kKeyMoveSpeed, -5);
  LoadSaverParams(store, params);
  // Change speed is clamped to 0..100, while a negative move speed is kept as stored.
  EXPECT_EQ(params.changeSpeed, 100);
  EXPECT_EQ(params.moveSpeed, -5);
  store.WriteProfileInt(kConfigSection, kKeyChangeSpeed, -3);
  LoadSaverParams(store, params);
  EXPECT_EQ(params.changeSpeed, 0);
}

TEST_F(SettingsMappingTest, SavingWritesTheTextsAsShownAndReadsBack) {
  // The fields are cloudiness, direction, texture text, change speed and move speed.
  SaveDialogSettings(store, {"HIGH", "SE", "512", 70, 30});
  EXPECT_EQ(store.GetProfileString(kConfigSection, kKeyCloudiness, ""), "HIGH");
  EXPECT_EQ(store.GetProfileString(kConfigSection, kKeyDirection, ""), "SE");
  LoadSaverParams(store, params);
  // HIGH reads back as 80 and SE as wind mode 1.
  EXPECT_EQ(Loaded(params), (std::vector<std::int32_t>{512, 80, 1, 70, 30}));
  // Saving writes no path key.
  EXPECT_EQ(store.Values().count({kConfigSection, kKeyPath}), 0u);
}

// The order of the writes is part of the contract: a store that records it.
class OrderRecordingStore : public MemorySettingsStore {
 public:
  std::vector<std::string> keys;
  bool WriteProfileString(const std::string& s, const std::string& k, const std::string& v) override {
    // Each write records its key before forwarding, so the recorded list keeps the call order.
    keys.push_back(k);
    return MemorySettingsStore::WriteProfileString(s, k, v);
  }
  bool WriteProfileInt(const std::string& s, const std::string& k, std::int32_t v) override {
    keys.push_back(k);
    return MemorySettingsStore::WriteProfileInt(s, k, v);
  }
  std::optional<std::string> Flush() override {
    keys.push_back("(flush)");
    return MemorySettingsStore::Flush();
  }
};

// One flush after the five writes: a file store rewrites its whole file once, not five times.
TEST_F(SettingsMappingTest, SavingOrderThenOneFlush) {
  OrderRecordingStore recording;
  // A successful save returns no failure text, passing on the flush's result.
  EXPECT_EQ(SaveDialogSettings(recording, {"low", "S", "128", 1, 2}), std::nullopt);
  EXPECT_EQ(recording.keys, (std::vector<std::string>{"cloudness", "direction", "texture size", "changespeed",
                                                      "movespeed", "(flush)"}));
}

}  // namespace
}  // namespace halvarn
