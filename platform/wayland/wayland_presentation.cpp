// Presentation feedback of the saver's frames. Each feedback names its
// window by handle and is looked up again when its event comes, since the
// window may have gone or moved meanwhile.

#include "platform/wayland/wayland_presentation.h"

#include <algorithm>

#include "platform/wayland/wayland_state.h"
#include "presentation-time-client-protocol.h"

// The request that asks for a frame's feedback bears the name of the
// feedback's type, which the type is therefore named with `struct` here.

namespace {

// Feedback a compositor has not answered yet is not asked again past this
// many frames, so a compositor that never answers costs no more memory.
constexpr size_t kMostOutstanding = 8;

void ClockId(void*, wp_presentation*, uint32_t) {}

const wp_presentation_listener kPresentationListener = {.clock_id = ClockId};

// Forgets the feedback and returns the window still waiting for it, or
// null.
WaylandWindow* Settled(void* data, struct wp_presentation_feedback* feedback) {
  wp_presentation_feedback_destroy(feedback);
  WaylandWindow* window = WaylandFindWindow(static_cast<HWND>(data));
  if (window == nullptr) return nullptr;
  auto& waiting = window->feedbacks;
  const auto found = std::find(waiting.begin(), waiting.end(), feedback);
  if (found == waiting.end()) return nullptr;
  waiting.erase(found);
  return window;
}

void SyncOutput(void*, struct wp_presentation_feedback*, wl_output*) {}

void Presented(void* data, struct wp_presentation_feedback* feedback, uint32_t, uint32_t, uint32_t,
               uint32_t, uint32_t, uint32_t, uint32_t) {
  if (WaylandWindow* window = Settled(data, feedback)) window->pacer.FramePresented();
}

void Discarded(void* data, struct wp_presentation_feedback* feedback) {
  if (WaylandWindow* window = Settled(data, feedback)) window->pacer.FrameDiscarded();
}

const wp_presentation_feedback_listener kFeedbackListener = {
    .sync_output = SyncOutput,
    .presented = Presented,
    .discarded = Discarded,
};

}  // namespace

void WaylandBindPresentation(wl_registry* registry, uint32_t name, uint32_t) {
  waylandLayer.presentation = static_cast<wp_presentation*>(
      wl_registry_bind(registry, name, &wp_presentation_interface, 1));
  wp_presentation_add_listener(waylandLayer.presentation, &kPresentationListener, nullptr);
}

void WaylandAskPresentation(WaylandWindow& window) {
  wp_presentation* presentation = waylandLayer.presentation;
  if (presentation == nullptr || window.shell.surface == nullptr ||
      window.feedbacks.size() >= kMostOutstanding)
    return;
  struct wp_presentation_feedback* feedback =
      wp_presentation_feedback(presentation, window.shell.surface);
  wp_presentation_feedback_add_listener(feedback, &kFeedbackListener, window.hwnd);
  window.feedbacks.push_back(feedback);
}

void WaylandDropPresentation(WaylandWindow& window) {
  for (struct wp_presentation_feedback* feedback : window.feedbacks) {
    wp_presentation_feedback_destroy(feedback);
  }
  window.feedbacks.clear();
}
