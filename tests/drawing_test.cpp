// Pixel rules of the drawing calls.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "graphics/drawing.h"
#include "graphics/framebuffer.h"
#include "tests/harness.h"

namespace {


// Draws with the graphics calls on a headless device and reads the result back pixel by pixel, by
// coordinate, by colour or as a whole-screen copy. The fixture's Session member opens the 640 x
// 350 screen before SetUp clears it, so each of its tests starts from colour 0. The tests that
// need another mode, a driver of their own or a failing start do without the fixture and set up
// their own session, device or program run.
class DrawingTest : public testing::Test {
 protected:
  void SetUp() override { ClearDevice(); }
  Session session;
};

TEST_F(DrawingTest, LineSetsTheSamePixelsWhicheverEndComesFirst) {
  // Among them are a single point, shallow and steep slopes, and a line that starts off the
  // screen.
  const int cases[][4] = {{0, 0, 639, 349}, {10, 200, 300, 3}, {5, 5, 6, 40},
                          {306, 207, 374, 196}, {100, 100, 100, 100}, {-20, -5, 50, 30}};
  for (const auto& c : cases) {
    ClearDevice();
    SetColor(9);
    Line(static_cast<int16_t>(c[0]), static_cast<int16_t>(c[1]), static_cast<int16_t>(c[2]),
         static_cast<int16_t>(c[3]));
    const Points forward = PixelsOf(9);
    ClearDevice();
    Line(static_cast<int16_t>(c[2]), static_cast<int16_t>(c[3]), static_cast<int16_t>(c[0]),
         static_cast<int16_t>(c[1]));
    EXPECT_EQ(PixelsOf(9), forward) << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
    // Round 0 takes c[0], c[1] and round 1 takes c[2], c[3]; the end at (-20, -5) is skipped
    // because it has no pixel to read.
    for (int end = 0; end < 2; ++end) {
      const int x = c[2 * end], y = c[2 * end + 1];
      if (x >= 0 && y >= 0) {
        EXPECT_EQ(Px(x, y), 9) << "end point " << x << "," << y;
      }
    }
  }
}

TEST_F(DrawingTest, LineIsOnePixelPerStepAlongItsLongerAxis) {
  // Both ends count: columns 10 to 40 give 31 pixels, and rows 10 to 60 in the steep line give 51.
  SetColor(4);
  Line(10, 10, 40, 20);
  EXPECT_EQ(PixelsOf(4).size(), 31u);
  ClearDevice();
  Line(10, 10, 13, 60);
  EXPECT_EQ(PixelsOf(4).size(), 51u);
}

TEST_F(DrawingTest, EverythingIsClippedNothingWraps) {
  SetColor(12);
  Line(-1, -1, 700, -1);          // fully above
  Line(-100, 349, 739, 349);      // along the last row
  Line(639, -32768, 639, 32767);  // the last column, extreme coordinates
  // Only the right and bottom sides are visible, so (305, 0) and (0, 304) are set while (1, 1)
  // stays 0.
  Rectangle(-1, -1, 305, 304);
  SetFillStyle(SolidFill, 5);
  // Drawn after both edge lines, so the corner (639, 349) ends as 5 and not 12.
  Bar(600, 340, 32767, 32767);
  // Nothing else here uses colour 7, so a pixel wrapped into a neighbouring row would show up in
  // the count.
  PutPixel(640, 0, 7);
  PutPixel(-1, 10, 7);
  PutPixel(0, 350, 7);
  EXPECT_EQ(CountColour(0, 0, 639, 349, 7), 0);
  EXPECT_EQ(Px(0, 349), 12);
  EXPECT_EQ(Px(639, 0), 12);
  EXPECT_EQ(Px(305, 0), 12);
  EXPECT_EQ(Px(0, 304), 12);
  EXPECT_EQ(Px(1, 1), 0);
  EXPECT_EQ(Px(639, 349), 5);
  EXPECT_EQ(CountColour(600, 340, 639, 348, 5), 40 * 9);
  EXPECT_EQ(GetPixel(-1, 0), 0);
  EXPECT_EQ(GetPixel(640, 0), 0);
  EXPECT_EQ(GetPixel(0, 350), 0);
}

TEST_F(DrawingTest, RectangleIsFourSidesAndBarHasNoOutline) {
  SetColor(2);
  Rectangle(10, 20, 14, 23);
  // Five columns by four rows: two sides of 5 and two of the remaining 2 make 14.
  EXPECT_EQ(PixelsOf(2).size(), 14u);
  EXPECT_EQ(Px(12, 21), 0);
  SetColor(15);
  SetFillStyle(SolidFill, 3);
  Bar(50, 60, 52, 61);
  EXPECT_EQ(PixelsOf(3).size(), 6u);
  EXPECT_EQ(PixelsOf(15).size(), 0u);
}

TEST_F(DrawingTest, BarGivenTheCornersTheOtherWayRoundIsEmpty) {
  SetFillStyle(SolidFill, 6);
  Bar(20, 5, 10, 9);
  Bar(10, 9, 20, 5);
  Bar(-32765, 1, 32767, 9);  // a full-width box, drawn
  EXPECT_EQ(PixelsOf(6).size(), 640u * 9u);
  ClearDevice();
  // For instance 32761 + 8 = 32769, which is -32767 in 16 bits.
  Bar(32761, 1, -32767, 9);  // a cell whose right edge wrapped past 32767
  EXPECT_EQ(PixelsOf(6).size(), 0u);
}

TEST_F(DrawingTest, XorImageTwiceRestoresEveryPixel) {
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) PutPixel(static_cast<int16_t>(100 + x), static_cast<int16_t>(100 + y), (x * 7 + y) & 15);
  const auto before = ScreenCopy();
  ImageBuffer image;
  // Colour 15 has all four low bits set, so XOR with the frame inverts a 16-colour pixel, and the
  // frame's inside, 0, changes nothing.
  SetColor(15);
  Rectangle(0, 0, 6, 6);
  GetImage(0, 0, 6, 6, image);
  EXPECT_EQ(image.size(), ImageSize(0, 0, 6, 6));
  // Erases the frame from the screen; the image keeps its copy.
  SetColor(0);
  Rectangle(0, 0, 6, 6);
  const auto blank = ScreenCopy();
  PutImage(105, 103, image, XORPut);
  EXPECT_NE(ScreenCopy(), blank);
  // Offset (5, 3) in the pattern gives 38 & 15 = 6, and 6 ^ 15 = 9.
  EXPECT_EQ(Px(105, 103), ((5 * 7 + 3) & 15) ^ 15);
  EXPECT_EQ(Px(107, 105), (7 * 7 + 5) & 15);  // inside of the frame unchanged
  PutImage(105, 103, image, XORPut);
  EXPECT_EQ(ScreenCopy(), blank);
  // Partly off the screen: the visible part flips and comes back.
  PutImage(636, 346, image, XORPut);
  EXPECT_EQ(Px(636, 346), 15);
  PutImage(636, 346, image, XORPut);
  PutImage(-3, -3, image, XORPut);
  PutImage(-3, -3, image, XORPut);
  EXPECT_EQ(ScreenCopy(), before);
}

// Each operation puts the image's pixel 6 onto the screen's 10 its own way;
// the pixels around the image stay as they were.
TEST_F(DrawingTest, PutImageCombinesEachPixelByItsOperation) {
  // 10 is 1010 and 6 is 0110 in binary, so XOR gives 12, OR 14 and AND 2. NotPut inverts the whole
  // byte, and the unknown operation 99 copies. No result is 10, so the count of untouched
  // background stays exact.
  const struct {
    int op;
    int result;
  } cases[] = {{CopyPut, 6}, {XORPut, 0xA ^ 0x6}, {OrPut, 0xA | 0x6}, {AndPut, 0xA & 0x6}, {NotPut, 0xF9}, {99, 6}};
  SetFillStyle(SolidFill, 6);
  Bar(0, 0, 2, 1);
  ImageBuffer image;
  GetImage(0, 0, 2, 1, image);
  for (const auto& c : cases) {
    SetFillStyle(SolidFill, 10);
    // Repaints the background, since the previous operation left its result there.
    Bar(200, 100, 210, 110);
    PutImage(203, 104, image, c.op);
    EXPECT_EQ(CountColour(203, 104, 205, 105, c.result), 6) << "operation " << c.op;
    EXPECT_EQ(CountColour(200, 100, 210, 110, 10), 11 * 11 - 6) << "operation " << c.op;
  }
}

TEST_F(DrawingTest, ImageSizeCountsTheBoxAndRefusesOneTooLargeToHold) {
  struct Case {
    int16_t x1, y1, x2, y2;
    size_t size;
  };
  // A size is 4 bytes plus one byte per pixel, both edges included; 0 means refused.
  const Case cases[] = {
      {0, 0, 6, 6, 4 + 7 * 7},            // the cursor frame
      {6, 6, 0, 0, 4 + 7 * 7},            // corners the other way round
      {639, 479, 0, 0, 4 + 640 * 480},    // the largest screen
      {-100, 5, 65, 5, 4 + 166},          // partly off the screen
      {0, 0, 639, 480, 0},                // one row more than a screen
      {-32768, 0, 32767, 0, 0},           // 65536 wide: more than 16 bits
      {-32768, -32768, 32767, 32767, 0},  // 65536 x 65536 wraps in 32 bits
      {-32768, -32768, 32766, 32766, 0},  // 65535 x 65535
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImageSize(c.x1, c.y1, c.x2, c.y2), c.size)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(DrawingTest, GetImageOfABoxTooLargeLeavesTheBufferEmptyAndSaysSo) {
  SetColor(12);
  Rectangle(10, 10, 20, 20);
  const auto before = ScreenCopy();
  // Starts with contents, so that an empty buffer afterwards can only be the call's doing.
  ImageBuffer image(53, 7);
  GetImage(-32768, -32768, 32767, 32767, image);
  EXPECT_TRUE(image.empty());
  EXPECT_NE(session.device.errors.find("GetImage: a box of 65536 x 65536 pixels is larger than an image holds"),
            std::string::npos)
      << session.device.errors;
  PutImage(10, 10, image, XORPut);
  EXPECT_EQ(ScreenCopy(), before);
  // The largest box it holds is read whole.
  GetImage(0, 0, 639, 479, image);
  ASSERT_EQ(image.size(), 4u + 640 * 480);
  // Pixels follow the 4 leading bytes row by row, so this is (10, 10), the rectangle's corner.
  EXPECT_EQ(image[4 + 10 * 640 + 10], 12);
}

TEST(DrawingColours, GetPixelReturnsTheColourLastDrawn) {
  Session session("v2");
  // 16 and above need more than four bits, and 200 and 255 would come back negative if read as
  // signed bytes.
  for (int c : {0, 15, 16, 200, 255}) {
    PutPixel(3, 479, c);
    EXPECT_EQ(GetPixel(3, 479), c);
  }
  SetFillStyle(SolidFill, 99);
  Bar(1, 1, 9, 9);
  EXPECT_EQ(GetPixel(2, 2), 99);
}

// The user driver opens the 256-colour modes with the mode it is given; its
// detection routine is never asked.
int detectionCalls = 0;
int16_t CountingDetection() {
  ++detectionCalls;
  // If this answer were taken as the mode, the first round, which asks for mode 2, would open 400
  // rows instead of 480.
  return 1;
}

TEST(UserDriver, OpensTheGivenModeWithoutCallingTheDetectionRoutine) {
  HeadlessDevice device;
  SetDevice(&device);
  detectionCalls = 0;
  for (int16_t mode : {2, 1}) {
    const int16_t driver = InstallUserDriver("SVGA256", CountingDetection);
    InitGraph(driver, mode, "");
    EXPECT_TRUE(screen.open);
    EXPECT_EQ(device.openedHeight, mode == 1 ? 400 : 480);
    EXPECT_TRUE(device.openedPalette256);
    CloseGraph();
  }
  EXPECT_EQ(detectionCalls, 0);
  // The device is local to this test, so the pointer to it must be dropped before it goes out of
  // scope.
  SetDevice(nullptr);
}

TEST(DrawingFailure, DrawingWithoutAWindowReportsAndEndsWithOne) {
  // The device refuses to open, so the program's first drawing finds no screen; the message goes
  // to the console and the cause to the error output.
  auto run = RunPixed({"ega"}, "", {}, [](HeadlessDevice& d) { d.failOpen = true; });
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.device->console, "BGI Error: Graphics not initialized (use InitGraph)\n");
  EXPECT_NE(run.device->errors.find("no display"), std::string::npos);
}

}  // namespace
