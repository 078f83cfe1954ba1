#pragma once

// A private working directory with a Velantrix folder of seven small PNG
// files, written with libpng, for tests of the scene start-up. Each file has
// its own size, so an upload tells which file it came from, and its own
// pixel pattern. The directory becomes the working directory while the
// fixture lives and is removed afterwards.

#include <cstdint>
#include <string>
#include <vector>

struct VelantrixFile {
  const char* name;
  uint32_t width;
  uint32_t height;
  int32_t channels;
};

// In the order the start-up creates the textures.
extern const VelantrixFile kVelantrixFiles[7];

// The bytes written for file `index`, rows top first, packed.
std::vector<uint8_t> VelantrixPixels(int index);

class VelantrixFolder {
 public:
  VelantrixFolder();
  ~VelantrixFolder();
  VelantrixFolder(const VelantrixFolder&) = delete;
  VelantrixFolder& operator=(const VelantrixFolder&) = delete;

  bool Ok() const { return ok_; }
  // Deletes one of the seven files.
  void Remove(const char* name);

 private:
  std::string root_;
  std::string previousDirectory_;
  bool ok_ = false;
};
