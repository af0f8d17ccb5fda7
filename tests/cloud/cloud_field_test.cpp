// Cloud field construction and generation: edges, random draws, golden fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cloud/cloud_field.h"
#include "cloud_test_support.h"

namespace halvarn {
namespace {

using CloudFieldTest = CloudTest;

// The next few values of the sequence, for telling where in it a run has got to.
std::vector<std::int32_t> NextDraws(RandomSequence& random) {
  std::vector<std::int32_t> draws(4);
  for (auto& draw : draws) draw = random.Next();
  return draws;
}

TEST_F(CloudFieldTest, EachFieldDrawsOncePerPerturbedCell) {
  const struct {
    std::int32_t edge;
    std::int64_t drawsPerField;
  } cases[] = {{32, 320}, {64, 1344}, {128, 5440}, {256, 21824}, {512, 87360}, {1024, 349504}};
  for (const auto& c : cases) {
    RandomSequence reference;
    for (std::int64_t i = 0; i < 2 * c.drawsPerField; ++i) reference.Next();
    const std::vector<std::int32_t> afterTwoFields = NextDraws(reference);

    saver.random = RandomSequence();
    const CCloudField field = Field(c.edge, PackA8R8G8B8);
    EXPECT_EQ(NextDraws(saver.random), afterTwoFields) << "edge " << c.edge;
    EXPECT_EQ(field.DrawsPerField(), static_cast<std::uint64_t>(c.drawsPerField)) << "edge " << c.edge;
  }
}

TEST_F(CloudFieldTest, GoldenFieldsAtEveryEdge) {
  // Pins the whole generator (noise schedule, smoothing, upsampling, normalising) bit for bit.
  // The darkest cell is 0 where the scan's min caught the smallest raw value and above 0 where
  // every raw value exceeded 255.
  const struct {
    std::int32_t edge;
    std::uint32_t fromCrc;
    std::uint32_t toCrc;
    std::int16_t lowest;
  } cases[] = {
      {32, 3578004647u, 3221408561u, 0},  {64, 425098676u, 1397218249u, 0},
      {128, 4188336762u, 3451308958u, 0}, {256, 476252429u, 2954976057u, 13},
      {512, 2909364167u, 2233929195u, 38}, {1024, 835539571u, 2254355195u, 49},
  };
  for (const auto& c : cases) {
    saver.random = RandomSequence();
    const CCloudField field = Field(c.edge, PackA8R8G8B8);
    ASSERT_EQ(field.width, c.edge);
    ASSERT_EQ(field.height, c.edge);
    EXPECT_EQ(FieldCrc(field.fromField, c.edge), c.fromCrc) << "edge " << c.edge;
    EXPECT_EQ(FieldCrc(field.toField, c.edge), c.toCrc) << "edge " << c.edge;
    const auto [low, high] = std::minmax_element(field.fromField, field.fromField + c.edge * c.edge);
    EXPECT_EQ(*high, 255) << "edge " << c.edge;
    EXPECT_EQ(*low, c.lowest) << "edge " << c.edge;
  }
}

TEST_F(CloudFieldTest, UnsupportedEdgesFallBackTo128) {
  const CCloudField reference = Field(128, PackA8R8G8B8);
  const std::uint32_t referenceCrc = FieldCrc(reference.fromField, 128);
  for (std::int32_t edge : {0, -1, -128, 16, 100, 300, 2048, 100000}) {
    saver.random = RandomSequence();
    const CCloudField field = Field(edge, PackA8R8G8B8);
    EXPECT_EQ(field.width, 128) << "edge " << edge;
    EXPECT_EQ(field.height, 128) << "edge " << edge;
    EXPECT_EQ(FieldCrc(field.fromField, 128), referenceCrc) << "edge " << edge;
  }
}

TEST_F(CloudFieldTest, StartsWithThresholdsFromCloudiness) {
  const struct {
    std::int32_t cloudiness;
    double threshold;
    double targetThreshold;
  } cases[] = {{0, 100.0, 200.0}, {200, 200.0, 200.0}, {150, 150.0, 150.0}, {80, 80.0, 80.0}};
  for (const auto& c : cases) {
    saver.params.cloudiness = c.cloudiness;
    const CCloudField field = Field(32, PackA8L8);
    EXPECT_EQ(field.threshold, c.threshold) << c.cloudiness;
    EXPECT_EQ(field.targetThreshold, c.targetThreshold) << c.cloudiness;
    EXPECT_EQ(field.fadePos, 0);
    EXPECT_EQ(field.fadeStep, 1);
    EXPECT_EQ(field.packer, PackA8L8);
  }
}

TEST_F(CloudFieldTest, RegenerationIgnoresWhatTheBufferHeld) {
  // A fresh sequence regenerated into a buffer full of old values gives the first field again:
  // the coarsest level starts from zero and every other cell is written before it is read.
  CCloudField field = Field(256, PackA8R8G8B8);
  const std::uint32_t firstField = FieldCrc(field.fromField, 256);
  std::fill_n(field.toField, 257 * 256, std::int16_t{12345});
  std::fill_n(field.workField, 257 * 256, std::int16_t{-777});
  saver.random = RandomSequence();
  field.GenerateField(field.toField);
  EXPECT_EQ(FieldCrc(field.toField, 256), firstField);
}

}  // namespace
}  // namespace halvarn
