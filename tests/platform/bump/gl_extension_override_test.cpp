// The extensions string the layer advertises: the driver's tokens, the name
// it adds, and the names the override setting hides.

#include "platform/bump/gl_extension_override.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct AdvertisedCase {
  const char* driver;
  const char* override;
  const char* added;
  const char* advertised;
};

void PrintTo(const AdvertisedCase& c, std::ostream* out) {
  *out << '"' << c.driver << "\" with " << (c.override ? c.override : "no override");
}

class AdvertisedExtensionsTest : public ::testing::TestWithParam<AdvertisedCase> {};

TEST_P(AdvertisedExtensionsTest, KeepsAddsAndHides) {
  const AdvertisedCase& c = GetParam();
  EXPECT_EQ(BuildAdvertisedExtensions(c.driver, c.override, c.added), c.advertised)
      << "driver \"" << (c.driver ? c.driver : "(null)") << "\" override \""
      << (c.override ? c.override : "(null)") << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AdvertisedExtensionsTest,
    ::testing::Values(
        AdvertisedCase{"GL_A GL_B GL_C", nullptr, "GL_X", "GL_A GL_B GL_C GL_X"},
        AdvertisedCase{"GL_A GL_B GL_C", "-GL_B", "GL_X", "GL_A GL_C GL_X"},
        AdvertisedCase{"GL_A GL_B", "-GL_X -GL_A", "GL_X", "GL_B"},
        // A hidden name hides only itself, not longer names that start with it.
        AdvertisedCase{"GL_AB GL_A GL_BA", "-GL_A", nullptr, "GL_AB GL_BA"},
        // The setting cannot add names; "+NAME", bare names and a lone "-" do nothing.
        AdvertisedCase{"GL_A", "+GL_Z GL_Y -", nullptr, "GL_A"},
        AdvertisedCase{"GL_A GL_B", "\t-GL_A\n", nullptr, "GL_B"},
        AdvertisedCase{"GL_X GL_A", nullptr, "GL_X", "GL_X GL_A"},
        AdvertisedCase{"  GL_A  GL_B ", "", nullptr, "GL_A GL_B"},
        AdvertisedCase{nullptr, nullptr, "GL_X", "GL_X"},
        AdvertisedCase{"GL_A", "-GL_A", nullptr, ""}));

TEST(ExtensionTokenTest, MatchesWholeTokensOnly) {
  EXPECT_TRUE(HasExtensionToken("GL_A GL_B", "GL_B"));
  EXPECT_TRUE(HasExtensionToken("GL_A GL_B ", "GL_A"));
  EXPECT_FALSE(HasExtensionToken("GL_AB GL_BA", "GL_A"));
  EXPECT_FALSE(HasExtensionToken("GL_AB", "GL_ABC"));
  EXPECT_FALSE(HasExtensionToken("GL_A", ""));
  EXPECT_FALSE(HasExtensionToken(nullptr, "GL_A"));
  EXPECT_FALSE(HasExtensionToken("GL_A", nullptr));
}

TEST(ExtensionTokenTest, OverrideHidesDashedNames) {
  EXPECT_TRUE(OverrideHides("-GL_A -GL_B", "GL_B"));
  EXPECT_FALSE(OverrideHides("GL_B +GL_B", "GL_B"));
  EXPECT_FALSE(OverrideHides("-GL_BC", "GL_B"));
  EXPECT_FALSE(OverrideHides(nullptr, "GL_B"));
  EXPECT_FALSE(OverrideHides("-", ""));
}

}  // namespace
