// --screenshot: the picture as a PNG file, checked chunk by chunk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/screenshot.h"

namespace {

TEST(PngTest, AnRgbImageInCheckedChunksWithFlatAreasPackedSmall) {
  // Every pixel holds the same value, so the whole image is one flat area.
  std::vector<uint32_t> pixels(632 * 424, 0xFF400F0F);
  const std::string png = encodePng({pixels.data(), 632, 424, 632});
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  // The first chunk after the eight-byte signature, up to but not including its four-byte CRC: the
  // length, the type and thirteen bytes of data.
  const std::string header("\0\0\0\x0DIHDR\0\0\x02\x78\0\0\x01\xA8\x08\x02\0\0\0", 21);
  EXPECT_EQ(png.substr(8, 21), header);
  EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
  // Raw RGB data is 632 × 424 × 3 = 803,904 bytes, so the file must stay under 16,078 bytes, about
  // 2% of that.
  EXPECT_LT(png.size(), pixels.size() * 3 / 50) << "a flat image is compressed";
}

}  // namespace
