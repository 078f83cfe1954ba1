// The launcher's activation token: which variable gives it, and that both
// are gone from the environment once it is taken, so that nothing the run
// starts hands it on.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "platform/wayland/wayland_activation.h"
#include "platform/wayland/wayland_state.h"

namespace {

struct TokenCase {
  const char* xdgToken;   // XDG_ACTIVATION_TOKEN, or null for unset
  const char* startupId;  // DESKTOP_STARTUP_ID, or null for unset
  const char* expectedToken;
};

void SetOrUnset(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

TEST(ActivationToken, TakesTheProtocolsVariableFirstAndUnsetsBoth) {
  const TokenCase cases[] = {
      {"xdg-token", nullptr, "xdg-token"},
      {nullptr, "startup-id", "startup-id"},
      {"xdg-token", "startup-id", "xdg-token"},
      {nullptr, nullptr, ""},
      // An empty variable gives no token, and the other one serves.
      {"", "startup-id", "startup-id"},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(std::string(c.xdgToken ? c.xdgToken : "(unset)") + " / " +
                 (c.startupId ? c.startupId : "(unset)"));
    waylandLayer = WaylandState();
    SetOrUnset("XDG_ACTIVATION_TOKEN", c.xdgToken);
    SetOrUnset("DESKTOP_STARTUP_ID", c.startupId);
    WaylandTakeActivationToken();
    EXPECT_EQ(waylandLayer.activationToken, c.expectedToken);
    EXPECT_EQ(std::getenv("XDG_ACTIVATION_TOKEN"), nullptr);
    EXPECT_EQ(std::getenv("DESKTOP_STARTUP_ID"), nullptr);
  }
  waylandLayer = WaylandState();
}

}  // namespace
