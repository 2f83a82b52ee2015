/*
 * Tests for Bitmap cover construction in each pixel format, how colours are held (nearest table
 * entry for indexed formats, reduced bits for the 15- and 16-bit ones), the drawing calls
 * (fillRect, draw, drawWords, copyRect, lineTo, floodFillSurface, repeatFirstRow), resizing,
 * format changes and copies, and then the large-block allocator. The helpers pointsOf and
 * rectPoints turn a bitmap's matching pixels and a rectangle into sets of coordinates, so that
 * regions are compared whole and in any order. Each Bitmap test builds its own bitmaps. The
 * LargeBlocks tests work on allocator state that outlives a test, the kept blocks and
 * detail::largeBlockPages, so they first drain or save that state and then restore it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/Bitmap.h"

using namespace platform;

namespace {

// Every pixel format, from 1-bit indexed to 32-bit, for tests that must hold in all of them.
const PixelFormat kAllFormats[] = {PixelFormat::pf1bit,  PixelFormat::pf4bit,  PixelFormat::pf8bit,
                                   PixelFormat::pf15bit, PixelFormat::pf16bit, PixelFormat::pf24bit,
                                   PixelFormat::pf32bit};

using Points = std::set<std::pair<int, int>>;

// Pixels of b that hold colour c.
Points pointsOf(const Bitmap& b, Color c) {
  // Scans row by row; an empty bitmap gives an empty set.
  Points out;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.pixel(x, y) == c) out.insert({x, y});
  return out;
}

// Half-open: left and top are included, right and bottom are not, so rectPoints(0, 2, 2, 5) holds
// 2 × 3 = 6 points, and a rectangle with right <= left or bottom <= top gives none.
Points rectPoints(int left, int top, int right, int bottom) {
  Points out;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) out.insert({x, y});
  return out;
}

TEST(Bitmap, NewBitmapsAreWhiteInEveryFormat) {
  for (const PixelFormat f : kAllFormats) {
    const Bitmap b(7, 3, f);
    EXPECT_EQ(b.pixelFormat(), f);
    // 7 × 3 = 21 pixels, every one white whatever the format.
    EXPECT_EQ(pointsOf(b, clWhite).size(), 21u) << bitsPerPixelOf(f);
    EXPECT_EQ(b.colorTable(), defaultColorTable(f));
  }
  EXPECT_TRUE(Bitmap().empty());
  EXPECT_EQ(Bitmap().pixelFormat(), PixelFormat::pf24bit);
  EXPECT_THROW(Bitmap(-1, 2), BitmapError);
  // Neither side is negative, but 32768 × 8193 pixels is one row more than 2^28 and must still
  // throw.
  EXPECT_THROW(Bitmap(1 << 15, (1 << 13) + 1), BitmapError);
}

// A renewed bitmap, smaller or larger than before, is the new bitmap of its size: white, the default table,
// the pen at the origin; nothing of what it held shows through.
TEST(Bitmap, ARenewedBitmapIsANewOne) {
  for (const PixelFormat f : kAllFormats) {
    for (const auto& [w, h] : {std::pair{3, 2}, std::pair{9, 5}}) {
      Bitmap b(7, 3, f);
      // Only indexed formats get a table of their own, so renew must also bring back the default
      // table.
      if (b.indexed()) b.setColorTable({clBlack, rgb(1, 2, 3)});
      b.fillRect({0, 0, 7, 3}, clBlack);
      b.moveTo(4, 1);
      b.renew(w, h);
      // Equality covers pixels, format and table at once, so a mismatch in any one of them fails
      // here.
      EXPECT_TRUE(b == Bitmap(w, h, f)) << bitsPerPixelOf(f) << " bits, " << w << " x " << h;
      EXPECT_EQ(b.penX(), 0);
    }
  }
}

TEST(Bitmap, DefaultTables) {
  const auto cube = palette332();
  ASSERT_EQ(cube.size(), 256u);
  EXPECT_EQ(cube[0], clBlack);
  EXPECT_EQ(cube[255], clWhite);
  // Entries are asserted at index red + 8 × green + 64 × blue, so index 1 + 16 + 192 = 209 must
  // hold rgb(36, 72, 255).
  EXPECT_EQ(cube[1 + 8 * 2 + 64 * 3], rgb(36, 72, 255));
  EXPECT_EQ(cube[7 + 8 * 5 + 64 * 1], rgb(255, 180, 85));
  const auto vga = defaultColorTable(PixelFormat::pf4bit);
  ASSERT_EQ(vga.size(), 16u);
  EXPECT_EQ(vga[1], rgb(128, 0, 0));
  EXPECT_EQ(vga[7], rgb(192, 192, 192));
  EXPECT_EQ(vga[8], rgb(128, 128, 128));
  EXPECT_EQ(vga[13], rgb(255, 0, 255));
  EXPECT_EQ(defaultColorTable(PixelFormat::pf1bit), (std::vector<Color>{clBlack, clWhite}));
  // Direct formats have no table at all.
  EXPECT_TRUE(defaultColorTable(PixelFormat::pf24bit).empty());
}

TEST(Bitmap, SetPixelStoresTheNearestColourTheFormatHolds) {
  struct Case {
    PixelFormat format;
    Color given, stored;
  };
  // The 15-bit expectations keep the top five bits of each channel and repeat their high bits into
  // the low three: 0x34 is 00110100, its top bits 00110 become 00110001, which is 0x31. The 16-bit
  // green keeps six bits, so 0x34 stays 0x34.
  const Case cases[] = {
      {PixelFormat::pf1bit, rgb(100, 100, 100), clBlack},
      {PixelFormat::pf1bit, rgb(150, 140, 130), clWhite},
      {PixelFormat::pf4bit, rgb(200, 10, 10), rgb(255, 0, 0)},
      {PixelFormat::pf4bit, rgb(180, 180, 200), rgb(192, 192, 192)},
      {PixelFormat::pf8bit, rgb(40, 70, 90), rgb(36, 72, 85)},
      {PixelFormat::pf8bit, rgb(250, 1, 200), rgb(255, 0, 170)},
      {PixelFormat::pf15bit, rgb(0x12, 0x34, 0x56), rgb(0x10, 0x31, 0x52)},
      {PixelFormat::pf16bit, rgb(0x12, 0x34, 0x56), rgb(0x10, 0x34, 0x52)},
      {PixelFormat::pf24bit, rgb(0x12, 0x34, 0x56), rgb(0x12, 0x34, 0x56)},
      {PixelFormat::pf32bit, rgb(1, 2, 3), rgb(1, 2, 3)},
  };
  // Each case also checks that the untouched neighbour stays white, and that writing the stored
  // colour back is a fixed point.
  for (const auto& c : cases) {
    Bitmap b(2, 2, c.format);
    b.setPixel(1, 0, c.given);
    EXPECT_EQ(b.pixel(1, 0), c.stored) << bitsPerPixelOf(c.format) << " " << std::hex << c.given;
    EXPECT_EQ(b.pixel(0, 0), clWhite);
    // What a format holds is held unchanged.
    b.setPixel(0, 1, c.stored);
    EXPECT_EQ(b.pixel(0, 1), c.stored);
  }
}

TEST(Bitmap, NearestIndexTiesGoToTheFirstEntry) {
  Bitmap b(1, 1, PixelFormat::pf8bit);
  // Entries 1 and 3 are equal. rgb(5, 0, 0) is 5 from both entry 0 and entry 1 and takes 0;
  // rgb(10, 0, 0) matches 1 and 3 and takes 1; rgb(16, 0, 0) is nearest to entry 2.
  b.setColorTable({rgb(0, 0, 0), rgb(10, 0, 0), rgb(20, 0, 0), rgb(10, 0, 0)});
  EXPECT_EQ(b.nearestIndex(rgb(5, 0, 0)), 0);
  EXPECT_EQ(b.nearestIndex(rgb(10, 0, 0)), 1);
  EXPECT_EQ(b.nearestIndex(rgb(16, 0, 0)), 2);
  b.setColorTable({});
  // An empty table answers index 0.
  EXPECT_EQ(b.nearestIndex(clWhite), 0);
  // A 4-bit index addresses 16 entries, so a table of 17 is refused.
  EXPECT_THROW(Bitmap(1, 1, PixelFormat::pf4bit).setColorTable(std::vector<Color>(17)), BitmapError);
}

TEST(Bitmap, TheCubesOwnColoursMapToTheirEntriesAndOnlyInTheCube) {
  Bitmap b(1, 1, PixelFormat::pf8bit);
  const auto cube = palette332();
  for (int i = 0; i < 256; ++i) ASSERT_EQ(b.nearestIndex(cube[i]), i);
  // rgb(250, 1, 200) lands on red 7, green 0, blue 2.
  EXPECT_EQ(b.nearestIndex(rgb(250, 1, 200)), 7 + 64 * 2);
  // A table that only resembles the cube searches: the first of two equal entries wins.
  auto altered = cube;
  // Entry 0 now duplicates entry 7, the cube's own red.
  altered[0] = rgb(255, 0, 0);
  b.setColorTable(altered);
  EXPECT_EQ(b.nearestIndex(rgb(255, 0, 0)), 0);
  EXPECT_EQ(b.nearestIndex(clBlack), 1);  // (36, 0, 0) before (0, 36, 0)
}

TEST(Bitmap, IndexesPastTheTableReadBlackAndOutsideReadsInvalid) {
  // setIndex writes raw indexes. Here 2 and 255 both lie past the two-entry table.
  Bitmap b(3, 1, PixelFormat::pf8bit);
  b.setColorTable({clWhite, rgb(1, 2, 3)});
  b.setIndex(0, 0, 1);
  b.setIndex(1, 0, 2);
  b.setIndex(2, 0, 255);
  EXPECT_EQ(b.pixel(0, 0), rgb(1, 2, 3));
  EXPECT_EQ(b.pixel(1, 0), clBlack);
  EXPECT_EQ(b.wordAt(2, 0), 0xFF000000u);
  // One step past each edge reads clInvalid.
  for (const auto& [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 1}}) EXPECT_EQ(b.pixel(x, y), clInvalid);
  b.setPixel(5, 5, clBlack);  // ignored
}

TEST(Bitmap, FillRectIsClipped) {
  for (const PixelFormat f : {PixelFormat::pf4bit, PixelFormat::pf24bit}) {
    Bitmap b(6, 5, f);
    // Clipped to x 0..2 and y 2..5, which gives rectPoints(0, 2, 2, 5).
    b.fillRect({-3, 2, 2, 99}, clBlack);
    // Clipped to x 4..6 and y 0..1.
    b.fillRect({4, -1, 10, 1}, clBlack);
    b.fillRect({3, 3, 3, 4}, clBlack);  // empty
    Points expected = rectPoints(0, 2, 2, 5);
    expected.merge(rectPoints(4, 0, 6, 1));
    EXPECT_EQ(pointsOf(b, clBlack), expected);
  }
}

TEST(Bitmap, DrawIsClippedAndConvertsColourByColour) {
  Bitmap src(3, 3, PixelFormat::pf24bit);
  src.fillRect({0, 0, 3, 3}, rgb(250, 5, 5));
  src.setPixel(1, 1, rgb(0, 0, 200));
  Bitmap dst(4, 4, PixelFormat::pf4bit);
  // Placed at (-1, 2), source columns 1 and 2 land on x 0 and 1, and source rows 0 and 1 on y 2
  // and 3, so the blue centre ends at (0, 3). Each colour becomes its nearest 4-bit entry, and 16
  // − 4 = 12 pixels stay white.
  dst.draw(-1, 2, src);
  EXPECT_EQ(pointsOf(dst, rgb(255, 0, 0)), (Points{{0, 2}, {1, 2}, {1, 3}}));
  EXPECT_EQ(pointsOf(dst, rgb(0, 0, 255)), (Points{{0, 3}}));
  EXPECT_EQ(pointsOf(dst, clWhite).size(), 12u);
}

TEST(Bitmap, DrawingWordsMatchesDrawingA24BitBitmapOfThem) {
  // Cube colours, colours between cube entries and one the 4-bit table holds, on a 4 x 3 block.
  const Color colours[] = {rgb(255, 0, 0),  rgb(36, 72, 255), clWhite,        rgb(250, 1, 200),
                           rgb(40, 70, 90), clBlack,          rgb(128, 0, 0), rgb(3, 2, 1)};
  Bitmap block(4, 3, PixelFormat::pf24bit);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) block.setPixel(x, y, colours[(x + 3 * y) % 8]);
  auto notCube = palette332();
  notCube[0] = rgb(255, 0, 0);
  for (const PixelFormat f :
       {PixelFormat::pf8bit, PixelFormat::pf4bit, PixelFormat::pf16bit, PixelFormat::pf24bit})
    for (const bool cube : {true, false})
      for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 1}, {-2, -1}, {3, 4}, {6, 0}}) {
        SCOPED_TRACE(testing::Message()
                     << bitsPerPixelOf(f) << (cube ? "" : " altered table") << " at " << x << ", " << y);
        Bitmap viaWords(6, 5, f), viaDraw(6, 5, f);
        if (f == PixelFormat::pf8bit && !cube) {
          viaWords.setColorTable(notCube);
          viaDraw.setColorTable(notCube);
        }
        // The first row's words stand for the whole block, given its width and height of 4 × 3.
        viaWords.drawWords(x, y, block.wordRow(0), 4, 3);
        viaDraw.draw(x, y, block);
        EXPECT_EQ(viaWords, viaDraw);
      }
}

TEST(Bitmap, SameFormatCopiesKeepIndexesEvenOfDuplicateColours) {
  Bitmap src(2, 1, PixelFormat::pf8bit);
  // Entries 0 and 1 are both black, so only the index tells the two pixels apart.
  src.setColorTable({clBlack, clBlack, clWhite});
  src.setIndex(0, 0, 1);
  src.setIndex(1, 0, 0);
  Bitmap same(2, 1, PixelFormat::pf8bit);
  same.setColorTable(src.colorTable());
  same.draw(0, 0, src);
  // Under the same table the index is copied, 1 and not the first black, 0.
  EXPECT_EQ(same.index(0, 0), 1);
  // Under another table the colour is what is kept.
  Bitmap other(2, 1, PixelFormat::pf8bit);
  other.draw(0, 0, src);
  EXPECT_EQ(other.index(0, 0), 0);
  EXPECT_EQ(other.pixel(0, 0), clBlack);
}

TEST(Bitmap, CopyRectStretchesByNearestNeighbour) {
  Bitmap src(2, 2, PixelFormat::pf24bit);
  src.setPixel(1, 0, clBlack);
  Bitmap dst(6, 6, PixelFormat::pf24bit);
  // Each source pixel covers 2 × 2 destination pixels, so black at (1, 0) fills x 3..4 and y 1..2.
  dst.copyRect({1, 1, 5, 5}, src, {0, 0, 2, 2});
  EXPECT_EQ(pointsOf(dst, clBlack), rectPoints(3, 1, 5, 3));
  // Shrinking, clipped at the destination's edge, reading outside the source changes nothing.
  Bitmap small(3, 3, PixelFormat::pf24bit);
  // The expected pixels fit source column i × 6 / 4 for column i of the 4-wide rectangle:
  // rectangle columns 2 and 3 (x 1 and 2) read source columns 3 and 4, both black, and row 1 reads
  // source row 1.
  small.copyRect({-1, 0, 3, 4}, dst, {0, 0, 6, 6});
  EXPECT_EQ(pointsOf(small, clBlack), (Points{{1, 1}, {2, 1}}));
  Bitmap edge(3, 3, PixelFormat::pf24bit);
  // The source rectangle is 3 × 3 like the destination, so the copy is 1:1 with destination (x, y)
  // reading (x + 1, y − 1). Only black (1, 0) arrives, at (0, 1); the rest read outside and stay
  // white.
  edge.copyRect({0, 0, 3, 3}, src, {1, -1, 4, 2});
  EXPECT_EQ(pointsOf(edge, clBlack), (Points{{0, 1}}));
}

TEST(Bitmap, CopyRectWithinOneBitmapReadsTheOldPixels) {
  Bitmap b(4, 1, PixelFormat::pf24bit);
  b.setPixel(0, 0, clBlack);
  // The copy shifts right by one over itself. Reading pixels it has already written would smear
  // black along the whole row.
  b.copyRect({1, 0, 4, 1}, b, {0, 0, 3, 1});
  EXPECT_EQ(pointsOf(b, clBlack), (Points{{0, 0}, {1, 0}}));
}

TEST(Bitmap, ResizeKeepsFormatTableAndTopLeft) {
  Bitmap b(3, 3, PixelFormat::pf8bit);
  const std::vector<Color> table{clBlack, rgb(1, 2, 3), clWhite};
  b.setColorTable(table);
  b.fillRect({0, 0, 3, 3}, clBlack);
  b.setPixel(2, 2, rgb(1, 2, 3));
  // The (1, 2, 3) pixel at row 2 is cut off; the new column 3 is white.
  b.resize(4, 2);
  EXPECT_EQ(b.pixelFormat(), PixelFormat::pf8bit);
  EXPECT_EQ(b.colorTable(), table);
  EXPECT_EQ(pointsOf(b, clBlack), rectPoints(0, 0, 3, 2));
  EXPECT_EQ(pointsOf(b, clWhite), rectPoints(3, 0, 4, 2));
  b.resize(5, 4);
  EXPECT_EQ(pointsOf(b, clBlack), rectPoints(0, 0, 3, 2));
  // 5 × 4 = 20 pixels less the six black ones.
  EXPECT_EQ(pointsOf(b, clWhite).size(), 14u);
}

TEST(Bitmap, SetPixelFormatConvertsColours) {
  Bitmap b(2, 1, PixelFormat::pf24bit);
  b.setPixel(0, 0, rgb(250, 5, 5));
  // Leaving 24-bit, the bitmap takes the default 4-bit table and each colour its nearest entry.
  b.setPixelFormat(PixelFormat::pf4bit);
  EXPECT_EQ(b.colorTable(), defaultColorTable(PixelFormat::pf4bit));
  EXPECT_EQ(b.pixel(0, 0), rgb(255, 0, 0));
  EXPECT_EQ(b.pixel(1, 0), clWhite);
  b.setPixelFormat(PixelFormat::pf8bit);  // the 16 colours fit
  EXPECT_EQ(b.colorTable(), defaultColorTable(PixelFormat::pf4bit));
  EXPECT_EQ(b.pixel(0, 0), rgb(255, 0, 0));
  // Between black and white, red is nearer to black.
  b.setPixelFormat(PixelFormat::pf1bit);
  EXPECT_EQ(b.colorTable(), defaultColorTable(PixelFormat::pf1bit));
  EXPECT_EQ(b.pixel(0, 0), clBlack);
}

struct LineCase {
  int x0, y0, x1, y1;
  Points drawn;
};

TEST(Bitmap, LineToLeavesOutTheEndPixel) {
  // The end pixel is never drawn, so a zero-length line draws nothing. The shallow line from (0,
  // 0) to (4, 2) steps down after two pixels, and the last case starts left of the bitmap and is
  // clipped.
  const LineCase cases[] = {
      {2, 2, 2, 2, {}},
      {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
      {3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}}},
      {1, 4, 1, 1, {{1, 4}, {1, 3}, {1, 2}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {0, 0, 1, 4, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
      {-2, 1, 2, 1, {{0, 1}, {1, 1}}},
  };
  for (const auto& c : cases) {
    Bitmap b(6, 6, PixelFormat::pf8bit);
    b.moveTo(c.x0, c.y0);
    b.lineTo(c.x1, c.y1, clBlack);
    EXPECT_EQ(pointsOf(b, clBlack), c.drawn) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    // The pen moves to the end point even though that pixel is not drawn.
    EXPECT_EQ(b.penX(), c.x1);
    EXPECT_EQ(b.penY(), c.y1);
  }
}

TEST(Bitmap, FloodFillStopsAtOtherColoursAndDiagonals) {
  // A ring with a gap only at a corner: 4-connected filling stays inside.
  const char* rows[] = {
      ".....",
      ".###.",
      ".#..#",
      ".###.",
  };
  Bitmap b(5, 4, PixelFormat::pf24bit);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      if (rows[y][x] == '#') b.setPixel(x, y, clBlack);
  b.floodFillSurface(2, 2, rgb(255, 0, 0));
  // The ring's inside is only (2, 2) and (3, 2), because (4, 2) is wall.
  EXPECT_EQ(pointsOf(b, rgb(255, 0, 0)), (Points{{2, 2}, {3, 2}}));
  b.floodFillSurface(0, 0, rgb(0, 255, 0));
  // Outside the ring: 5 pixels on row 0, 2 on row 1, 1 on row 2 and 1 on row 3.
  EXPECT_EQ(pointsOf(b, rgb(0, 255, 0)).size(), 9u);
  EXPECT_EQ(pointsOf(b, clWhite), (Points{{4, 3}}));  // reached only diagonally
  b.floodFillSurface(-1, 0, clBlack);                 // outside: nothing
  b.floodFillSurface(1, 1, clBlack);                  // already that colour
  // Still exactly the ring's 3 + 2 + 3 walls.
  EXPECT_EQ(pointsOf(b, clBlack).size(), 8u);
}

TEST(Bitmap, FloodFillMatchesColoursNotIndexes) {
  Bitmap b(3, 1, PixelFormat::pf8bit);
  // White appears twice. Filling from index 0 spreads into index 1 because the colours match, and
  // stops at black.
  b.setColorTable({clWhite, clWhite, clBlack, rgb(9, 9, 9)});
  b.setIndex(0, 0, 0);
  b.setIndex(1, 0, 1);
  b.setIndex(2, 0, 2);
  b.floodFillSurface(0, 0, rgb(9, 9, 9));
  EXPECT_EQ(pointsOf(b, rgb(9, 9, 9)), (Points{{0, 0}, {1, 0}}));
  // A colour that maps back to the seed's colour changes nothing.
  b.floodFillSurface(2, 0, rgb(1, 1, 1));
  EXPECT_EQ(b.index(2, 0), 2);
}

TEST(Bitmap, FloodFillCoversALargeMaze) {
  // A serpentine: walls on every other row leave one long winding path, the worst case for recursion.
  const int n = 1000;
  Bitmap b(n, n, PixelFormat::pf8bit);
  for (int y = 1; y < n; y += 2) {
    b.fillRect({0, y, n, y + 1}, clBlack);
    // The gaps alternate between the right and the left end, so the open path runs through every
    // open row in turn.
    const int gap = (y / 2) % 2 == 0 ? n - 1 : 0;
    b.setPixel(gap, y, clWhite);
  }
  b.floodFillSurface(0, 0, rgb(255, 0, 0));
  // 500 open rows of 1000 pixels plus the 500 gaps.
  EXPECT_EQ(pointsOf(b, rgb(255, 0, 0)).size(), static_cast<std::size_t>(n / 2 * n + n / 2));
  EXPECT_TRUE(pointsOf(b, clWhite).empty());
}

TEST(Bitmap, EqualityComparesPixelsFormatAndTable) {
  Bitmap a(2, 2, PixelFormat::pf8bit), b(2, 2, PixelFormat::pf8bit);
  EXPECT_EQ(a, b);
  b.setIndex(1, 1, 3);
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(Bitmap(2, 2, PixelFormat::pf24bit) == Bitmap(2, 2, PixelFormat::pf32bit));
}

TEST(Bitmap, QuantisingIsStable) {
  for (const PixelFormat f : {PixelFormat::pf15bit, PixelFormat::pf16bit, PixelFormat::pf24bit}) {
    // Samples 24-bit words in steps of 0x010203; quantising a second time must change nothing.
    for (std::uint32_t w = 0; w < 0x1000000; w += 0x010203) {
      const std::uint32_t q = quantiseWord(w, f);
      EXPECT_EQ(quantiseWord(q, f), q);
    }
  }
}

}  // namespace

// A band repeats its first row over its own columns only, clipped to the bitmap, in every format.
TEST(Bitmap, ABandRepeatsItsFirstRowAndNothingElse) {
  for (const PixelFormat f : {PixelFormat::pf8bit, PixelFormat::pf24bit}) {
    Bitmap b(6, 5, f);
    for (int x = 0; x < 6; ++x) b.setPixel(x, 1, clBlack);
    // The band's first row is row 1. It is copied into rows 2..4, clipped to columns 1..5, so
    // column 0 keeps its white.
    b.repeatFirstRow({1, 1, 9, 9});
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        const Color want = y == 1 || (y > 1 && x > 0) ? clBlack : clWhite;
        EXPECT_EQ(b.pixel(x, y), want) << x << "," << y << " of " << static_cast<int>(f);
      }
  }
}

// Within runs, a band repeats its first row only where a run lies, counted from the band's left edge even
// where that lies outside the bitmap; the pixels between the runs keep their own. Each case is a band, its
// run and its pitch, over a bitmap whose every pixel differs.
TEST(Bitmap, ABandRepeatsItsFirstRowWithinItsRunsOnly) {
  const struct {
    Rect band;
    int run, pitch;
  } cases[] = {
      {{0, 1, 40, 5}, 4, 5},  {{0, 0, 40, 9}, 8, 9},  {{2, 2, 39, 9}, 16, 17}, {{0, 0, 40, 9}, 32, 33},
      {{1, 0, 37, 6}, 3, 7},  {{-7, 1, 30, 6}, 4, 5}, {{-5, 1, 40, 4}, 4, 5},  {{-40, 0, 12, 3}, 8, 9},
      {{30, 0, 99, 7}, 4, 5}, {{0, 0, 40, 5}, 6, 6},  {{-3, 0, 40, 5}, 9, 4},  {{0, -1, 40, 5}, 4, 5},
  };
  for (const PixelFormat f : {PixelFormat::pf8bit, PixelFormat::pf24bit})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.band.left) + "," + std::to_string(c.band.top) + " run " +
                   std::to_string(c.run) + " pitch " + std::to_string(c.pitch) + " in " +
                   std::to_string(bitsPerPixelOf(f)) + " bits");
      Bitmap b(40, 10, f);
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x) b.setPixel(x, y, palette332()[(x * 7 + y * 13) % 256]);
      const Bitmap before = b;
      b.repeatFirstRow(c.band, c.run, c.pitch);
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x) {
          const bool inBand =
              c.band.top >= 0 && y > c.band.top && y < c.band.bottom && x >= c.band.left && x < c.band.right;
          // The phase counts from the band's left even where that is negative. With left −7, pitch
          // 5 and run 4, x = 0 gives 7 % 5 = 2, inside the run, while x = 2 gives 9 % 5 = 4,
          // outside. With a pitch below the run, as in 9 and 4, every column lies inside.
          const bool inRun = (x - c.band.left) % c.pitch < c.run;
          ASSERT_EQ(b.pixel(x, y), inBand && inRun ? before.pixel(x, c.band.top) : before.pixel(x, y))
              << x << "," << y;
        }
    }
}

// Copies, made or assigned over a bitmap of another size and format, are whole and stand on their own.
TEST(Bitmap, CopiesAreWholeAndIndependent) {
  for (const PixelFormat f :
       {PixelFormat::pf4bit, PixelFormat::pf8bit, PixelFormat::pf16bit, PixelFormat::pf24bit}) {
    SCOPED_TRACE(bitsPerPixelOf(f));
    Bitmap original(7, 5, f);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) original.setPixel(x, y, rgb(x * 36, y * 60, 200));
    original.moveTo(4, 2);
    Bitmap made(original);
    // The assigned target starts with another size and format, so assignment must replace both.
    Bitmap assigned(30, 2, PixelFormat::pf8bit);
    assigned = original;
    for (Bitmap* copy : {&made, &assigned}) {
      EXPECT_EQ(*copy, original);
      EXPECT_EQ(copy->penX(), 4);
      EXPECT_EQ(copy->penY(), 2);
      // Filling the copy must leave the original unchanged.
      copy->fillRect({0, 0, 7, 5}, clBlack);
      EXPECT_NE(original.pixel(0, 0), clBlack);
    }
  }
}

// A large block freed serves the next request of about its size, once: a load over an open project finds
// its memory mapped. One much smaller or larger gets a block of its own, and a small one never waits.
TEST(LargeBlocks, AFreedBlockServesTheNextRequestOfAboutItsSizeOnce) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer sees every block fresh";
#endif
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const auto blockOf = [](std::size_t bytes) {
    auto v = std::make_unique<detail::UnfilledVector<std::uint8_t>>();
    v->reserve(bytes);
    return v;
  };
  const struct {
    std::size_t asked;
    bool reused;
  } cases[] = {{16 * kMiB, true}, {9 * kMiB, true}, {7 * kMiB, false}, {17 * kMiB, false}};
  // Whatever an earlier test left kept is taken first (each request takes a kept block of up to twice its
  // size), so that each case starts with a kept block of exactly 16 MiB.
  const auto keepSixteen = [&] {
    std::vector<std::unique_ptr<detail::UnfilledVector<std::uint8_t>>> drains;
    // The requests are 4 MiB + 1, then 8, 16, 32 and 64 MiB, and all stay held until the 16 MiB
    // block is taken.
    for (std::size_t s = 4 * kMiB + 1; s <= 64 * kMiB; s = s / kMiB * kMiB * 2) drains.push_back(blockOf(s));
    auto sixteen = blockOf(16 * kMiB);
    // The address is noted before freeing, so the next request can be matched against it.
    const std::uint8_t* at = sixteen->data();
    drains.clear();
    sixteen.reset();
    return at;
  };
  for (const auto& c : cases) {
    const std::uint8_t* at = keepSixteen();
    const auto next = blockOf(c.asked);
    EXPECT_EQ(next->data() == at, c.reused) << c.asked / kMiB << " MiB";
    const auto after = blockOf(c.asked);
    EXPECT_NE(after->data(), at) << "a block serves one request";
    EXPECT_GE(next->capacity(), c.asked);
  }
}

// However a large block takes its pages, it holds what is written into it, also after it grows.
TEST(LargeBlocks, EveryKindOfPageGivesAWorkingBlock) {
  using detail::LargeBlockPages;
  // The setting is shared by later tests, so it is saved here and restored at the end.
  const LargeBlockPages before = detail::largeBlockPages;
  for (const LargeBlockPages pages :
       {LargeBlockPages::Plain, LargeBlockPages::Prefault, LargeBlockPages::Huge}) {
    SCOPED_TRACE(static_cast<int>(pages));
    detail::largeBlockPages = pages;
    detail::UnfilledVector<std::uint32_t> block;
    // The second reserve grows the block from 3 Mi to 5 Mi elements, so the values written before
    // the growth are checked after it.
    for (const std::size_t n : {std::size_t{3} << 20, std::size_t{5} << 20}) {
      detail::reserveLarge(block, n);
      EXPECT_GE(block.capacity(), n);
      const std::size_t kept = block.size();
      block.resize(n);
      // Only the new elements are written; the product, wrapped to 32 bits, varies from element to
      // element.
      for (std::size_t i = kept; i < n; ++i) block[i] = static_cast<std::uint32_t>(i * 2654435761u);
      std::size_t wrong = 0;
      for (std::size_t i = 0; i < n; ++i) wrong += block[i] != static_cast<std::uint32_t>(i * 2654435761u);
      EXPECT_EQ(wrong, 0u);
    }
  }
  detail::largeBlockPages = before;
}
