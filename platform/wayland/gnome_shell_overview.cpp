// The overview left through GNOME Shell's property on the session bus.

#include "platform/wayland/gnome_shell_overview.h"

#include <gio/gio.h>

#include <cstring>

namespace {

// The shell answers at once; a bus or a shell that does not within this
// long holds the saver's second frame no longer than that.
constexpr int kCallTimeoutMs = 1000;

// An address GLib would answer by starting a bus of its own (dbus-launch):
// no shell is on such a bus.
bool StartsBusOnDemand(const char* address) {
  return std::strncmp(address, "autolaunch:", std::strlen("autolaunch:")) == 0;
}

}  // namespace

void LeaveGnomeShellOverview() {
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  g_clear_error(&error);
  if (address == nullptr || StartsBusOnDemand(address)) {
    g_free(address);
    return;
  }
  // A connection of its own, closed when the answer has come, so that no
  // bus connection stays open for the rest of the run.
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  g_free(address);
  g_clear_error(&error);
  if (bus == nullptr) return;
  // Leaving an overview that does not show changes nothing; a bus without
  // the shell answers that the name has no owner (nothing is started for
  // it). Either way the answer is not needed.
  GVariant* answer = g_dbus_connection_call_sync(
      bus, "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Set",
      g_variant_new("(ssv)", "org.gnome.Shell", "OverviewActive", g_variant_new_boolean(FALSE)),
      nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &error);
  if (answer != nullptr) g_variant_unref(answer);
  g_clear_error(&error);
  g_dbus_connection_close_sync(bus, nullptr, nullptr);
  g_object_unref(bus);
}
