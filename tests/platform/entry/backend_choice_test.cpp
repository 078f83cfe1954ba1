// The backend's choice from the arguments and the environment.

#include "platform/entry/backend_choice.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Each row pairs one situation with the backend and the forced flag that `ChooseBackend` must
// return for it. `Situation` packs the request, the embedded flag, three environment strings and
// the socket flag, and the single parameterized test compares both results. Together the rows fix
// an order of precedence: a backend asked for by name beats an inherited XScreenSaver window, that
// window beats the Wayland display, and the X display beats a bare socket. With none of them, X11
// is the fallback.
struct ChoiceCase {
  const char* name;
  BackendSituation situation;
  Backend backend;
  bool waylandForced;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of `ChoiceCase`. The
// suite has no name generator and its tests are only numbered; this text is what identifies a
// failing row.
void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << c.name;
}

// A null string stands for an unset variable and a blank one for a variable set to white space.
// The three strings share a type, so the compiler will not notice if two are swapped in a row.
BackendSituation Situation(BackendRequest request, bool embedded, const char* xscreensaverWindow,
                           const char* waylandDisplay, const char* display, bool socket) {
  BackendSituation situation;
  situation.request = request;
  situation.embeddedArguments = embedded;
  situation.xscreensaverWindow = xscreensaverWindow;
  situation.waylandDisplay = waylandDisplay;
  situation.display = display;
  situation.waylandSocketInRuntimeDir = socket;
  return situation;
}

constexpr BackendRequest kAny = BackendRequest::kAny;
constexpr BackendRequest kAskX11 = BackendRequest::kX11;
constexpr BackendRequest kAskWayland = BackendRequest::kWayland;
constexpr Backend kX11 = Backend::kX11;
constexpr Backend kWayland = Backend::kWayland;

class ChooseBackendTest : public testing::TestWithParam<ChoiceCase> {};

// Both fields matter: Wayland found through the environment and Wayland asked for by name give the
// same backend, and only `waylandForced` tells them apart.
TEST_P(ChooseBackendTest, FollowsTheArgumentsThenTheEnvironment) {
  const BackendChoice choice = ChooseBackend(GetParam().situation);
  EXPECT_EQ(choice.backend, GetParam().backend);
  EXPECT_EQ(choice.waylandForced, GetParam().waylandForced);
}

// Several rows set a weaker hint as well, to show that it loses. DisplayAlone has a socket too,
// yet expects X11; SocketBesideABlankDisplay has the same socket with "\t" as its display and
// expects Wayland, because a blank display counts as unset.
INSTANTIATE_TEST_SUITE_P(
    Situations, ChooseBackendTest,
    testing::Values(
        // The environment alone.
        ChoiceCase{"WaylandDisplayEvenBesideXWaylandsDisplay",
                   Situation(kAny, false, nullptr, "wayland-1", ":0", false), kWayland, false},
        ChoiceCase{"WaylandDisplayAlone",
                   Situation(kAny, false, nullptr, "wayland-0", nullptr, false), kWayland, false},
        ChoiceCase{"DisplayAlone", Situation(kAny, false, nullptr, nullptr, ":0", true), kX11,
                   false},
        ChoiceCase{"BlankWaylandDisplayIsUnset", Situation(kAny, false, nullptr, " ", ":0", false),
                   kX11, false},
        ChoiceCase{"SocketInTheRuntimeFolder",
                   Situation(kAny, false, nullptr, nullptr, nullptr, true), kWayland, false},
        ChoiceCase{"SocketBesideABlankDisplay", Situation(kAny, false, nullptr, "", "\t", true),
                   kWayland, false},
        // With nothing at all, X11 says that it has no display.
        ChoiceCase{"Nothing", Situation(kAny, false, nullptr, nullptr, nullptr, false), kX11,
                   false},
        // --x11 and --wayland (or --layer) force one.
        ChoiceCase{"X11AskedBesideAWaylandDisplay",
                   Situation(kAskX11, false, nullptr, "wayland-1", ":0", true), kX11, false},
        ChoiceCase{"WaylandAskedBesideADisplay",
                   Situation(kAskWayland, false, nullptr, nullptr, ":0", false), kWayland, true},
        ChoiceCase{"WaylandAskedWithNothing",
                   Situation(kAskWayland, false, nullptr, nullptr, nullptr, false), kWayland, true},
        // The embedded forms always take X11.
        ChoiceCase{"RootOrWindowIdBesideAWaylandDisplay",
                   Situation(kAny, true, nullptr, "wayland-1", ":0", true), kX11, false},
        ChoiceCase{"XscreensaverWindowBesideAWaylandDisplay",
                   Situation(kAny, false, "0x400007", "wayland-1", ":0", true), kX11, false},
        ChoiceCase{"XscreensaverWindowWithX11Asked",
                   Situation(kAskX11, false, "0x400007", "wayland-1", nullptr, true), kX11, false},
        ChoiceCase{"BlankXscreensaverWindowIsUnset",
                   Situation(kAny, false, "  ", "wayland-1", ":0", false), kWayland, false},
        // An inherited variable does not outweigh Wayland asked for by name.
        ChoiceCase{"WaylandAskedBesideXscreensaverWindow",
                   Situation(kAskWayland, false, "0x400007", nullptr, ":0", false), kWayland,
                   true}));

}  // namespace
