/*
 * Builds a temporary directory of real PNG files and makes it the working directory for the life
 * of one VelantrixFolder. The constructor writes each file from the table and a computed byte
 * pattern, which tests can compute again to know the expected pixels. The working directory
 * belongs to the whole process, so such objects may nest but not overlap.
 */
#include "tests/host/velantrix_fixture.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const VelantrixFile kVelantrixFiles[7] = {
    {"coinFront.png", 16, 8, 3},   {"coinFrontDUDV.png", 8, 4, 3}, {"coinBack.png", 4, 16, 3},
    {"coinBackDUDV.png", 2, 8, 4}, {"coinSide.png", 32, 4, 3},     {"coinSideDUDV.png", 4, 2, 3},
    {"spheremap.png", 8, 8, 3},
};

std::vector<uint8_t> VelantrixPixels(int index) {
  const VelantrixFile& f = kVelantrixFiles[index];
  std::vector<uint8_t> bytes(size_t(f.width) * f.height * f.channels);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The index shifts the pattern so that files differ; values wrap at 256, so in file 0 byte 7
    // is 264 - 256 = 8.
    bytes[i] = static_cast<uint8_t>(i * 37 + index * 11 + 5);
  }
  return bytes;
}

namespace {

bool WritePng(const std::string& path, const VelantrixFile& f, const std::vector<uint8_t>& bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = f.width;
  image.height = f.height;
  image.format = f.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

}  // namespace

VelantrixFolder::VelantrixFolder() {
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return;
  previousDirectory_ = cwd;
  char pattern[] = "/tmp/lumora-velantrix-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  // Stored before the remaining steps, so the destructor can clear away a half-built folder.
  root_ = pattern;
  const std::string folder = root_ + "/Velantrix";
  if (mkdir(folder.c_str(), 0755) != 0) return;
  for (int i = 0; i < 7; ++i) {
    if (!WritePng(folder + "/" + kVelantrixFiles[i].name, kVelantrixFiles[i], VelantrixPixels(i))) {
      return;
    }
  }
  ok_ = chdir(root_.c_str()) == 0;
}

VelantrixFolder::~VelantrixFolder() {
  if (!previousDirectory_.empty() && chdir(previousDirectory_.c_str()) != 0) {
    std::perror("chdir");
  }
  if (root_.empty()) return;
  // The files go first because rmdir removes only empty directories.
  for (const VelantrixFile& f : kVelantrixFiles) Remove(f.name);
  rmdir((root_ + "/Velantrix").c_str());
  rmdir(root_.c_str());
}

void VelantrixFolder::Remove(const char* name) {
  unlink((root_ + "/Velantrix/" + name).c_str());
}
