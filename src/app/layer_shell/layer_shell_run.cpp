// The scene's runs on layer-shell surfaces: settings, the software device on the views, and the frame loop.
#include "app/layer_shell/layer_shell_run.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/qt_start.h"
#include "app/start_up.h"
#include "app/xscreensaver/fps_overlay.h"
#include "base/user_messages.h"
#include "cloud/shared_random.h"
#include "render/frame.h"
#include "render/running_saver.h"
#include "render/scene_resources.h"
#include "render/soft/soft_graphics_system.h"
#include "settings/overriding_settings_store.h"
#include "settings/qsettings_store.h"
#include "view/layer_shell/layer_shell_client.h"
#include "view/layer_shell/layer_shell_views.h"
#include "view/layer_shell/seat_input.h"
#include "view/layer_shell/wlr_layer_shell_client.h"
#include "view/saver_wnd.h"

namespace halvarn {

namespace {

// How soon a frame that waits for the compositor to release a buffer looks again: short
// beside a frame period (30 ms by default), long enough not to spin.
constexpr std::chrono::milliseconds kReleaseWait{4};

bool SameSize(Size a, Size b) { return a.width == b.width && a.height == b.height; }

void InstallSoftDevice(LayerShellViews& views, bool showFps) {
  SetGraphicsSystemFactory([&views, showFps]() -> std::unique_ptr<GraphicsSystem> {
    const Size size = views.ClientSize();
    auto system = std::make_unique<SoftGraphicsSystem>(
        DisplayMode{static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height), 0,
                    PixelFormat::X8R8G8B8});
    return showFps ? WithFpsOverlay(std::move(system)) : std::move(system);
  });
}

// One frame a period on the views until ended() says so (0), or 1 when the connection breaks
// or the scene cannot be set up (the reason said).
int DrawScene(LayerShellClient& client, LayerShellViews& views, RunningSaver& saver, std::chrono::microseconds period,
              const std::function<bool()>& ended) {
  std::string whyNot;
  Size sceneSize;  // the size the scene was set up at; empty while there is none
  auto nextFrame = std::chrono::steady_clock::now();
  while (!ended()) {
    if (!client.DispatchUntil(nextFrame, whyNot)) {
      ShowUserMessage(whyNot);
      return 1;
    }
    if (ended()) break;
    nextFrame += period;
    // A late frame starts the next period from now instead of a burst of frames to catch up.
    nextFrame = std::max(nextFrame, std::chrono::steady_clock::now());
    views.DropClosed();
    const Size primary = views.ClientSize();
    if (!SameSize(primary, sceneSize)) {
      // A new primary size (the first output configured, or the primary gone or resized):
      // the scene is set up again at that size; the cloud field carries on.
      if (sceneSize.width > 0) ReleaseScene(saver.scene);
      sceneSize = {};
      if (primary.width > 0 && !InitScene(views, saver)) return 1;  // the set-up has said why
      sceneSize = primary;
    }
    // No output to draw on (none configured yet, or all gone): wait for one. While the
    // compositor still holds both of the primary surface's buffers (a loaded compositor late
    // with the last commit), a frame drawn now could not be shown: it is drawn as soon as a
    // buffer comes back, looked for every kReleaseWait.
    if (sceneSize.width > 0) {
      if (views.PrimaryHasFreeBuffer()) {
        RenderFrame(saver);
      } else {
        nextFrame = std::chrono::steady_clock::now() + kReleaseWait;
      }
    }
  }
  ReleaseScene(saver.scene);
  return 0;
}

}  // namespace

int RunWallpaper(const HostOptions& options) {
  std::string whyNot;
  std::unique_ptr<LayerShellClient> client = LayerShellClient::Connect(whyNot);
  if (!client) {
    ShowUserMessage(whyNot);
    return 1;
  }
  // The frame rate overlay draws its figures with Qt's fonts, which need an application
  // object; nothing else here does (no Qt window: the surfaces are the client's own).
  QtArguments qtArguments("halvarn");
  std::unique_ptr<QGuiApplication> fonts;
  if (options.showFps) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    fonts = std::make_unique<QGuiApplication>(qtArguments.Argc(), qtArguments.Argv());
  }

  QSettingsStore storedSettings;
  OverridingSettingsStore settings(storedSettings);
  OverrideStoredSettings(options, settings);
  RunningSaver saver(settings);
  ResolveDataDir(settings, saver.params);
  if (options.randomStart) saver.random = RandomSequence(SeedFromClockAndProcess());

  const LayerRole wallpaper{ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE,
                            "halvarn-wallpaper", /*takesPointer=*/false};
  LayerShellViews views(*client, wallpaper, options.output);
  if (options.output && !views.HasSurfaces()) {
    ShowUserMessage("no output named \"" + *options.output + "\" yet: the wallpaper waits for it");
  }
  InstallSoftDevice(views, options.showFps);
  return DrawScene(*client, views, saver, std::chrono::microseconds(options.delayUs), [] { return false; });
}

int RunSaverOnLayerShell(std::unique_ptr<LayerShellClient> client, RunningSaver& saver) {
  SetUserMessages(nullptr);
  const LayerRole overlay{ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE,
                          "halvarn-saver", /*takesPointer=*/true};
  LayerShellViews views(*client, overlay, std::nullopt);
  SeatInput input(*client);
  InstallSoftDevice(views, /*showFps=*/false);
  return DrawScene(*client, views, saver, std::chrono::milliseconds(kDefaultFramePeriodMs),
                   [&input] { return input.SawLife(); });
}

}  // namespace halvarn
