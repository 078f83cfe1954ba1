// The overview left through GNOME Shell's property on the session bus.

#include "platform/wayland/gnome_shell_overview.h"

#include <gio/gio.h>

#include <cstring>

namespace {

// The shell answers at once. The connection, its authentication and the
// call together get this long; a bus or a shell that takes longer holds
// the saver's second frame no longer than that.
constexpr guint kExchangeWaitMs = 1000;

// An address GLib would answer by starting a bus of its own (dbus-launch):
// no shell is on such a bus.
bool StartsBusOnDemand(const char* address) {
  return std::strncmp(address, "autolaunch:", std::strlen("autolaunch:")) == 0;
}

// The exchange with the bus, on the heap: a connection or a call still on
// its way when the wait runs out is abandoned with it (its callback would
// come in a context nobody iterates any more), and it is not freed then.
struct Exchange {
  GDBusConnection* bus = nullptr;
  bool connected = false;
  bool answered = false;
  bool timedOut = false;
};

void Connected(GObject*, GAsyncResult* result, gpointer data) {
  Exchange& exchange = *static_cast<Exchange*>(data);
  exchange.bus = g_dbus_connection_new_for_address_finish(result, nullptr);
  exchange.connected = true;
}

// Leaving an overview that does not show changes nothing; a bus without
// the shell answers that the name has no owner (nothing is started for
// it). Either way the answer is not needed.
void Answered(GObject* bus, GAsyncResult* result, gpointer data) {
  GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
  if (answer != nullptr) g_variant_unref(answer);
  static_cast<Exchange*>(data)->answered = true;
}

gboolean WaitRanOut(gpointer data) {
  static_cast<Exchange*>(data)->timedOut = true;
  return G_SOURCE_REMOVE;
}

void IterateUntil(GMainContext* context, const bool& done, const bool& timedOut) {
  while (!done && !timedOut) g_main_context_iteration(context, TRUE);
}

}  // namespace

void LeaveGnomeShellOverview() {
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (address == nullptr || StartsBusOnDemand(address)) {
    g_free(address);
    return;
  }
  // A context of its own, iterated only here, and a connection of its own,
  // so that nothing of the bus outlives the exchange.
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  Exchange* exchange = new Exchange();
  GSource* timer = g_timeout_source_new(kExchangeWaitMs);
  g_source_set_callback(timer, WaitRanOut, exchange, nullptr);
  g_source_attach(timer, context);
  g_dbus_connection_new_for_address(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, Connected, exchange);
  g_free(address);
  IterateUntil(context, exchange->connected, exchange->timedOut);
  bool called = false;
  if (exchange->bus != nullptr && !exchange->timedOut) {
    g_dbus_connection_call(
        exchange->bus, "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties",
        "Set",
        g_variant_new("(ssv)", "org.gnome.Shell", "OverviewActive", g_variant_new_boolean(FALSE)),
        nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, static_cast<int>(kExchangeWaitMs), nullptr,
        Answered, exchange);
    called = true;
    IterateUntil(context, exchange->answered, exchange->timedOut);
  }
  const bool finished = exchange->connected && (!called || exchange->answered);
  g_source_destroy(timer);
  g_source_unref(timer);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  if (!finished) return;
  // The last reference closes the connection, in GDBus's own thread.
  if (exchange->bus != nullptr) g_object_unref(exchange->bus);
  delete exchange;
}
