// Timing wrappers of the graphics interfaces: each call timed, each object unwrapped on its way back in.
#include "timed_graphics.h"

#include <time.h>

#include <utility>

namespace halvarn {

namespace {
// Adds the wall time and the calling thread's processor time that pass between its construction
// and its destruction to the shared clock. The destructor runs after the wrapped call has produced
// its result, on every way out of the scope, so each timed call counts once: a call that takes 3
// ms on the wall clock, of which 1 ms is on the processor, adds 3 ms to spent and 1 ms to
// threadCpu.
class Timer {
 public:
  // The members start in their declared order, so the wall clock is read before the thread's
  // processor clock and both are read before the timed call begins.
  explicit Timer(GraphicsClock& clock)
      : clock_(clock), start_(std::chrono::steady_clock::now()), cpuStart_(ThreadCpuTime()) {}
  ~Timer() {
    clock_.spent += std::chrono::steady_clock::now() - start_;
    clock_.threadCpu += ThreadCpuTime() - cpuStart_;
  }
  // Copying is deleted because a copy would add the same span to the clock a second time.
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

 private:
  // A reference, so the clock must outlive the timer; each wrapper keeps it alive through its
  // shared pointer.
  GraphicsClock& clock_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::nanoseconds cpuStart_;
};

// Holds the wrapped object and the clock.
template <typename Interface>
class Wrapper : public Interface {
 public:
  // Every wrapper made from one graphics system shares one clock, so surfaces, textures, buffers
  // and the device all add to the same totals.
  Wrapper(std::shared_ptr<Interface> inner, std::shared_ptr<GraphicsClock> clock)
      : inner_(std::move(inner)), clock_(std::move(clock)) {}
  // Every object the scene hands back to the device was made by a wrapper of the same kind.
  static Interface* Unwrap(Interface* wrapped) {
    // Null stays null; otherwise the object passed on is the inner one the real device made, which
    // is what that device is given.
    return wrapped ? static_cast<Wrapper*>(wrapped)->inner_.get() : nullptr;
  }

 protected:
  // Only the inner call is inside the timer; building the lambda and anything done after it
  // returns are not counted.
  template <typename Call>
  HRESULT Time(Call&& call) {
    Timer timer(*clock_);
    return call(*inner_);
  }
  // A null result is passed out as null beside whatever HRESULT the inner call gave; a new wrapper
  // takes the same clock as this one.
  template <typename Wrapped, typename Inner>
  std::shared_ptr<Wrapped> Wrap(std::shared_ptr<Inner> made) const {
    return made ? std::make_shared<Wrapped>(std::move(made), clock_) : nullptr;
  }
  GraphicsClock& Clock() const { return *clock_; }

 private:
  // Owning the inner object keeps it alive for as long as any holder of the wrapper exists.
  std::shared_ptr<Interface> inner_;
  std::shared_ptr<GraphicsClock> clock_;
};

class TimedSurface final : public Wrapper<Surface> {
 public:
  using Wrapper::Wrapper;
  HRESULT GetDesc(SurfaceDesc& desc) override {
    return Time([&](Surface& s) { return s.GetDesc(desc); });
  }
  HRESULT LockRect(LockedRect& locked, const Rect* rect, std::uint32_t flags) override {
    return Time([&](Surface& s) { return s.LockRect(locked, rect, flags); });
  }
  HRESULT UnlockRect() override {
    return Time([&](Surface& s) { return s.UnlockRect(); });
  }
};

class TimedTexture final : public Wrapper<Texture> {
 public:
  using Wrapper::Wrapper;
  // The inner call returns a count rather than an HRESULT, so the lambda stores the count and
  // returns S_OK only to fit the shape Time expects; that S_OK is discarded.
  std::uint32_t GetLevelCount() override {
    std::uint32_t count = 0;
    Time([&](Texture& t) {
      count = t.GetLevelCount();
      return S_OK;
    });
    return count;
  }
  HRESULT GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) override {
    return Time([&](Texture& t) { return t.GetLevelDesc(level, desc); });
  }
  HRESULT LockRect(std::uint32_t level, LockedRect& locked, const Rect* rect, std::uint32_t flags) override {
    return Time([&](Texture& t) { return t.LockRect(level, locked, rect, flags); });
  }
  HRESULT UnlockRect(std::uint32_t level) override {
    return Time([&](Texture& t) { return t.UnlockRect(level); });
  }
};

// One template serves vertex and index buffers alike, since both have the same Lock and Unlock;
// this-> is needed because Time lives in a dependent base class.
template <typename Interface>
class TimedBuffer final : public Wrapper<Interface> {
 public:
  using Wrapper<Interface>::Wrapper;
  HRESULT Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data, std::uint32_t flags) override {
    return this->Time([&](Interface& b) { return b.Lock(offset, size, data, flags); });
  }
  HRESULT Unlock() override {
    return this->Time([&](Interface& b) { return b.Unlock(); });
  }
};

class TimedDevice final : public Wrapper<Device> {
 public:
  using Wrapper::Wrapper;

  HRESULT TestCooperativeLevel() override {
    return Time([&](Device& d) { return d.TestCooperativeLevel(); });
  }
  HRESULT BeginScene() override {
    return Time([&](Device& d) { return d.BeginScene(); });
  }
  HRESULT EndScene() override {
    return Time([&](Device& d) { return d.EndScene(); });
  }
  HRESULT Present() override {
    return Time([&](Device& d) { return d.Present(); });
  }
  // The wrapper is made after the timer has stopped, so making it is not counted as graphics time;
  // the inner HRESULT is returned unchanged.
  HRESULT GetRenderTarget(std::shared_ptr<Surface>& target) override {
    std::shared_ptr<Surface> made;
    const HRESULT result = Time([&](Device& d) { return d.GetRenderTarget(made); });
    target = Wrap<TimedSurface>(made);
    return result;
  }
  HRESULT CreateImageSurface(std::uint32_t width, std::uint32_t height, PixelFormat format,
                             std::shared_ptr<Surface>& surface) override {
    std::shared_ptr<Surface> made;
    const HRESULT result = Time([&](Device& d) { return d.CreateImageSurface(width, height, format, made); });
    surface = Wrap<TimedSurface>(made);
    return result;
  }
  HRESULT CopyRects(Surface* source, const Rect* sourceRects, std::uint32_t count, Surface* destination,
                    const Point* destinationPoints) override {
    // Both surfaces are unwrapped inside the timed call, so the inner device only ever sees its
    // own surfaces.
    return Time([&](Device& d) {
      return d.CopyRects(TimedSurface::Unwrap(source), sourceRects, count, TimedSurface::Unwrap(destination),
                         destinationPoints);
    });
  }
  HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                        PixelFormat format, Pool pool, std::shared_ptr<Texture>& texture) override {
    std::shared_ptr<Texture> made;
    const HRESULT result =
        Time([&](Device& d) { return d.CreateTexture(width, height, levels, usage, format, pool, made); });
    texture = Wrap<TimedTexture>(made);
    return result;
  }
  HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, Pool pool,
                             std::shared_ptr<VertexBuffer>& buffer) override {
    std::shared_ptr<VertexBuffer> made;
    const HRESULT result = Time([&](Device& d) { return d.CreateVertexBuffer(length, usage, fvf, pool, made); });
    buffer = Wrap<TimedBuffer<VertexBuffer>>(made);
    return result;
  }
  HRESULT CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, Pool pool,
                            std::shared_ptr<IndexBuffer>& buffer) override {
    std::shared_ptr<IndexBuffer> made;
    const HRESULT result = Time([&](Device& d) { return d.CreateIndexBuffer(length, usage, pool, made); });
    buffer = Wrap<TimedBuffer<IndexBuffer>>(made);
    return result;
  }
  HRESULT SetRenderState(RenderState state, std::uint32_t value) override {
    return Time([&](Device& d) { return d.SetRenderState(state, value); });
  }
  HRESULT SetTextureStageState(std::uint32_t stage, TextureStageState type, std::uint32_t value) override {
    return Time([&](Device& d) { return d.SetTextureStageState(stage, type, value); });
  }
  HRESULT SetTransform(TransformType type, const Matrix& matrix) override {
    return Time([&](Device& d) { return d.SetTransform(type, matrix); });
  }
  HRESULT SetTexture(std::uint32_t stage, Texture* texture) override {
    // Textures reach the device wrapped and must be unwrapped before the inner device can use
    // them.
    return Time([&](Device& d) { return d.SetTexture(stage, TimedTexture::Unwrap(texture)); });
  }
  HRESULT SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) override {
    return Time([&](Device& d) { return d.SetStreamSource(stream, TimedBuffer<VertexBuffer>::Unwrap(buffer), stride); });
  }
  HRESULT SetIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) override {
    return Time([&](Device& d) { return d.SetIndices(TimedBuffer<IndexBuffer>::Unwrap(buffer), baseVertexIndex); });
  }
  HRESULT SetVertexShader(std::uint32_t fvf) override {
    return Time([&](Device& d) { return d.SetVertexShader(fvf); });
  }
  HRESULT DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) override {
    return Time([&](Device& d) { return d.DrawPrimitive(type, startVertex, primitiveCount); });
  }
  HRESULT DrawIndexedPrimitive(PrimitiveType type, std::uint32_t minIndex, std::uint32_t vertexCount,
                               std::uint32_t startIndex, std::uint32_t primitiveCount) override {
    return Time([&](Device& d) {
      return d.DrawIndexedPrimitive(type, minIndex, vertexCount, startIndex, primitiveCount);
    });
  }
};

// The system is owned alone rather than shared, and it is never handed back to a device, so it
// does not derive from Wrapper and has no Unwrap.
class TimedGraphicsSystem final : public GraphicsSystem {
 public:
  TimedGraphicsSystem(std::unique_ptr<GraphicsSystem> inner, std::shared_ptr<GraphicsClock> clock)
      : inner_(std::move(inner)), clock_(std::move(clock)) {}
  HRESULT GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode& mode) override {
    Timer timer(*clock_);
    return inner_->GetAdapterDisplayMode(adapter, mode);
  }
  HRESULT CreateDevice(std::uint32_t adapter, RenderWindow* focusWindow, const PresentParameters& parameters,
                       std::shared_ptr<Device>& device) override {
    std::shared_ptr<Device> made;
    HRESULT result;
    {
      Timer timer(*clock_);
      result = inner_->CreateDevice(adapter, focusWindow, parameters, made);
    }
    device = made ? std::make_shared<TimedDevice>(std::move(made), clock_) : nullptr;
    return result;
  }

 private:
  std::unique_ptr<GraphicsSystem> inner_;
  std::shared_ptr<GraphicsClock> clock_;
};
}  // namespace

// Processor time the calling thread has used, in nanoseconds: seconds 2 and nanoseconds 500000000
// give 2500000000. The return value of clock_gettime is not checked, so on failure the zeroed
// timespec gives 0.
std::chrono::nanoseconds ThreadCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The same for the whole process, every thread included, which is what the software device's
// frames are measured against.
std::chrono::nanoseconds ProcessCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::unique_ptr<GraphicsSystem> MakeTimedGraphicsSystem(std::unique_ptr<GraphicsSystem> inner,
                                                        std::shared_ptr<GraphicsClock> clock) {
  // An empty inner system gives an empty result, so a factory that could make no system still
  // yields nothing rather than a wrapper around nothing.
  if (!inner) return nullptr;
  return std::make_unique<TimedGraphicsSystem>(std::move(inner), std::move(clock));
}

}  // namespace halvarn
