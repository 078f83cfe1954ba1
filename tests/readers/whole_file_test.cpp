// Whole-file reading through the Win32 file calls on their POSIX layer, and
// the codes the readers give for files that cannot be opened or read whole.

#include "image/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "image/image_data.h"
#include "image/image_loader.h"
#include "platform/win32.h"
#include "tests/readers/reader_fixtures.h"

namespace {

// Each case puts a file, folder or pipe on disk and reads it through WholeFile, through the three
// image readers by way of DecodeFile, or through both. The readers' codes keep two failures apart:
// 1 when the path cannot be opened or read, 2 when the read succeeds but yields no bytes to
// decode. The last test goes below WholeFile and drives the Win32 calls directly, following one
// handle from open to close.
const ReaderFunction kReaders[] = {LoadBmp, LoadTga, LoadPcx};

TEST(WholeFileTest, ReadsEveryByte) {
  Bytes contents(100000);
  // 31 is odd, so the pattern repeats only every 256 bytes and a misplaced chunk is likely to
  // show; byte 9 is 279 - 256 = 23.
  for (size_t i = 0; i < contents.size(); ++i) contents[i] = uint8_t(i * 31);
  TempFile file(contents, ".bin");
  WholeFile whole;
  ASSERT_EQ(whole.Read(file.Path().c_str()), ImageLoadResult::Ok);
  // Stops the test on a wrong size, since the next line uses Size() as the length of the range it
  // copies.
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
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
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
  // Without a positive reported size there is nothing for the read to fall short of, so the test
  // is skipped.
  if (stat(path, &info) != 0 || info.st_size <= 0 || access(path, R_OK) != 0) {
    GTEST_SKIP() << "no attribute file to read";
  }
  WholeFile whole;
  EXPECT_EQ(whole.Read(path), ImageLoadResult::ReadFailed);
  EXPECT_EQ(whole.Bytes(), nullptr);
}

TEST(PosixFilesTest, CreateFileAnswersOnlyReadingOfExistingFiles) {
  TempFile file(Bytes{1, 2, 3}, ".bin");
  // Each of these three calls differs from the accepted one below in a single argument: access,
  // disposition, then path.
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
  // Starts at a value no read here can give, so a count left unwritten fails the check.
  DWORD got = 99;
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(buffer[2], 3);
  // At the end of the file ReadFile still succeeds and only the zero count tells, so callers must
  // check the count too.
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(GetFileInformationByHandle(INVALID_HANDLE_VALUE, &info));
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buffer, 1, &got, nullptr));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

}  // namespace
