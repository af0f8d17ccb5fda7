// The --fps figures read over white cloud as over dark sky: white letters, each ringed by a dark outline.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "app/xscreensaver/fps_figures.h"

namespace halvarn {
namespace {

// The image's pixel laid over a ground of that grey (0..255): its grey as seen.
int SeenOver(const QImage& image, int x, int y, int ground) {
  const QColor colour = image.pixelColor(x, y);
  const double alpha = colour.alphaF();
  return static_cast<int>(alpha * qGray(colour.rgb()) + (1 - alpha) * ground + 0.5);
}

TEST(FpsFigures, LettersAreRingedByADarkOutlineAndStayInsideTheImage) {
  for (const int viewHeight : {180, 480, 1080}) {
    for (const char* text : {"FPS: \u2026", "FPS:  33.3\nLoad: 8888.8%"}) {
      SCOPED_TRACE(testing::Message() << viewHeight << " pixels high, " << text);
      const QFont font = FpsFont(viewHeight);
      const QImage image = RenderFpsFigures(QString::fromUtf8(text), font, FpsFiguresSize(font));
      int letterPixels = 0, darkOverWhite = 0, openEdges = 0, onTheBorder = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          const bool border = x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
          if (border && image.pixelColor(x, y).alpha() != 0) ++onTheBorder;
          darkOverWhite += SeenOver(image, x, y, 255) < 64;
          if (border || SeenOver(image, x, y, 0) < 192) continue;
          ++letterPixels;
          // A letter pixel beside a clear one would merge with white cloud there.
          for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            openEdges += image.pixelColor(x + dx, y + dy).alpha() < 160;
          }
        }
      }
      EXPECT_GT(letterPixels, 20);
      EXPECT_GT(darkOverWhite, letterPixels / 2);
      EXPECT_EQ(openEdges, 0);
      EXPECT_EQ(onTheBorder, 0) << "the figures are cut at the image's edge";
    }
  }
}

}  // namespace
}  // namespace halvarn

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");  // fonts and painting only: no window is shown
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
