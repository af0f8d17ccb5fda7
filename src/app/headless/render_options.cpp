// Parsing and checking the off-screen renderer's options.
#include "app/headless/render_options.h"

#include <QCommandLineParser>

namespace halvarn {

namespace {
constexpr std::int32_t kMaxEdge = 16384;  // pixels; beyond what OpenGL implementations give a framebuffer

// Trims surrounding spaces and reads base 10, so " 42 " with 1..500 gives 42 while "0", "4.5" or
// "" fail; value is left untouched on failure.
bool ParseCount(const QString& text, std::int32_t low, std::int32_t high, std::int32_t& value) {
  bool ok = false;
  const int parsed = text.trimmed().toInt(&ok);
  if (!ok || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}
}  // namespace

ParsedRenderOptions ParseRenderOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Draws the Halvarn scene off screen with the stored settings and writes chosen frames as PNG.");
  parser.addHelpOption();
  const QCommandLineOption size("size", "View size in pixels.", "WxH", "1280x720");
  const QCommandLineOption frames("frames", "Frames to draw.", "N", "500");
  const QCommandLineOption save("save", "Frames to write as PNG, counted from 1.", "N,N,...");
  const QCommandLineOption out("out", "Directory for the PNG files.", "DIR", ".");
  const QCommandLineOption csv("csv", "Writes each frame's glare opacity and drawing time.", "FILE");
  const QCommandLineOption settings("settings", "Reads the settings from this file instead of the user's.", "FILE");
  parser.addOptions({size, frames, save, out, csv, settings});

  // The message is the reason, a blank line, then the usage, with exit status 2.
  const auto fail = [&](const QString& what) {
    return ParsedRenderOptions{std::nullopt, (what + "\n\n" + parser.helpText()).toStdString(), 2};
  };
  if (!parser.parse(arguments)) return fail(parser.errorText());
  // Checked only after a successful parse, so --help beside an unknown option reports the error
  // instead.
  if (parser.isSet("help")) return ParsedRenderOptions{std::nullopt, parser.helpText().toStdString(), 0};
  if (!parser.positionalArguments().isEmpty()) return fail("Unexpected argument: " + parser.positionalArguments()[0]);

  RenderOptions options;
  // The split is case-sensitive: "1280X720" stays one piece and "1280x720x3" gives three, and both
  // are rejected.
  const QStringList edges = parser.value(size).split('x');
  if (edges.size() != 2 || !ParseCount(edges[0], 1, kMaxEdge, options.width) ||
      !ParseCount(edges[1], 1, kMaxEdge, options.height)) {
    return fail("--size wants two whole numbers from 1 to " + QString::number(kMaxEdge) + " as WxH: " +
                parser.value(size));
  }
  // Parsed before --save, whose frame numbers are bounded by this count.
  if (!ParseCount(parser.value(frames), 1, INT32_MAX, options.frames)) {
    return fail("--frames wants a whole number of at least 1: " + parser.value(frames));
  }
  if (parser.isSet(save)) {
    // A trailing or doubled comma yields an empty item, which fails and rejects the whole command
    // line; repeated numbers collapse in the set.
    for (const QString& item : parser.value(save).split(',')) {
      std::int32_t frame = 0;
      if (!ParseCount(item, 1, options.frames, frame)) {
        return fail("--save wants frame numbers from 1 to " + QString::number(options.frames) + ": " + item);
      }
      options.save.insert(frame);
    }
  }
  options.outDir = parser.value(out).toStdString();
  // Both are empty when the option is not given.
  options.csvPath = parser.value(csv).toStdString();
  options.settingsPath = parser.value(settings).toStdString();
  return ParsedRenderOptions{options, {}, 0};
}

}  // namespace halvarn
