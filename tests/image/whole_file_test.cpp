// Whole-file reading through the Win32 file calls on their POSIX layer, the
// codes the readers give for files that cannot be opened or read whole, and
// the readers as their file read whole and handed to their decoders.

#include "image/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/bmp_reader.h"
#include "image/image_data.h"
#include "image/image_loader.h"
#include "image/pcx_reader.h"
#include "image/tga_reader.h"
#include "platform/win32.h"
#include "tests/image/reader_fixtures.h"

namespace {

const ReaderFunction kReaders[] = {LoadBmp, LoadTga, LoadPcx};

// A reader's file entry point and the decoder it hands the bytes to.
struct ReaderPair {
  const char* name;
  ReaderFunction reader;
  DecoderFunction decoder;
  const char* extension;
  Bytes good;
  Bytes refused;
};

std::vector<ReaderPair> ReaderPairs() {
  BmpFields bmp;
  bmp.width = 2;
  bmp.height = 2;
  bmp.data = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  BmpFields bmp16 = bmp;
  bmp16.bitsPerPixel = 16;
  TgaFields tga;
  tga.width = 2;
  tga.height = 1;
  tga.depth = 32;
  tga.data = {1, 2, 3, 4, 5, 6, 7, 8};
  TgaFields tga15 = tga;
  tga15.depth = 15;
  PcxFields pcx;
  pcx.xMax = 2;
  pcx.data = {0xc3, 9};
  PcxFields pcxPlanes = pcx;
  pcxPlanes.planes = 3;
  return {{"Bmp", LoadBmp, DecodeBmp, ".bmp", BuildBmp(bmp), BuildBmp(bmp16)},
          {"Tga", LoadTga, DecodeTga, ".tga", BuildTga(tga), BuildTga(tga15)},
          {"Pcx", LoadPcx, DecodePcx, ".pcx", BuildPcx(pcx), BuildPcx(pcxPlanes)}};
}

void ExpectSame(const Decoded& fromFile, const Decoded& fromBytes, const std::string& what) {
  EXPECT_EQ(fromFile.result, fromBytes.result) << what;
  EXPECT_EQ(fromFile.width, fromBytes.width) << what;
  EXPECT_EQ(fromFile.height, fromBytes.height) << what;
  EXPECT_EQ(fromFile.channels, fromBytes.channels) << what;
  EXPECT_EQ(fromFile.pixelsNull, fromBytes.pixelsNull) << what;
  EXPECT_EQ(fromFile.pixels, fromBytes.pixels) << what;
}

// Each reader is its file read whole and handed to its decoder: a file and
// its bytes give the same code and outputs, decoded or refused.
TEST(WholeFileTest, ReadersAnswerAsTheirDecodersOnTheFilesBytes) {
  for (const ReaderPair& p : ReaderPairs()) {
    for (const Bytes* contents : {&p.good, &p.refused}) {
      TempFile file(*contents, p.extension);
      const Decoded fromFile = DecodeFile(p.reader, file.Path());
      ExpectSame(fromFile, DecodeBytes(p.decoder, *contents), p.name);
      EXPECT_EQ(fromFile.result, contents == &p.good ? 0 : 2) << p.name;
    }
  }
}

// Without all four outputs there is nowhere to put a picture: the reader
// refuses (2) before it looks for the file, and the decoder alike.
TEST(WholeFileTest, MissingOutputsAreRefusedBeforeTheFileIsOpened) {
  TempFile reserved(".bin");
  const std::string missing = reserved.Path() + ".gone";
  for (const ReaderPair& p : ReaderPairs()) {
    TempFile file(p.good, p.extension);
    uint8_t* pixels = nullptr;
    uint32_t w = kUntouched, h = kUntouched;
    int32_t c = -1;
    for (const std::string& path : {missing, file.Path()}) {
      EXPECT_EQ(p.reader(path.c_str(), nullptr, &w, &h, &c), 2) << p.name;
      EXPECT_EQ(p.reader(path.c_str(), &pixels, nullptr, &h, &c), 2) << p.name;
      EXPECT_EQ(p.reader(path.c_str(), &pixels, &w, nullptr, &c), 2) << p.name;
      EXPECT_EQ(p.reader(path.c_str(), &pixels, &w, &h, nullptr), 2) << p.name;
    }
    EXPECT_EQ(p.decoder(p.good.data(), p.good.size(), &pixels, &w, &h, nullptr), 2) << p.name;
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(w, kUntouched);
    EXPECT_EQ(h, kUntouched);
    EXPECT_EQ(c, -1);
  }
}

TEST(WholeFileTest, ReadsEveryByte) {
  Bytes contents(100000);
  for (size_t i = 0; i < contents.size(); ++i) contents[i] = uint8_t(i * 31);
  TempFile file(contents, ".bin");
  WholeFile whole;
  ASSERT_EQ(whole.Read(file.Path().c_str()), ImageLoadResult::Ok);
  ASSERT_EQ(whole.Size(), contents.size());
  EXPECT_EQ(Bytes(whole.Bytes(), whole.Bytes() + whole.Size()), contents);
}

TEST(WholeFileTest, EmptyFileIsReadAsNoBytes) {
  TempFile file(Bytes{}, ".bin");
  WholeFile whole;
  EXPECT_EQ(whole.Read(file.Path().c_str()), ImageLoadResult::Ok);
  EXPECT_EQ(whole.Size(), 0u);
  for (ReaderFunction reader : kReaders) EXPECT_EQ(DecodeFile(reader, file.Path()).result, 2);
}

TEST(WholeFileTest, MissingFilesAndFoldersCannotBeOpened) {
  TempFile reserved(".bmp");
  const std::string missing = reserved.Path() + ".gone";
  char folderName[] = "/tmp/lumora-reader-dir-XXXXXX";
  ASSERT_NE(mkdtemp(folderName), nullptr);
  for (const std::string& path : {missing, std::string(folderName)}) {
    WholeFile whole;
    EXPECT_EQ(whole.Read(path.c_str()), ImageLoadResult::ReadFailed) << path;
    for (ReaderFunction reader : kReaders) {
      const Decoded d = DecodeFile(reader, path);
      EXPECT_EQ(d.result, 1) << path;
      EXPECT_TRUE(d.pixelsNull);
      EXPECT_EQ(d.width, kUntouched);
      EXPECT_EQ(d.height, kUntouched);
      EXPECT_EQ(d.channels, -1);
    }
  }
  rmdir(folderName);
}

// A FIFO with no writer would block an ordinary open for ever.
TEST(WholeFileTest, FifoIsRefusedWithoutWaiting) {
  TempFile reserved(".tga");
  const std::string path = reserved.Path() + ".fifo.tga";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const Decoded d = DecodeFile(LoadTga, path);
  EXPECT_EQ(d.result, 1);
  unlink(path.c_str());
}

TEST(WholeFileTest, ShortReadIsReported) {
  // Kernel attribute files report a size of a page but hold a few bytes: the
  // read comes up short of the size the handle gave.
  const char* path = "/sys/kernel/mm/transparent_hugepage/enabled";
  struct stat info;
  if (stat(path, &info) != 0 || info.st_size <= 0 || access(path, R_OK) != 0) {
    GTEST_SKIP() << "no attribute file to read";
  }
  WholeFile whole;
  EXPECT_EQ(whole.Read(path), ImageLoadResult::ReadFailed);
  EXPECT_EQ(whole.Bytes(), nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
#define READER_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define READER_TEST_UNDER_ASAN 1
#endif
#endif

#if !defined(READER_TEST_UNDER_ASAN)
// Runs the reader in a child whose address space may grow by only 32 MiB
// more, and gives back its result code.
int DecodeWithLittleMemory(ReaderFunction reader, const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) _exit(90);
    std::fclose(statm);
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t{32} << 20);
    const rlimit cap = {limit, limit};
    if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(91);
    uint8_t* pixels = nullptr;
    uint32_t w = 0, h = 0;
    int32_t c = 0;
    const int result = reader(path.c_str(), &pixels, &w, &h, &c);
    _exit(result == 0 ? 0 : (pixels == nullptr ? result : 92));
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
#endif

// A buffer that cannot be had is a failed load (1), for the file's bytes and
// for the picture alike. AddressSanitizer reserves too much address space for
// a cap on it, so this runs in the plain build only.
TEST(WholeFileTest, AllocationFailureIsReported) {
#if defined(READER_TEST_UNDER_ASAN)
  GTEST_SKIP() << "address space caps and AddressSanitizer do not mix";
#else
  TempFile big(".tga");
  const int fd = open(big.Path().c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t{100} << 20), 0);  // sparse: costs no disk
  close(fd);
  EXPECT_EQ(DecodeWithLittleMemory(LoadTga, big.Path()), 1);

  BmpFields f;
  f.width = 4096;
  f.height = 4096;
  f.bitsPerPixel = 8;
  f.compression = 1;
  f.palette = RampPalette();
  f.data = {0, 1};
  TempFile rle(BuildBmp(f), ".bmp");
  EXPECT_EQ(DecodeWithLittleMemory(LoadBmp, rle.Path()), 1);
  EXPECT_EQ(DecodeFile(LoadBmp, rle.Path()).result, 0);
#endif
}

TEST(PosixFilesTest, CreateFileAnswersOnlyReadingOfExistingFiles) {
  TempFile file(Bytes{1, 2, 3}, ".bin");
  EXPECT_EQ(CreateFileA(file.Path().c_str(), 0x40000000u, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileA(file.Path().c_str(), GENERIC_READ, 0, nullptr, 2, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);

  HANDLE h = CreateFileA(file.Path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_NE(h, nullptr);
  BY_HANDLE_FILE_INFORMATION info;
  ASSERT_TRUE(GetFileInformationByHandle(h, &info));
  EXPECT_EQ(info.nFileSizeLow, 3u);
  EXPECT_EQ(info.nFileSizeHigh, 0u);
  uint8_t buffer[8] = {};
  DWORD got = 99;
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(buffer[2], 3);
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(GetFileInformationByHandle(INVALID_HANDLE_VALUE, &info));
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buffer, 1, &got, nullptr));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

}  // namespace
