/*
 * Writes uncompressed BMP files from a Bitmap or an ImageList without ever holding the whole file.
 * appendHeader lays out the file and info headers, the 5-6-5 masks and the colour table, and
 * returns where the pixel rows begin. writeBmp passes those headers and then every row, bottom-up,
 * through FileWriter, which gathers bytes into pieces of about 1 MiB for the ByteSink. saveBmpFile
 * sends that stream into a FileReplacement output and commits only once writeBmp returns.
 * writeBmpStrip instead writes to a PlacedSink: the header once, then each group's slice of every
 * row at its own offset, then the row padding.
 */
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/core/BmpFile.h"
#include "platform/core/Bytes.h"
#include "platform/core/Files.h"
#include "platform/core/LargeBlocks.h"

namespace platform {

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitfields = 3;

// Rows are padded to whole 32-bit words: width 3 at 24 bits is 72 bits, and (72 + 31) / 32 * 4
// gives 12 bytes, 9 of them pixels.
std::size_t rowBytesOf(int width, int bits) { return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4; }

// The file and info headers, bit-field masks and colour table of an uncompressed file; the pixel rows
// follow at the offset returned.
std::size_t appendHeader(std::vector<std::uint8_t>& out, int w, int h, int bits, bool masks,
                         const std::vector<Color>& table) {
  const std::size_t rowBytes = rowBytesOf(w, bits);
  // The bit-field masks add 12 bytes, and each table entry takes 4 (blue, green, red, 0).
  const std::size_t offset = kFileHeader + kInfoHeader + (masks ? 12 : 0) + table.size() * 4;
  const std::size_t total = offset + rowBytes * h;
  out.push_back('B');
  out.push_back('M');
  appendLe32(out, static_cast<std::uint32_t>(total));
  appendLe32(out, 0);
  appendLe32(out, static_cast<std::uint32_t>(offset));
  appendLe32(out, kInfoHeader);
  appendLe32(out, static_cast<std::uint32_t>(w));
  // The height is written positive, so readers take the rows as bottom-up, the order both writers
  // emit.
  appendLe32(out, static_cast<std::uint32_t>(h));
  appendLe16(out, 1);
  appendLe16(out, static_cast<std::uint32_t>(bits));
  // Only pf16bit is marked as bit fields; pf15bit is written as plain 16-bit RGB, which readers
  // take as 5-5-5.
  appendLe32(out, masks ? kBitfields : kRgb);
  appendLe32(out, static_cast<std::uint32_t>(rowBytes * h));
  appendLe32(out, 2835);  // 72 dots per inch
  appendLe32(out, 2835);
  appendLe32(out, static_cast<std::uint32_t>(table.size()));
  appendLe32(out, 0);
  if (masks) {
    // These masks match encodeRow's 5-6-5 packing.
    appendLe32(out, 0xF800);
    appendLe32(out, 0x07E0);
    appendLe32(out, 0x001F);
  }
  for (const Color c : table) {
    out.push_back(static_cast<std::uint8_t>(blueOf(c)));
    out.push_back(static_cast<std::uint8_t>(greenOf(c)));
    out.push_back(static_cast<std::uint8_t>(redOf(c)));
    out.push_back(0);
  }
  return offset;
}

// The one writer of a file: the headers, then the rows bottom-up, each padded to whole words, passed on
// about 1 MiB at a time (a whole row at least when the rows are longer): a file is never held whole.
class FileWriter {
 public:
  FileWriter(const ByteSink& write, int width, int height, int bits, bool masks,
             const std::vector<Color>& table)
      : write_(write), padding_(rowBytesOf(width, bits) - (static_cast<std::size_t>(width) * bits + 7) / 8) {
    // The header sits at the front of the buffer, so it goes out with the first rows in one call.
    used_ = appendHeader(buffer_, width, height, bits, masks, table);
  }
  // Room for the next n bytes of the current row, each of which the caller writes.
  std::uint8_t* room(std::size_t n) {
    // A flush happens only when the buffer already holds bytes, so a row longer than kBand still
    // gets one contiguous block. The returned pointer is good only until the next call, since a
    // resize may move the buffer.
    if (used_ > 0 && used_ + n > kBand) flush();
    if (buffer_.size() < used_ + n) buffer_.resize(std::max(used_ + n, kBand));
    std::uint8_t* at = buffer_.data() + used_;
    used_ += n;
    return at;
  }
  void endRow() { std::memset(room(padding_), 0, padding_); }
  // There is no destructor that flushes, so without finish the last band never reaches the sink.
  void finish() { flush(); }

 private:
  static constexpr std::size_t kBand = std::size_t{1} << 20;
  void flush() {
    if (used_ > 0) write_(buffer_.data(), used_);
    used_ = 0;
  }

  // This is a reference: the sink must outlive the writer.
  const ByteSink& write_;
  const std::size_t padding_;
  std::vector<std::uint8_t> buffer_;
  std::size_t used_ = 0;
};

void checkNotEmpty(const Bitmap& bitmap) {
  if (bitmap.empty()) throw BitmapError("An empty bitmap cannot be written");
}

// Row y as the file holds it, without its padding, into dst.
void encodeRow(const Bitmap& bitmap, int y, std::uint8_t* dst) {
  const int bits = bitmap.bitsPerPixel(), w = bitmap.width();
  const bool masks = bitmap.pixelFormat() == PixelFormat::pf16bit;
  if (bitmap.indexed()) {
    const std::uint8_t* src = bitmap.indexRow(y);
    // Rows below 8 bits are built by OR-ing bits in, so the bytes are cleared first; the 8-bit
    // copy overwrites every byte anyway.
    if (bits < 8) std::memset(dst, 0, (static_cast<std::size_t>(w) * bits + 7) / 8);
    if (bits == 8) {
      std::memcpy(dst, src, static_cast<std::size_t>(w));
    } else if (bits == 4) {
      // An even x goes to the high nibble: indexes 0xA then 0x3 make the byte 0xA3.
      for (int x = 0; x < w; ++x)
        dst[x >> 1] |= static_cast<std::uint8_t>((src[x] & 0x0F) << ((x & 1) ? 0 : 4));
    } else {
      // The leftmost pixel lands in bit 7 of its byte.
      for (int x = 0; x < w; ++x) dst[x >> 3] |= static_cast<std::uint8_t>((src[x] & 1) << (7 - (x & 7)));
    }
    return;
  }
  const std::uint32_t* src = bitmap.wordRow(y);
  for (int x = 0; x < w; ++x) {
    const std::uint32_t r = (src[x] >> 16) & 0xFF, g = (src[x] >> 8) & 0xFF, b = src[x] & 0xFF;
    switch (bits) {
      case 16: {
        // For example, r=255, g=128, b=0 packs as 5-6-5 to 0xF800 | 0x0400 = 0xFC00, which is
        // stored low byte first.
        const std::uint32_t v = masks ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
                                      : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        dst[2 * x] = static_cast<std::uint8_t>(v);
        dst[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        break;
      }
      case 24:
        dst[3 * x] = static_cast<std::uint8_t>(b);
        dst[3 * x + 1] = static_cast<std::uint8_t>(g);
        dst[3 * x + 2] = static_cast<std::uint8_t>(r);
        break;
      default:
        dst[4 * x] = static_cast<std::uint8_t>(b);
        dst[4 * x + 1] = static_cast<std::uint8_t>(g);
        dst[4 * x + 2] = static_cast<std::uint8_t>(r);
        break;
    }
  }
}

}  // namespace

void writeBmp(const ByteSink& write, const Bitmap& bitmap) {
  checkNotEmpty(bitmap);
  const int bits = bitmap.bitsPerPixel();
  // An indexed file always carries its table's length; an empty table is written as a full black one,
  // which reads back the same colours.
  std::vector<Color> table;
  if (bitmap.indexed()) {
    table = bitmap.colorTable();
    // An empty table becomes 2^bits black entries, for example 2 entries at 1 bit.
    if (table.empty()) table.assign(std::size_t{1} << bits, clBlack);
  }
  FileWriter out(write, bitmap.width(), bitmap.height(), bits, bitmap.pixelFormat() == PixelFormat::pf16bit,
                 table);
  // This length leaves out the padding, which endRow adds.
  const std::size_t rowBytes = (static_cast<std::size_t>(bitmap.width()) * bits + 7) / 8;
  for (int y = bitmap.height() - 1; y >= 0; --y) {
    encodeRow(bitmap, y, out.room(rowBytes));
    out.endRow();
  }
  out.finish();
}

void saveBmpFile(const std::string& path, const Bitmap& bitmap, const Journal& journal) {
  // The check comes before the FileReplacement is made, so an empty bitmap never touches the
  // target. If writeBmp throws, commit is skipped and the replacement's destructor discards the
  // new file.
  checkNotEmpty(bitmap);
  FileReplacement replacement({path}, journal);
  FileReplacement::Output& out = replacement.output(0);
  writeBmp([&](const void* data, std::size_t size) { out.write(data, size); }, bitmap);
  replacement.commit();
}

bool bmpStripFits(std::int64_t count, int width, int height) {
  const std::int64_t stripWidth = count * width;
  // Both the strip's width as an int and its pixel count are bounded.
  return stripWidth <= std::numeric_limits<int>::max() && stripWidth * height <= kMaxBitmapPixels;
}

std::uint64_t bmpStripBytes(std::int64_t count, int width, int height) {
  // The size has no table or masks, as appendHeader gives for 24 bits with an empty table.
  return kFileHeader + kInfoHeader +
         static_cast<std::uint64_t>(rowBytesOf(static_cast<int>(count * width), 24)) *
             static_cast<std::uint64_t>(height);
}

void writeBmpStrip(const PlacedSink& write, const ImageList& list) {
  const int n = list.count(), w = list.width(), h = list.height();
  const std::int64_t width = std::int64_t{n} * w;
  // This also covers an empty list (n = 0) and zero-width images.
  if (width < 1 || h < 1) throw BitmapError("An empty bitmap cannot be written");
  if (!bmpStripFits(n, w, h))
    throw BitmapError("A strip of " + std::to_string(n) + " images is larger than the largest bitmap");
  std::vector<std::uint8_t> head;
  const std::size_t offset = appendHeader(head, static_cast<int>(width), h, 24, false, {});
  write(0, head.data(), head.size());
  const std::size_t rowBytes = rowBytesOf(static_cast<int>(width), 24);
  const std::size_t tileBytes = static_cast<std::size_t>(w) * 3;
  // About 1 MiB of rows a group, and a group's part of a row no shorter than 64 KiB, so that wide images
  // are not written a few hundred bytes at a time.
  constexpr std::size_t kBand = std::size_t{1} << 20, kLeast = std::size_t{64} << 10;
  // For example, 100 x 100 images take 300 bytes a row and 30000 each: kBand / 30000 = 34 and
  // kLeast / 300 = 218, so groups hold 218 images, or fewer when n is smaller.
  const std::size_t group =
      std::min<std::size_t>(n, std::max({std::size_t{1}, kBand / (tileBytes * h), kLeast / tileBytes}));
  detail::UnfilledVector<std::uint8_t> band;
  band.resize(group * tileBytes * h);
  for (int first = 0; first < n; first += static_cast<int>(group)) {
    // The last group may be short.
    const std::size_t count = std::min<std::size_t>(group, static_cast<std::size_t>(n - first));
    const std::size_t part = count * tileBytes;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t* src = list.words(first + static_cast<int>(i));
      for (int y = 0; y < h; ++y, src += w) {
        // File rows run bottom-up.
        std::uint8_t* dst = band.data() + static_cast<std::size_t>(h - 1 - y) * part + i * tileBytes;
        for (int x = 0; x < w; ++x, dst += 3) {
          dst[0] = static_cast<std::uint8_t>(src[x]);
          dst[1] = static_cast<std::uint8_t>(src[x] >> 8);
          dst[2] = static_cast<std::uint8_t>(src[x] >> 16);
        }
      }
    }
    // Band row k holds file row k for this group's columns, which start at first * tileBytes.
    for (int k = 0; k < h; ++k)
      write(offset + k * rowBytes + static_cast<std::size_t>(first) * tileBytes, band.data() + k * part, part);
  }
  // The padding is written once per row after all the groups, so every byte of the file is written
  // exactly once, as PlacedSink expects.
  const std::size_t padding = rowBytes - static_cast<std::size_t>(width) * 3;
  if (padding > 0) {
    const std::uint8_t zeros[3] = {};
    for (int k = 0; k < h; ++k) write(offset + k * rowBytes + rowBytes - padding, zeros, padding);
  }
}

}  // namespace platform
