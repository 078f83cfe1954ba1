#include "tests/host/x_connection_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace {

// Display numbers far above those X servers pick for themselves.
constexpr int kFirstDisplay = 40000;
constexpr int kDisplaysTried = 2000;

socklen_t AbstractAddress(int display, sockaddr_un* address) {
  *address = {};
  address->sun_family = AF_UNIX;
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
  std::memcpy(address->sun_path + 1, path.c_str(), path.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
}

int ConnectTo(const std::string& path) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

XConnectionRelay::XConnectionRelay(const std::string& serverDisplay)
    : serverPath_("/tmp/.X11-unix/X" + serverDisplay.substr(1)) {
  if (pipe2(wake_, O_CLOEXEC) != 0) return;
  const int first = kFirstDisplay + static_cast<int>(getpid() % kDisplaysTried);
  for (int i = 0; i < kDisplaysTried && listening_ < 0; ++i) {
    const int display = kFirstDisplay + (first - kFirstDisplay + i) % kDisplaysTried;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_un address;
    const socklen_t length = AbstractAddress(display, &address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fd, 8) == 0) {
      listening_ = fd;
      name_ = ":" + std::to_string(display);
    } else {
      close(fd);
    }
  }
  if (listening_ >= 0) thread_ = std::thread([this] { Run(); });
}

XConnectionRelay::~XConnectionRelay() {
  if (thread_.joinable()) {
    const char stop = 1;
    ssize_t ignored = write(wake_[1], &stop, 1);
    (void)ignored;
    thread_.join();
  }
  for (const Link& link : links_) {
    close(link.client);
    close(link.server);
  }
  for (int fd : {listening_, wake_[0], wake_[1]}) {
    if (fd >= 0) close(fd);
  }
}

void XConnectionRelay::RefuseClientWrites() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Shutting down the relay's reading side makes the kernel fail the peer's
  // writes with EPIPE; what is already queued can still be read.
  for (const Link& link : links_) shutdown(link.client, SHUT_RD);
}

// Copies what one side has to the other; false once the side has ended.
bool XConnectionRelay::Pass(int from, int to) {
  char buffer[65536];
  const ssize_t got = read(from, buffer, sizeof buffer);
  if (got <= 0) return false;
  for (ssize_t sent = 0; sent < got;) {
    // MSG_NOSIGNAL: a client that has gone must not end the test.
    const ssize_t n = send(to, buffer + sent, static_cast<size_t>(got - sent), MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

void XConnectionRelay::Run() {
  for (;;) {
    std::vector<pollfd> watched = {{wake_[0], POLLIN, 0}, {listening_, POLLIN, 0}};
    std::vector<size_t> linkOf;
    std::vector<bool> fromClient;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (size_t i = 0; i < links_.size(); ++i) {
        if (!links_[i].clientDone) {
          watched.push_back({links_[i].client, POLLIN, 0});
          linkOf.push_back(i);
          fromClient.push_back(true);
        }
        if (!links_[i].serverDone) {
          watched.push_back({links_[i].server, POLLIN, 0});
          linkOf.push_back(i);
          fromClient.push_back(false);
        }
      }
    }
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents != 0) return;
    if (watched[1].revents & POLLIN) {
      const int client = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
      const int server = client >= 0 ? ConnectTo(serverPath_) : -1;
      if (server >= 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        links_.push_back({client, server, false, false});
        ++connections_;
      } else if (client >= 0) {
        close(client);
      }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t w = 2; w < watched.size(); ++w) {
      if (watched[w].revents == 0) continue;
      Link& link = links_[linkOf[w - 2]];
      // A client side that ends stays open, so that the client sees no
      // hang-up: only its writes fail. The server side ending ends nothing
      // either; the client finds out when it next talks.
      if (fromClient[w - 2]) {
        if (!Pass(link.client, link.server)) link.clientDone = true;
      } else if (!Pass(link.server, link.client)) {
        link.serverDone = true;
      }
    }
  }
}
