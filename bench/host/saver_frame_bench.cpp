// The saver on the real driver, under a private X server at 1280x1024:
// - start-up to first frame (window, context, extension registry, the seven
//   loads, reductions, mipmap chains and uploads, one rendered frame), against
//   the seven LoadPng calls alone, measured in the same run;
// - the frame loop's step (clear, AnimateCoin, DrawCoin, swap), against an
//   empty frame (clear and swap) on the same window.
// Both are wall-clock figures: llvmpipe renders on threads of its own.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "gl/gl_extensions.h"
#include "host/render_frame.h"
#include "host/saver_state.h"
#include "host/saver_window.h"
#include "image/image_loader.h"
#include "platform/gl.h"
#include "platform/path.h"
#include "platform/win32.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kDataFiles[7] = {
    "Velantrix" LUMORA_PATH_SEPARATOR "coinFront.png",
    "Velantrix" LUMORA_PATH_SEPARATOR "coinFrontDUDV.png",
    "Velantrix" LUMORA_PATH_SEPARATOR "coinBack.png",
    "Velantrix" LUMORA_PATH_SEPARATOR "coinBackDUDV.png",
    "Velantrix" LUMORA_PATH_SEPARATOR "coinSide.png",
    "Velantrix" LUMORA_PATH_SEPARATOR "coinSideDUDV.png",
    "Velantrix" LUMORA_PATH_SEPARATOR "spheremap.png",
};

// The build's data folder lies beside the executable of the saver.
bool EnterDataFolder() {
  static const bool entered = chdir(LUMORA_BUILD_DIR) == 0;
  return entered;
}

bool RegisterSaverClass() {
  static const bool registered = [] {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = SaverWndProc;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kSaverWindowClass;
    return RegisterClassA(&windowClass) != 0;
  }();
  return registered;
}

void DrainMessages() {
  MSG message = {};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// Creates the saver window as WinMain does (the scene start-up runs inside)
// and handles the size message that follows.
HWND OpenSaver() {
  saverState = SaverState{};
  glExtensions = GlExtensions{};
  const HWND window =
      CreateWindowExA(0, kSaverWindowClass, "Lumora", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                      GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
  DrainMessages();
  return window;
}

void CloseSaver(HWND window) {
  DestroyWindow(window);
  DrainMessages();
}

bool Ready(benchmark::State& state) {
  if (!EnterDataFolder() || !RegisterSaverClass()) {
    state.SkipWithError("no data folder or window class");
    return false;
  }
  return true;
}

double SecondsOfSevenLoads() {
  const Clock::time_point start = Clock::now();
  for (const char* file : kDataFiles) {
    uint8_t* pixels = nullptr;
    uint32_t width = 0, height = 0;
    int32_t channels = 0;
    LoadPng(file, &pixels, &width, &height, &channels);
    std::free(pixels);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Reference: the seven files decoded, nothing else.
void BM_ReferenceSevenLoadPngs(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(SecondsOfSevenLoads());
}
BENCHMARK(BM_ReferenceSevenLoadPngs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartUpToFirstFrame(benchmark::State& state) {
  if (!Ready(state)) return;
  double startUp = 0.0, loads = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const HWND window = OpenSaver();
    if (window == nullptr || !saverState.renderingEnabled) {
      state.SkipWithError("the saver did not start");
      break;
    }
    RenderFrame();
    glFinish();
    startUp += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    CloseSaver(window);
    // The reference, interleaved so that both see the same machine.
    loads += SecondsOfSevenLoads();
    state.ResumeTiming();
  }
  if (loads > 0.0) state.counters["xSevenLoadPngs"] = startUp / loads;
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One saver window for the frame benchmarks, opened on first use.
HWND FrameWindow() {
  static const HWND window = OpenSaver();
  return window;
}

void BM_SaverFrame(benchmark::State& state) {
  if (!Ready(state) || FrameWindow() == nullptr || !saverState.renderingEnabled) {
    state.SkipWithError("the saver did not start");
    return;
  }
  for (auto _ : state) {
    RenderFrame();
    DrainMessages();
  }
  glFinish();
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  state.counters["width"] = viewport[2];
  state.counters["height"] = viewport[3];
}
BENCHMARK(BM_SaverFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Reference: clear and swap on the same window, no coin.
void BM_ReferenceEmptyFrame(benchmark::State& state) {
  if (!Ready(state) || FrameWindow() == nullptr) {
    state.SkipWithError("no window");
    return;
  }
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SwapBuffers(saverState.hdc);
    DrainMessages();
  }
  glFinish();
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReferenceEmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
