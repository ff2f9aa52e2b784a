// The picture's size where the window's pixels are not the screen's (the
// page): whole scales of the room while a game pixel is small on screen, the
// largest size that fits in single device pixels where it is not.
#include <gtest/gtest.h>

#include "midend/picture_fit.h"

namespace {

TEST(PictureFit, WholeScalesBelowDeviceScaleTwoAndTheLargestSizeFromTwoOn) {
  const struct {
    const char* what;
    Point room;  // device pixels
    double deviceScale;
    Point client;
    Rect shown;
    bool shrunk;
  } cases[] = {
      {"a desktop: the whole room, the mid-end's whole scales in it",
       {1920, 890},
       1,
       {1920, 890},
       {0, 0, 1920, 890},
       false},
      {"125 %", {1600, 1000}, 1.25, {1600, 1000}, {0, 0, 1600, 1000}, false},
      {"150 %", {1920, 1100}, 1.5, {1920, 1100}, {0, 0, 1920, 1100}, false},
      {"a phone upright: its whole width", {1081, 2200}, 2.625, {632, 424}, {0, 737, 1081, 1462}, false},
      {"a phone on its side: its whole height", {2401, 900}, 2.625, {632, 424}, {530, 0, 1871, 900}, false},
      {"three device pixels to a CSS pixel", {1170, 2300}, 3, {632, 424}, {0, 758, 1170, 1542}, false},
      {"a large screen at 2", {3840, 1780}, 2, {632, 424}, {593, 0, 3246, 1780}, false},
      {"exactly twice the picture", {1264, 848}, 2, {632, 424}, {0, 0, 1264, 848}, false},
      {"the picture exactly", {632, 424}, 2, {632, 424}, {0, 0, 632, 424}, false},
      {"too narrow: shrunk to fit", {316, 600}, 1, {632, 424}, {0, 194, 316, 406}, true},
      {"too low: shrunk to fit", {900, 212}, 3, {632, 424}, {292, 0, 608, 212}, true},
      {"no room at all", {0, 0}, 1, {632, 424}, {0, 0, 1, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PictureFit fit = fitPicture(c.room, c.deviceScale);
    EXPECT_EQ(fit.client, c.client);
    EXPECT_EQ(fit.shown, c.shown);
    EXPECT_EQ(fit.shrunk, c.shrunk);
  }
}

}  // namespace
