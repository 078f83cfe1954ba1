// Paints the coin's seven images and writes them as PNG files into the folder
// named on the command line, creating it if needed.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/coin_art.h"
#include "tools/png_writer.h"

namespace {

// Reports a failure and returns it without stopping the program, so the caller can go on to the
// other images.
bool Write(const std::filesystem::path& folder, const char* name, const RgbImage& image) {
  const std::string path = (folder / name).string();
  if (WritePngRgb(path, image)) return true;
  std::fprintf(stderr, "paint_coin_art: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argc > 0 ? argv[0] : "paint_coin_art");
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::error_code error;
  // A folder that already exists is no error but makes the call return false, so the error code is
  // tested, not the return value.
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "paint_coin_art: cannot create %s: %s\n", argv[1],
                 error.message().c_str());
    return 1;
  }

  const CoinArt front = PaintFrontFace();
  const CoinArt back = PaintBackFace();
  const CoinArt rim = PaintRim();
  const RgbImage sphereMap = PaintSphereMap();

  bool ok = Write(folder, "coinFront.png", front.colour);
  // Write stands to the left of && so that it still runs after an earlier failure; with ok first,
  // one bad file would skip the rest. A single failure is enough for exit code 1.
  ok = Write(folder, "coinFrontDUDV.png", front.duDv) && ok;
  ok = Write(folder, "coinBack.png", back.colour) && ok;
  ok = Write(folder, "coinBackDUDV.png", back.duDv) && ok;
  ok = Write(folder, "coinSide.png", rim.colour) && ok;
  ok = Write(folder, "coinSideDUDV.png", rim.duDv) && ok;
  ok = Write(folder, "spheremap.png", sphereMap) && ok;
  return ok ? 0 : 1;
}
