#pragma once

// An Xvfb of the test's own, on a display number it picks itself
// (-displayfd), so that parallel tests never collide and a test may end the
// server under its clients.

#include <sys/types.h>

#include <string>
#include <vector>

class PrivateXServer {
 public:
  // One screen per size given ("800x600"), each 24 bits deep, with GLX.
  explicit PrivateXServer(const std::vector<std::string>& screenSizes = {"800x600"});
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  bool IsRunning() const { return pid_ > 0; }
  // ":N", the display of screen 0; ":N.S" names screen S.
  const std::string& Name() const { return name_; }
  // Ends the server under its clients and waits until it is gone.
  void Stop();

 private:
  pid_t pid_ = -1;
  std::string name_;
};
