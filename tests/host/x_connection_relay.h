#pragma once

// A display of the test's own that passes every connection on to a real X
// server, byte for byte, until the test refuses the clients' writes: from
// then on a client's next write fails with EPIPE (the way a write to a
// server that has just closed its end fails) while replies to what it sent
// before still arrive. So a test can bring a client to its write-side loss
// at once, rather than waiting for the rare moment when a server that goes
// away finds the client between its poll and its write.
//
// It listens on the abstract socket of a free display number, where Xlib on
// Linux looks first; no file is left behind.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class XConnectionRelay {
 public:
  // Relays to the server of `serverDisplay` (":N", a local one).
  explicit XConnectionRelay(const std::string& serverDisplay);
  ~XConnectionRelay();
  XConnectionRelay(const XConnectionRelay&) = delete;
  XConnectionRelay& operator=(const XConnectionRelay&) = delete;

  bool IsListening() const { return listening_ >= 0; }
  // ":N" of the relay, for the client's DISPLAY.
  const std::string& Name() const { return name_; }
  // How many clients have connected so far.
  int Connections() const { return connections_; }
  // Refuses every connected client's further writes; the relay keeps
  // passing on what the clients wrote before and the server's answers.
  void RefuseClientWrites();

 private:
  struct Link {
    int client;
    int server;
    bool clientDone;  // the client's side has nothing more to read
    bool serverDone;  // nor has the server's
  };
  void Run();
  bool Pass(int from, int to);

  std::string serverPath_;
  std::string name_;
  int listening_ = -1;
  int wake_[2] = {-1, -1};
  std::mutex mutex_;
  std::vector<Link> links_;
  std::atomic<int> connections_{0};
  std::thread thread_;
};
