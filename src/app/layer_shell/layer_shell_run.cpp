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
#include "render/running_saver.h"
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

void InstallSoftDevice(LayerShellViews& views, bool showFps) {
  SetGraphicsSystemFactory([&views, showFps]() -> std::unique_ptr<GraphicsSystem> {
    const Size size = views.PrimarySize();
    auto system = std::make_unique<SoftGraphicsSystem>(
        DisplayMode{static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height), 0,
                    PixelFormat::X8R8G8B8});
    return showFps ? WithFpsOverlay(std::move(system)) : std::move(system);
  });
}

// One frame a period on the views until ended() says so (0), or 1 when the connection breaks
// or the scene cannot be set up (the reason said).
int DrawScene(LayerShellClient& client, LayerShellViews& views, std::chrono::microseconds period,
              const std::function<bool()>& ended) {
  std::string whyNot;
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
    // While the compositor still holds both of the primary surface's buffers (a loaded
    // compositor late with the last commit), a frame drawn now could not be shown: it is drawn
    // as soon as a buffer comes back, looked for every kReleaseWait.
    if (views.PrimaryBuffersHeld()) {
      nextFrame = std::chrono::steady_clock::now() + kReleaseWait;
      continue;
    }
    if (!views.DrawFrame()) return 1;  // the set-up has said why
  }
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
  LayerShellViews views(*client, wallpaper, options.output, saver);
  if (options.output && !views.HasSurfaces()) {
    ShowUserMessage("no output named \"" + *options.output + "\" yet: the wallpaper waits for it");
  }
  InstallSoftDevice(views, options.showFps);
  return DrawScene(*client, views, std::chrono::microseconds(options.delayUs), [] { return false; });
}

int RunSaverOnLayerShell(std::unique_ptr<LayerShellClient> client, RunningSaver& saver) {
  SetUserMessages(nullptr);
  const LayerRole overlay{ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE,
                          "halvarn-saver", /*takesPointer=*/true};
  LayerShellViews views(*client, overlay, std::nullopt, saver);
  SeatInput input(*client);
  InstallSoftDevice(views, /*showFps=*/false);
  return DrawScene(*client, views, std::chrono::milliseconds(kDefaultFramePeriodMs),
                   [&input] { return input.SawLife(); });
}

}  // namespace halvarn
