// halvarn-render: draws the scene off screen for a number of frames and writes chosen frames as PNG.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/graphics_choice.h"
#include "app/qt_start.h"
#include "app/start_up.h"
#include "base/exit_skips_destructors.h"
#include "base/regular_file.h"
#include "base/user_messages.h"
#include "render/back_buffer_capture.h"
#include "render/fixed_size_window.h"
#include "render/frame.h"
#include "app/headless/display_watch.h"
#include "app/headless/render_options.h"
#include "render/running_saver.h"
#include "settings/qsettings_store.h"

namespace halvarn {
namespace {

// Messages go to standard error. A request to end the process is not followed: it comes with
// a failed scene set-up, after which the renderer ends with a failure status of its own.
class ConsoleMessages : public UserMessages {
 public:
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "halvarn-render: %s\n", text.c_str()); }
  void EndProcess(int) override {}
};

bool SaveFrame(Device& device, const std::string& outDir, std::int32_t frame) {
  CapturedImage captured;
  if (Failed(CaptureBackBuffer(device, captured)) || captured.desc.format != PixelFormat::X8R8G8B8) {
    return false;
  }
  // X8R8G8B8 bytes B, G, R, X are a little-endian 0xffRRGGBB word with the filler ignored.
  const QImage image(captured.bytes.data(), static_cast<int>(captured.desc.width),
                     static_cast<int>(captured.desc.height), static_cast<qsizetype>(captured.desc.width) * 4,
                     QImage::Format_RGB32);
  const QString path = QDir(QString::fromStdString(outDir)).filePath(QString::asprintf("frame-%05d.png", frame));
  if (!image.save(path, "PNG")) return false;
  std::printf("%s\n", path.toLocal8Bit().constData());
  return true;
}

int Render(const RenderOptions& options) {
  // A settings file asked for by name must be there to be read: rendering the defaults
  // instead would pass for what was asked.
  if (!options.settingsPath.empty()) {
    const FileKind kind = ProbeFile(options.settingsPath);
    if (kind != FileKind::Regular) {
      std::fprintf(stderr, "halvarn-render: cannot read the settings file %s: %s\n", options.settingsPath.c_str(),
                   WhyNotRegular(kind).c_str());
      return 1;
    }
  }
  std::unique_ptr<QSettingsStore> settings = options.settingsPath.empty()
                                                 ? std::make_unique<QSettingsStore>()
                                                 : std::make_unique<QSettingsStore>(QString::fromStdString(options.settingsPath));
  RunningSaver saver(*settings);
  ResolveDataDir(*settings, saver.params);
  InstallGraphicsSystem();

  if (!QDir().mkpath(QString::fromStdString(options.outDir))) {
    std::fprintf(stderr, "halvarn-render: cannot make the directory %s\n", options.outDir.c_str());
    return 1;
  }
  std::FILE* csv = nullptr;
  if (!options.csvPath.empty()) {
    csv = std::fopen(options.csvPath.c_str(), "w");
    if (!csv) {
      std::fprintf(stderr, "halvarn-render: cannot write %s\n", options.csvPath.c_str());
      return 1;
    }
    std::fprintf(csv, "frame,presented,glare_alpha,frame_ms\n");
  }

  int status = 0;
  DisplayWatch display;
  // Nowhere on screen: the device draws into its own back buffer of this size.
  FixedSizeWindow window({options.width, options.height});
  if (!InitScene(window, saver)) {
    std::fprintf(stderr,
                 "halvarn-render: the scene could not be set up (pictures looked for in %s; OpenGL needs an X "
                 "display, e.g. xvfb-run)\n",
                 saver.params.dataDir.c_str());
    status = 1;
  }
  for (std::int32_t frame = 1; status == 0 && frame <= options.frames; ++frame) {
    if (display.Lost()) {
      std::fprintf(stderr, "halvarn-render: the connection to the X display \"%s\" broke\n",
                   qgetenv("DISPLAY").constData());
      // Ends by _exit (ExitSkipsDestructors): releasing the scene would ask the server that
      // is gone, and Xlib would end the process with lines of its own.
      std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    const bool presented = RenderFrame(saver);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (csv) {
      const std::int32_t glareAlpha = CurrentGlareAlpha(*saver.scene.glareQuad).value_or(-1);
      std::fprintf(csv, "%d,%d,%d,%.3f\n", frame, presented ? 1 : 0, glareAlpha, took.count());
    }
    if (options.save.count(frame) && !SaveFrame(*saver.scene.device, options.outDir, frame)) {
      std::fprintf(stderr, "halvarn-render: frame %d could not be written to %s\n", frame, options.outDir.c_str());
      status = 1;
    }
  }
  if (csv && std::fclose(csv) != 0) status = 1;
  ReleaseScene(saver.scene);
  return status;
}

}  // namespace
}  // namespace halvarn

int main(int argc, char** argv) {
  // No window is ever shown; the offscreen platform still reaches OpenGL through an X display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const halvarn::ExitSkipsDestructors exitSkipsDestructors;
  const halvarn::ParsedRenderOptions parsed = halvarn::ParseRenderOptions(QGuiApplication::arguments());
  if (!parsed.options) {
    std::fprintf(parsed.exitCode == 0 ? stdout : stderr, "%s", parsed.message.c_str());
    return parsed.exitCode;
  }
  halvarn::EndIfScreenUndrawable("halvarn-render");
  halvarn::ConsoleMessages messages;
  halvarn::SetUserMessages(&messages);
  const int status = halvarn::Render(*parsed.options);
  halvarn::SetUserMessages(nullptr);
  return status;
}
