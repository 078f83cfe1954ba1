/*
 * Checks the bounds-checked byte reader over one fixed array: typed reads, failed reads and
 * sub-ranges, each compared with values worked out from the array.
 */
#include "image/byte_cursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Read in order, this gives 0x0201, 0x0403, -1 and the lowest int32_t.
const uint8_t kBytes[] = {0x01, 0x02, 0x03, 0x04, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x80};

TEST(ByteCursorTest, FieldsAreLittleEndianAndSigned) {
  ByteCursor c(kBytes, sizeof kBytes);
  EXPECT_EQ(c.U16(), 0x0201);
  EXPECT_EQ(c.U16(), 0x0403);
  EXPECT_EQ(c.I32(), -1);
  EXPECT_EQ(c.I32(), std::numeric_limits<int32_t>::min());
  EXPECT_TRUE(c.AtEnd());
  EXPECT_FALSE(c.Overrun());
  EXPECT_EQ(c.U32At(0), 0x04030201u);
}

TEST(ByteCursorTest, ReadsPastTheEndGiveZerosAndMarkOverrun) {
  ByteCursor c(kBytes, 3);
  EXPECT_EQ(c.U16(), 0x0201);
  EXPECT_EQ(c.U16(), 0);  // one byte left: nothing is read
  EXPECT_TRUE(c.Overrun());
  // A failed read consumes nothing, so the third byte can still be read.
  EXPECT_EQ(c.Position(), 2u);
  EXPECT_EQ(c.U8(), 0x03);
  EXPECT_EQ(c.U8(), 0);
  EXPECT_EQ(c.Take(1), nullptr);
  EXPECT_FALSE(c.Skip(1));
  EXPECT_FALSE(c.Seek(4));
  EXPECT_EQ(c.U32At(1), 0u);
}

TEST(ByteCursorTest, RangesAndSpansStayInside) {
  const ByteCursor c(kBytes, sizeof kBytes);
  EXPECT_EQ(c.Range(4, 8).Size(), 8u);
  EXPECT_TRUE(c.Range(4, 9).Overrun());
  EXPECT_EQ(c.Range(4, 9).Size(), 0u);
  // SIZE_MAX + 2 wraps to 1, so a bounds check on the plain sum would accept this.
  EXPECT_TRUE(c.Range(SIZE_MAX, 2).Overrun());
  EXPECT_TRUE(c.Range(2, SIZE_MAX).Overrun());

  ByteCursor r = c.Range(10, 2);
  // Asks for five bytes; the call lowers the count to the two left.
  size_t want = 5;
  const uint8_t* span = r.TakeUpTo(&want);
  EXPECT_EQ(want, 2u);
  EXPECT_EQ(span, kBytes + 10);
  EXPECT_TRUE(r.AtEnd());
}

}  // namespace
