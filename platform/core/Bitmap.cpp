/*
 * Holds images either as one byte per pixel indexing a colour table (1-, 4- and 8-bit formats) or
 * as one 32-bit word per pixel with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The
 * 15- and 16-bit formats narrow those channels to fewer levels. Each write turns a colour into a
 * stored value: direct formats quantise it, and indexed formats take the nearest table entry
 * through a cache that copies share, with a shortcut for the 3-3-2 cube. Pixel, rectangle, line,
 * fill, row-repeat and copy operations clip to the bitmap. Resizing or reformatting builds a fresh
 * bitmap and assigns it in place.
 */
#include "platform/core/Bitmap.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/core/LargeBlocks.h"

namespace platform {

namespace {

// Stored words of opaque white and black; black also stands for any index past the end of a colour
// table.
constexpr std::uint32_t kWhiteWord = 0xFFFFFFFFu;
constexpr std::uint32_t kBlackWord = 0xFF000000u;

// Widening by bit replication, so that narrowing again (v >> (8 - n)) gives back the same channel value.
constexpr std::uint32_t widen5(std::uint32_t v) { return (v << 3) | (v >> 2); }
// Green keeps 6 bits: 32 widens to 128 | 2 = 130, and 130 >> 2 gives 32 again; a 5-bit 31 widens
// to 248 | 7 = 255.
constexpr std::uint32_t widen6(std::uint32_t v) { return (v << 2) | (v >> 4); }

std::size_t tableLimit(PixelFormat f) { return isIndexed(f) ? std::size_t{1} << bitsPerPixelOf(f) : 256; }

int distance2(Color a, Color b) {
  const int dr = redOf(a) - redOf(b);
  const int dg = greenOf(a) - greenOf(b);
  const int db = blueOf(a) - blueOf(b);
  return dr * dr + dg * dg + db * db;
}

// Linear search; on equal distance the first entry wins, an exact match ends the search, and an
// empty table gives 0.
int nearestIn(const std::vector<Color>& table, Color c) {
  int best = 0;
  int bestDistance = 0x7FFFFFFF;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int d = distance2(table[i], c);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  return best;
}

// Maps colours to a bitmap's stored values (indexed bitmaps answer from their own nearest-colour cache).
class StoreMapper {
 public:
  explicit StoreMapper(const Bitmap& dst) : dst_(dst) {}

  std::uint32_t fromWord(std::uint32_t word) {
    if (!dst_.indexed()) return quantiseWord(word, dst_.pixelFormat());
    return static_cast<std::uint32_t>(dst_.nearestIndex(platform::fromWord(word)));
  }

 private:
  const Bitmap& dst_;
};

// Stored values of dst for every index of an indexed src.
std::array<std::uint32_t, 256> indexLookup(const Bitmap& src, StoreMapper& mapper) {
  // Indices past src's table map as black, so stray stored values still convert; one lookup per
  // index replaces a colour search per pixel.
  std::array<std::uint32_t, 256> lut{};
  const auto& table = src.colorTable();
  for (std::size_t i = 0; i < lut.size(); ++i) {
    lut[i] = mapper.fromWord(i < table.size() ? toWord(table[i]) : kBlackWord);
  }
  return lut;
}

// Stack-based scanline fill of the 4-connected region around (x0, y0). Each seed grows into the
// widest matching run of its row, which is filled. Each matching run directly above and below that
// span then pushes one seed. The caller must make sure value itself does not match, or filled
// pixels would be seeded again without end.
template <typename T, typename Match>
void scanlineFill(T* pixels, int width, int height, int x0, int y0, T value, Match match) {
  std::vector<std::pair<int, int>> stack;
  stack.emplace_back(x0, y0);
  while (!stack.empty()) {
    const auto [sx, sy] = stack.back();
    stack.pop_back();
    T* row = pixels + static_cast<std::size_t>(sy) * width;
    // A seed may already have been filled by a run handled after it was pushed.
    if (!match(row[sx])) continue;
    int left = sx;
    while (left > 0 && match(row[left - 1])) --left;
    int right = sx;
    while (right + 1 < width && match(row[right + 1])) ++right;
    std::fill(row + left, row + right + 1, value);
    for (const int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= height) continue;
      const T* next = pixels + static_cast<std::size_t>(ny) * width;
      bool inRun = false;
      for (int x = left; x <= right; ++x) {
        const bool m = match(next[x]);
        if (m && !inRun) stack.emplace_back(x, ny);
        inRun = m;
      }
    }
  }
}

}  // namespace

int bitsPerPixelOf(PixelFormat f) {
  switch (f) {
    case PixelFormat::pf1bit:
      return 1;
    case PixelFormat::pf4bit:
      return 4;
    case PixelFormat::pf8bit:
      return 8;
    // 15-bit pixels occupy 16 bits, like 16-bit ones.
    case PixelFormat::pf15bit:
    case PixelFormat::pf16bit:
      return 16;
    case PixelFormat::pf24bit:
      return 24;
    case PixelFormat::pf32bit:
      return 32;
  }
  return 24;
}

bool isIndexed(PixelFormat f) {
  return f == PixelFormat::pf1bit || f == PixelFormat::pf4bit || f == PixelFormat::pf8bit;
}

// Cuts each channel to 5 bits (green to 6 for pf16bit) and widens it back, so stored words keep 8
// bits per channel: red 200 becomes 25, then 200 | 6 = 206. Other formats keep their RGB and get
// alpha 0xFF.
std::uint32_t quantiseNarrowWord(std::uint32_t word, PixelFormat format) {
  const std::uint32_t r = (word >> 16) & 0xFF, g = (word >> 8) & 0xFF, b = word & 0xFF;
  switch (format) {
    case PixelFormat::pf15bit:
      return 0xFF000000u | (widen5(r >> 3) << 16) | (widen5(g >> 3) << 8) | widen5(b >> 3);
    case PixelFormat::pf16bit:
      return 0xFF000000u | (widen5(r >> 3) << 16) | (widen6(g >> 2) << 8) | widen5(b >> 3);
    default:
      return 0xFF000000u | (word & 0xFFFFFFu);
  }
}

// Entry i takes red level i % 8, green level (i / 8) % 8 and blue level i / 64: entry 77 is
// rgb(180, 36, 85).
std::vector<Color> palette332() {
  static constexpr int kRedGreen[8] = {0, 36, 72, 108, 144, 180, 216, 255};
  static constexpr int kBlue[4] = {0, 85, 170, 255};
  std::vector<Color> table(256);
  for (int i = 0; i < 256; ++i) table[i] = rgb(kRedGreen[i % 8], kRedGreen[(i / 8) % 8], kBlue[i / 64]);
  return table;
}

std::vector<Color> defaultColorTable(PixelFormat format) {
  switch (format) {
    case PixelFormat::pf1bit:
      return {clBlack, clWhite};
    case PixelFormat::pf4bit:
      return {rgb(0, 0, 0),       rgb(128, 0, 0),   rgb(0, 128, 0),   rgb(128, 128, 0),
              rgb(0, 0, 128),     rgb(128, 0, 128), rgb(0, 128, 128), rgb(192, 192, 192),
              rgb(128, 128, 128), rgb(255, 0, 0),   rgb(0, 255, 0),   rgb(255, 255, 0),
              rgb(0, 0, 255),     rgb(255, 0, 255), rgb(0, 255, 255), rgb(255, 255, 255)};
    case PixelFormat::pf8bit:
      return palette332();
    default:
      return {};
  }
}

Bitmap::Bitmap() = default;

// New pixels are white; the Unfilled form leaves them as setSize leaves them.
Bitmap::Bitmap(int width, int height, PixelFormat format) : Bitmap(width, height, format, Unfilled{}) {
  fillWhite();
}

Bitmap::Bitmap(int width, int height, PixelFormat format, Unfilled) : format_(format) {
  setSize(width, height);
}

// The nearest-colour cache is shared with other, not copied. setColorTable and setSize drop a
// bitmap's pointer when they replace its table, which leaves the other bitmap with the cache
// matching its own table.
Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      table_(other.table_),
      penX_(other.penX_),
      penY_(other.penY_),
      nearest_(other.nearest_) {
  detail::copyBlock(idx_, other.idx_);
  detail::copyBlock(words_, other.words_);
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this == &other) return *this;
  table_ = other.table_;
  detail::copyBlock(idx_, other.idx_);
  detail::copyBlock(words_, other.words_);
  width_ = other.width_;
  height_ = other.height_;
  format_ = other.format_;
  penX_ = other.penX_;
  penY_ = other.penY_;
  nearest_ = other.nearest_;
  return *this;
}

// Sizes multiply in 64 bits so the limit check cannot overflow. An indexed bitmap gets its
// format's default table back and loses its cache. Only the store of its kind is resized; old
// elements stay in place without being rearranged by row, so callers fill or copy afterwards.
void Bitmap::setSize(int width, int height) {
  if (width < 0 || height < 0) throw BitmapError("Bitmap size cannot be negative");
  if (static_cast<std::int64_t>(width) * height > kMaxBitmapPixels) throw BitmapError("Bitmap is too large");
  width_ = width;
  height_ = height;
  const std::size_t n = static_cast<std::size_t>(width) * height;
  if (indexed()) {
    table_ = defaultColorTable(format_);
    nearest_.reset();
    detail::reserveLarge(idx_, n);
    idx_.resize(n);
  } else {
    detail::reserveLarge(words_, n);
    words_.resize(n);
  }
}

// The index is the entry nearest white, for example 1 in the default 1-bit table.
void Bitmap::fillWhite() {
  if (indexed()) {
    std::fill(idx_.begin(), idx_.end(), static_cast<std::uint8_t>(nearestIndex(clWhite)));
  } else {
    std::fill(words_.begin(), words_.end(), kWhiteWord);
  }
}

void Bitmap::renew(int width, int height) {
  setSize(width, height);
  fillWhite();
  penX_ = penY_ = 0;
}

void Bitmap::setColorTable(std::vector<Color> table) {
  // A 17-entry table for pf4bit throws; dropping the cache makes the next lookup rebuild it and
  // test again for the cube.
  if (table.size() > tableLimit(format_)) {
    throw BitmapError("Colour table of " + std::to_string(table.size()) + " entries is too long for " +
                      std::to_string(bitsPerPixel()) + " bits per pixel");
  }
  table_ = std::move(table);
  nearest_.reset();
}

// Converting whole images repeats the same few colours, so a small direct-mapped cache keeps the search
// over the table rare.
struct Bitmap::NearestCache {
  // Direct-mapped: a colour whose hash lands on a taken slot replaces the key there, so the cache
  // keeps its fixed size.
  static constexpr std::size_t kSlots = 4096;
  std::array<std::uint32_t, kSlots> keys{};  // words keep their 0xFF alpha byte: 0 marks an empty slot
  std::array<std::uint8_t, kSlots> values{};
  bool cube332 = false;  // the table is the 3-3-2 cube, whose own colours need no search
};

namespace {

// Channel value to its 3-3-2 level, or -1 for a value that is no level: red and green (8 levels), blue (4).
struct CubeLevels {
  std::array<std::int8_t, 256> redGreen, blue;
  CubeLevels() {
    redGreen.fill(-1);
    blue.fill(-1);
    const auto cube = palette332();
    // Entries 0 to 7 vary only red, and every 64th entry varies only blue. So redGreen gets levels
    // 0 to 7 at 0, 36, ..., 255, and blue gets 0 to 3 at 0, 85, 170 and 255.
    for (int i = 0; i < 8; ++i) redGreen[redOf(cube[i])] = static_cast<std::int8_t>(i);
    for (int i = 0; i < 4; ++i) blue[blueOf(cube[i * 64])] = static_cast<std::int8_t>(i);
  }
};
const CubeLevels kCubeLevels;

// The cube entry of a word whose colour is one of the cube's own, or -1.
inline int cubeEntry(std::uint32_t word) {
  const int r = kCubeLevels.redGreen[(word >> 16) & 0xFF], g = kCubeLevels.redGreen[(word >> 8) & 0xFF],
            b = kCubeLevels.blue[word & 0xFF];
  // The int8 levels widen to int keeping their sign, so the OR is negative when any channel is -1;
  // rgb(180, 36, 85) gives 5 + 8 + 64 = 77.
  return (r | g | b) >= 0 ? r + 8 * g + 64 * b : -1;
}

}  // namespace

int Bitmap::nearestIndex(Color c) const {
  if (!nearest_) {
    nearest_ = std::make_shared<NearestCache>();
    // The table is compared with the cube once per cache, not on every lookup.
    nearest_->cube332 = table_ == palette332();
  }
  const std::uint32_t word = toWord(c);
  if (nearest_->cube332) {
    if (const int i = cubeEntry(word); i >= 0) return i;
  }
  // Multiplicative hashing: the top 12 bits of the 32-bit product choose one of the 4096 slots; a
  // miss searches the table and overwrites the slot.
  const std::size_t slot = ((word * 0x9E3779B1u) >> 20) & (NearestCache::kSlots - 1);
  if (nearest_->keys[slot] != word) {
    nearest_->keys[slot] = word;
    nearest_->values[slot] = static_cast<std::uint8_t>(nearestIn(table_, c));
  }
  return nearest_->values[slot];
}

std::uint32_t Bitmap::wordAt(int x, int y) const {
  if (!indexed()) return wordRow(y)[x];
  const std::uint8_t i = index(x, y);
  return i < table_.size() ? toWord(table_[i]) : kBlackWord;
}

Color Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clInvalid;
  return fromWord(wordAt(x, y));
}

void Bitmap::setPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (indexed()) {
    setIndex(x, y, static_cast<std::uint8_t>(nearestIndex(c)));
  } else {
    wordRow(y)[x] = quantiseWord(toWord(c), format_);
  }
}

// Rectangles are half-open: {-5, 2, 3, 4} on a bitmap 10 wide fills columns 0 to 2 of rows 2 and
// 3.
void Bitmap::fillRect(const Rect& r, Color c) {
  const int left = std::max(r.left, 0), right = std::min(r.right, width_);
  const int top = std::max(r.top, 0), bottom = std::min(r.bottom, height_);
  if (left >= right || top >= bottom) return;
  if (indexed()) {
    const auto i = static_cast<std::uint8_t>(nearestIndex(c));
    for (int y = top; y < bottom; ++y) std::fill(indexRow(y) + left, indexRow(y) + right, i);
  } else {
    const std::uint32_t w = quantiseWord(toWord(c), format_);
    for (int y = top; y < bottom; ++y) std::fill(wordRow(y) + left, wordRow(y) + right, w);
  }
}

namespace {

// Copies runs of N pixels, one every `pitch`, from src to dst; N known here lets each run be a move or two.
template <int N, class T>
void copyRunsOf(const T* src, T* dst, int count, int pitch) {
  for (int k = 0; k < count; ++k, src += pitch, dst += pitch) std::memcpy(dst, src, N * sizeof(T));
}

// Copies `count` runs of `run` pixels, one every `pitch`, from src to dst, then the first `tail` pixels of
// the next run.
template <class T>
void copyRuns(const T* src, T* dst, int count, int run, int pitch, int tail) {
  switch (run) {
    case 4:
      copyRunsOf<4>(src, dst, count, pitch);
      break;
    case 8:
      copyRunsOf<8>(src, dst, count, pitch);
      break;
    case 16:
      copyRunsOf<16>(src, dst, count, pitch);
      break;
    case 32:
      copyRunsOf<32>(src, dst, count, pitch);
      break;
    default:
      for (int k = 0; k < count; ++k) std::copy_n(src + k * pitch, run, dst + k * pitch);
  }
  if (tail > 0) std::copy_n(src + count * pitch, tail, dst + count * pitch);
}

}  // namespace

// Copies the top row's span [left, right) into every row below it within r; nothing happens unless
// r's top row lies inside the bitmap, since that row is the source.
void Bitmap::repeatFirstRow(const Rect& r) {
  const int left = std::max(r.left, 0), right = std::min(r.right, width_);
  const int top = std::max(r.top, 0), bottom = std::min(r.bottom, height_);
  if (left >= right || top != r.top || top >= bottom) return;
  for (int y = top + 1; y < bottom; ++y) {
    if (indexed())
      std::copy(indexRow(top) + left, indexRow(top) + right, indexRow(y) + left);
    else
      std::copy(wordRow(top) + left, wordRow(top) + right, wordRow(y) + left);
  }
}

// Like the form above, but only runs of `run` pixels starting every `pitch` pixels from r.left are
// copied, and the gaps between them keep their pixels.
void Bitmap::repeatFirstRow(const Rect& r, int run, int pitch) {
  const int top = std::max(r.top, 0), bottom = std::min(r.bottom, height_);
  const int right = std::min(r.right, width_);
  if (top != r.top || top >= bottom || run <= 0 || pitch <= 0) return;
  // A run as long as the pitch leaves no gaps, so the whole span becomes one run.
  if (run >= pitch) run = pitch = std::max(right - r.left, 1);
  // Runs are counted from r.left. Left of the bitmap they are cut: the copy starts with the part inside of
  // the run across the edge, then goes on with the first run that starts inside.
  int left = r.left, headEnd = 0;
  if (left < 0) {
    // k counts the pitches to the first run starting at or right of column 0. With left -10, pitch
    // 8 and run 4, k is 2, the run from -2 gives headEnd 2, and left becomes 6.
    const int k = (-left + pitch - 1) / pitch;
    headEnd = std::clamp(left + (k - 1) * pitch + run, 0, std::max(right, 0));
    left += k * pitch;
  }
  const int width = std::max(right - left, 0);
  // Whole runs that fit, then a partial one: from left 6 to right 33 with run 4 and pitch 8, that
  // is runs at 6, 14 and 22 and a tail of 3 at 30.
  const int count = width >= run ? (width - run) / pitch + 1 : 0;
  const int tail = std::min(width - count * pitch, run);
  const auto repeat = [&](auto rowOf) {
    for (int y = top + 1; y < bottom; ++y) {
      if (headEnd > 0) std::copy(rowOf(top), rowOf(top) + headEnd, rowOf(y));
      copyRuns(rowOf(top) + left, rowOf(y) + left, count, run, pitch, tail);
    }
  };
  if (indexed())
    repeat([this](int y) { return indexRow(y); });
  else
    repeat([this](int y) { return wordRow(y); });
}

void Bitmap::draw(int x, int y, const Bitmap& src) {
  copyRect(Rect{x, y, x + src.width(), y + src.height()}, src, Rect{0, 0, src.width(), src.height()});
}

// words holds w by h values row by row; the clip sums in 64 bits so a large x + w cannot overflow.
void Bitmap::drawWords(int x, int y, const std::uint32_t* words, int w, int h) {
  const int x0 = std::max(x, 0), x1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{x} + w, width_));
  const int y0 = std::max(y, 0), y1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{y} + h, height_));
  if (x0 >= x1 || y0 >= y1) return;
  StoreMapper mapper(*this);
  // A sheet of the cube takes most of its pixels straight from the cube, without a call per pixel.
  const bool cube = indexed() && (nearestIndex(clWhite), nearest_->cube332);
  for (int row = y0; row < y1; ++row) {
    const std::uint32_t* src = words + static_cast<std::size_t>(row - y) * w + (x0 - x);
    const int n = x1 - x0;
    if (!indexed()) {
      std::uint32_t* dst = wordRow(row) + x0;
      if (format_ == PixelFormat::pf24bit || format_ == PixelFormat::pf32bit) {
        // 24- and 32-bit pixels keep the source's RGB and take alpha 0xFF, whatever the source's
        // top byte.
        for (int i = 0; i < n; ++i) dst[i] = 0xFF000000u | (src[i] & 0xFFFFFFu);
      } else {
        for (int i = 0; i < n; ++i) dst[i] = quantiseNarrowWord(src[i], format_);
      }
      continue;
    }
    std::uint8_t* dst = indexRow(row) + x0;
    for (int i = 0; i < n; ++i) {
      // When the table is the cube, cubeEntry ignores the top byte, so any source word whose RGB
      // is a cube colour maps straight to its entry.
      const int entry = cube ? cubeEntry(src[i]) : -1;
      dst[i] = static_cast<std::uint8_t>(entry >= 0 ? entry : mapper.fromWord(src[i]));
    }
  }
}

// Nearest-neighbour scaling: each destination pixel takes the source pixel at the proportional
// position in srcRect. Pixels whose source point falls outside src are left as they were.
void Bitmap::copyRect(const Rect& dstRect, const Bitmap& src, const Rect& srcRect) {
  if (dstRect.empty() || srcRect.empty() || empty() || src.empty()) return;
  if (&src == this) {
    // Copying into itself reads from a snapshot, so overlapping rectangles see the pixels as they
    // were before the copy.
    const Bitmap copy(src);
    copyRect(dstRect, copy, srcRect);
    return;
  }
  const std::int64_t dw = dstRect.width(), dh = dstRect.height();
  const std::int64_t sw = srcRect.width(), sh = srcRect.height();
  const int x0 = std::max(dstRect.left, 0), x1 = std::min(dstRect.right, width_);
  const int y0 = std::max(dstRect.top, 0), y1 = std::min(dstRect.bottom, height_);
  if (x0 >= x1 || y0 >= y1) return;

  // Source column of each destination column; -1 where the source point lies outside src.
  std::vector<int> columns(static_cast<std::size_t>(x1 - x0));
  for (int x = x0; x < x1; ++x) {
    // With dstRect 10 wide and srcRect 5 wide from 0, column 7 reads 7 * 5 / 10 = 3; the products
    // are 64-bit.
    const std::int64_t sx = srcRect.left + (x - dstRect.left) * sw / dw;
    columns[x - x0] = sx >= 0 && sx < src.width() ? static_cast<int>(sx) : -1;
  }
  // An exact copy moves stored values unchanged: same format, no scaling and, for indexed bitmaps,
  // the same table.
  const bool exact = format_ == src.format_ && dw == sw && dh == sh && (!indexed() || table_ == src.table_);
  StoreMapper mapper(*this);
  std::array<std::uint32_t, 256> lut{};
  if (!exact && src.indexed()) lut = indexLookup(src, mapper);

  for (int y = y0; y < y1; ++y) {
    const std::int64_t sy = srcRect.top + (y - dstRect.top) * sh / dh;
    if (sy < 0 || sy >= src.height()) continue;
    const int srow = static_cast<int>(sy);
    if (exact) {
      // Same size means the clipped columns map to one contiguous source span wherever it is inside src.
      for (int x = x0; x < x1;) {
        if (columns[x - x0] < 0) {
          ++x;
          continue;
        }
        int end = x;
        while (end < x1 && columns[end - x0] >= 0) ++end;
        const int sx = columns[x - x0];
        if (indexed()) {
          std::memcpy(indexRow(y) + x, src.indexRow(srow) + sx, static_cast<std::size_t>(end - x));
        } else {
          std::memcpy(wordRow(y) + x, src.wordRow(srow) + sx, static_cast<std::size_t>(end - x) * 4);
        }
        x = end;
      }
      continue;
    }
    for (int x = x0; x < x1; ++x) {
      const int sx = columns[x - x0];
      if (sx < 0) continue;
      // Direct sources go through the mapper word by word: quantised for direct targets, or given
      // the nearest entry for indexed ones.
      const std::uint32_t v =
          src.indexed() ? lut[src.indexRow(srow)[sx]] : mapper.fromWord(src.wordRow(srow)[sx]);
      if (indexed()) {
        indexRow(y)[x] = static_cast<std::uint8_t>(v);
      } else {
        wordRow(y)[x] = v;
      }
    }
  }
}

// Keeps the overlapping top-left part; new pixels are white in this bitmap's table, and the table,
// cache and pen carry over.
void Bitmap::resize(int width, int height) {
  if (width == width_ && height == height_) return;
  Bitmap next(width, height, format_);
  next.table_ = table_;
  next.nearest_ = nearest_;
  // The new bitmap was filled white against the default table, so it is filled again with this
  // table's white index.
  if (indexed())
    std::fill(next.idx_.begin(), next.idx_.end(), static_cast<std::uint8_t>(nearestIndex(clWhite)));
  const int w = std::min(width, width_), h = std::min(height, height_);
  for (int y = 0; y < h; ++y) {
    if (indexed()) {
      std::memcpy(next.indexRow(y), indexRow(y), static_cast<std::size_t>(w));
    } else {
      std::memcpy(next.wordRow(y), wordRow(y), static_cast<std::size_t>(w) * 4);
    }
  }
  next.penX_ = penX_;
  next.penY_ = penY_;
  *this = std::move(next);
}

void Bitmap::setPixelFormat(PixelFormat format) {
  if (format == format_) return;
  Bitmap next(width_, height_, format);
  // A table that fits the new format carries over, for example 16 entries into pf8bit; a 256-entry
  // table going to pf4bit gives way to the default.
  if (!table_.empty() && table_.size() <= tableLimit(format)) {
    next.table_ = table_;
    // Building the new bitmap filled it white and may have made a cache for the default table,
    // which no longer matches.
    next.nearest_.reset();
  }
  StoreMapper mapper(next);
  std::array<std::uint32_t, 256> lut{};
  // Indexed pixels convert once per index through the lookup; direct ones convert per pixel
  // through the mapper.
  if (indexed()) lut = indexLookup(*this, mapper);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t v = indexed() ? lut[indexRow(y)[x]] : mapper.fromWord(wordRow(y)[x]);
      if (next.indexed()) {
        next.indexRow(y)[x] = static_cast<std::uint8_t>(v);
      } else {
        next.wordRow(y)[x] = v;
      }
    }
  }
  next.penX_ = penX_;
  next.penY_ = penY_;
  *this = std::move(next);
}

// Draws from the pen towards (x, y) without the end point and leaves the pen there. From (0, 0) to
// (3, 1) it plots (0, 0), (1, 0) and (2, 1); a zero-length line plots nothing.
void Bitmap::lineTo(int x, int y, Color c) {
  // Classic Bresenham along the major axis; a tie at the half-way point keeps the minor coordinate.
  const std::int64_t dx = std::llabs(static_cast<std::int64_t>(x) - penX_);
  const std::int64_t dy = std::llabs(static_cast<std::int64_t>(y) - penY_);
  const int stepX = penX_ < x ? 1 : -1, stepY = penY_ < y ? 1 : -1;
  const bool xMajor = dx >= dy;
  const std::int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  // A line wholly beside the bitmap draws nothing; not walking it keeps far-off coordinates cheap.
  if (std::max(penX_, x) < 0 || std::min(penX_, x) >= width_ || std::max(penY_, y) < 0 ||
      std::min(penY_, y) >= height_) {
    moveTo(x, y);
    return;
  }
  const std::uint32_t value =
      indexed() ? static_cast<std::uint32_t>(nearestIndex(c)) : quantiseWord(toWord(c), format_);
  // 64-bit positions keep far-off endpoints from overflowing; pixels outside the bitmap are walked
  // but not written.
  std::int64_t cx = penX_, cy = penY_;
  std::int64_t d = 2 * minor - major;
  for (std::int64_t i = 0; i < major; ++i) {
    if (cx >= 0 && cy >= 0 && cx < width_ && cy < height_) {
      if (indexed()) {
        setIndex(static_cast<int>(cx), static_cast<int>(cy), static_cast<std::uint8_t>(value));
      } else {
        wordRow(static_cast<int>(cy))[cx] = value;
      }
    }
    if (d > 0) {
      (xMajor ? cy : cx) += xMajor ? stepY : stepX;
      d -= 2 * major;
    }
    d += 2 * minor;
    (xMajor ? cx : cy) += xMajor ? stepX : stepY;
  }
  moveTo(x, y);
}

// Fills the 4-connected area of pixels sharing the colour at (x, y); a point outside the bitmap
// does nothing.
void Bitmap::floodFillSurface(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::uint32_t target = wordAt(x, y);
  if (indexed()) {
    const auto value = static_cast<std::uint8_t>(nearestIndex(c));
    // Equal colours match whatever index holds them; a fill that would not change the colour stops here,
    // as the filled pixels would match again.
    std::array<bool, 256> match{};
    for (std::size_t i = 0; i < match.size(); ++i) {
      match[i] = (i < table_.size() ? toWord(table_[i]) : kBlackWord) == target;
    }
    if (match[value]) return;
    scanlineFill(idx_.data(), width_, height_, x, y, value, [&](std::uint8_t v) { return match[v]; });
  } else {
    // Direct pixels match by exact stored word, and the fill is skipped when the quantised colour
    // equals the target.
    const std::uint32_t value = quantiseWord(toWord(c), format_);
    if (value == target) return;
    scanlineFill(words_.data(), width_, height_, x, y, value,
                 [target](std::uint32_t v) { return v == target; });
  }
}

// Compares size, format, table and pixels; the pen and the cache play no part.
bool Bitmap::operator==(const Bitmap& o) const {
  return width_ == o.width_ && height_ == o.height_ && format_ == o.format_ && table_ == o.table_ &&
         idx_ == o.idx_ && words_ == o.words_;
}

}  // namespace platform
