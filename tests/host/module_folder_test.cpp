// The executable's path cut to its folder, with either host's separator.

#include "host/module_folder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/quoted_text.h"

namespace {

struct FolderCase {
  const char* path;
  char separator;
  const char* folder;  // null: no separator, the path stays as it is
};

void PrintTo(const FolderCase& c, std::ostream* out) {
  PrintQuoted(c.path, out);
}

class CutToFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(CutToFolderTest, KeepsTheSeparatorOfARootFolder) {
  std::string path = GetParam().path;
  const bool cut = CutToFolder(&path[0], GetParam().separator);
  EXPECT_EQ(cut, GetParam().folder != nullptr);
  EXPECT_STREQ(path.c_str(), cut ? GetParam().folder : GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CutToFolderTest,
    testing::Values(FolderCase{"/lumora", '/', "/"}, FolderCase{"/opt/lumora", '/', "/opt"},
                    FolderCase{"/opt/lumora/lumora", '/', "/opt/lumora"},
                    FolderCase{"C:\\lumora.scr", '\\', "C:\\"},
                    FolderCase{"C:\\Savers\\lumora.scr", '\\', "C:\\Savers"},
                    FolderCase{"\\\\server\\share\\lumora.scr", '\\', "\\\\server\\share"},
                    // Only the host's own separator counts.
                    FolderCase{"C:\\Savers\\lumora.scr", '/', nullptr},
                    FolderCase{"lumora", '/', nullptr}, FolderCase{"", '/', nullptr}));

}  // namespace
