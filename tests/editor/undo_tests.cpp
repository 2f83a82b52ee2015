/*
 * Tests of UndoHistory, a list of bitmap snapshots with an undo position. push stores the working
 * image at the position after the current one. undo copies the snapshot at the position back into
 * the working image and steps back one, with -1 meaning nothing to undo. Undone snapshots stay as
 * storage that later pushes overwrite. reset empties the history and, for a new size, drops the
 * list. A byte budget removes the oldest snapshots first, and storage goes before anything that
 * can still be undone. The budget is half the smallest memory figure the process may have:
 * physical memory, cgroup v1 or v2 limits, or RLIMIT_AS.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/UndoHistory.h"
#include "platform/core/Memory.h"

using platform::Bitmap;
using platform::Color;
using platform::PixelFormat;
using pxwk::UndoHistory;

namespace {

// Runs a script over a 3 x 3 working image: 'P' pushes, 'D' draws (each draw makes a new picture,
// numbered from 1; the blank start is picture 0), 'U' undoes. Tells which picture each further Undo
// restores until the history is empty.
struct Session {
  // pictures[0] is the blank start, so pictureNumber() gives 0 for it.
  Bitmap working{3, 3};
  std::vector<Bitmap> pictures{working};
  UndoHistory history;

  Session() { history.reset(3, 3); }

  void run(const std::string& script) {
    for (const char step : script) {
      if (step == 'P') history.push(working);
      if (step == 'D') {
        const int k = static_cast<int>(pictures.size());
        // Draw k colours pixel (k % 3, k / 3 % 3) with red k × 20, so each drawing differs from
        // the picture before it.
        working.setPixel(k % 3, k / 3 % 3, platform::rgb(k * 20, 0, 0));
        pictures.push_back(working);
      }
      if (step == 'U') history.undo(working);
    }
  }

  // Gives the index of the first recorded picture equal to the working image, or -1 if none
  // matches.
  int pictureNumber() const {
    for (std::size_t i = 0; i < pictures.size(); ++i)
      if (pictures[i] == working) return static_cast<int>(i);
    return -1;
  }

  // Undoes until undo returns false, noting which picture each step brought back.
  std::vector<int> undoAll() {
    std::vector<int> restored;
    while (history.undo(working)) restored.push_back(pictureNumber());
    return restored;
  }
};

Bitmap solid(int w, int h, Color c, PixelFormat f = PixelFormat::pf24bit) {
  Bitmap b(w, h, f);
  b.fillRect({0, 0, w, h}, c);
  return b;
}

}  // namespace

TEST(UndoHistory, UndoStepsOfTheEditorsCommands) {
  const struct {
    const char* event;
    const char* script;
    // In the last case, "PDPDPUUPD" pushes pictures 0, 1 and 2 and undoes twice, back to position
    // 0. The next push writes picture 1 at position 1 over the undone snapshot, and the draw makes
    // picture 3. That gives position 1, picture 3 shown and {1, 0} undone.
    int position, shown;  // undo position and picture on show after the script
    std::vector<int> undone;
  } cases[] = {
      {"freehand stroke or fill: press, draw, release", "PDP", 1, 1, {1, 0}},
      {"left-button line, ellipse or rectangle: release, commit push, draw", "PPD", 1, 1, {0, 0}},
      {"paste, then the release that commits it", "PPD", 1, 1, {0, 0}},
      {"right-button line, or a rotation", "PD", 0, 1, {0}},
      {"selection, cancelled shape or Copy", "P", 0, 0, {0}},
      {"fill on its own colour", "PP", 1, 0, {0, 0}},
      {"double click with fill", "PDPPP", 3, 1, {1, 1, 1, 0}},
      {"undo with an empty history", "U", -1, 0, {}},
      {"undo at position 0 draws snapshot 0 and empties the history", "PDU", -1, 0, {}},
      {"a push after undo overwrites the undone snapshots", "PDPDPUUPD", 1, 3, {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    Session s;
    s.run(c.script);
    EXPECT_EQ(s.history.undoPosition(), c.position);
    EXPECT_EQ(s.history.canUndo(), c.position >= 0);
    EXPECT_EQ(s.pictureNumber(), c.shown);
    EXPECT_EQ(s.undoAll(), c.undone);
    EXPECT_EQ(s.history.undoPosition(), -1);
    EXPECT_FALSE(s.history.canUndo());
    EXPECT_FALSE(s.history.undo(s.working));
    // Once the history is empty, a further undo leaves the last picture restored, or the shown one
    // if nothing was undone.
    EXPECT_EQ(s.pictureNumber(), c.undone.empty() ? c.shown : c.undone.back())
        << "an empty history draws nothing";
  }
}

TEST(UndoHistory, UndoneSnapshotsStayAsStorageThatPushesOverwrite) {
  Session s;
  // Three pushes and two undos leave position 0 with all three snapshots stored. The next push
  // reuses slot 1, so the count stays 3.
  s.run("PDPDPUU");
  EXPECT_EQ(s.history.count(), 3);
  EXPECT_EQ(s.history.undoPosition(), 0);
  s.run("PD");
  EXPECT_EQ(s.history.count(), 3);
  EXPECT_EQ(s.history.undoPosition(), 1);
}

TEST(UndoHistory, ResetEmptiesTheHistoryAndAChangedSizeEmptiesTheList) {
  const struct { int width, height, count; } cases[] = {{3, 3, 2}, {4, 3, 0}, {3, 4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Session s;
    s.run("PDPD");
    const int drawn = s.pictureNumber();
    // Reset to the same 3 × 3 size keeps both snapshots as storage. Any other width or height
    // drops them and frees their bytes.
    s.history.reset(c.width, c.height);
    EXPECT_EQ(s.history.count(), c.count);
    EXPECT_EQ(s.history.undoPosition(), -1);
    EXPECT_FALSE(s.history.undo(s.working));
    EXPECT_EQ(s.pictureNumber(), drawn) << "images of the earlier document are never drawn";
    if (c.count == 0) {
      EXPECT_EQ(s.history.bytes(), 0u);
    }
  }
}

TEST(UndoHistory, ASnapshotKeepsTheListsSizeLikeAnImageList) {
  UndoHistory history;
  // The list is 3 × 2 and the pushed image 2 × 4. The snapshot takes the list's size, keeping the
  // overlapping pixels and padding the third column with white.
  history.reset(3, 2);
  Bitmap working = solid(2, 4, platform::rgb(0, 0, 255));
  history.push(working);
  Bitmap restored = solid(3, 2, platform::clBlack);
  ASSERT_TRUE(history.undo(restored));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(restored.pixel(x, y), x < 2 ? platform::rgb(0, 0, 255) : platform::clWhite) << x << ", " << y;
  }
}

TEST(UndoHistory, UndoRestoresPixelValuesNotJustColours) {
  // Entries 0 and 1 are both black: a colour-only copy would bring index 1 back as index 0.
  Bitmap working(2, 1, PixelFormat::pf8bit);
  working.setColorTable({platform::clBlack, platform::clBlack, platform::clWhite});
  working.setIndex(0, 0, 1);
  working.setIndex(1, 0, 2);
  const Bitmap before = working;
  UndoHistory history;
  history.reset(2, 1);
  history.push(working);
  working.setIndex(0, 0, 0);
  working.setIndex(1, 0, 0);
  ASSERT_TRUE(history.undo(working));
  EXPECT_EQ(working, before);
}

TEST(UndoHistory, BeyondTheBudgetTheOldestSnapshotsGo) {
  // Snapshot size of a 3 × 3 image, the unit the budgets below are counted in.
  const std::size_t each = UndoHistory::snapshotBytes(Bitmap(3, 3));
  const struct {
    const char* name;
    std::size_t budget;
    int kept;
  } cases[] = {{"room for three", 3 * each, 3},
               {"room for three and a half", 3 * each + each / 2, 3},
               {"not even one: the newest stays", each / 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.history = UndoHistory(c.budget);
    s.history.reset(3, 3);
    // Pushes after draws 1 to 5, so the kept snapshots are the newest: 5, 4, 3 for a budget of
    // three.
    s.run("DPDPDPDPDP");
    EXPECT_EQ(s.history.count(), c.kept);
    EXPECT_EQ(s.history.undoPosition(), c.kept - 1);
    EXPECT_LE(s.history.bytes(), std::max(c.budget, each));
    std::vector<int> newest;
    for (int k = 0; k < c.kept; ++k) newest.push_back(5 - k);
    EXPECT_EQ(s.undoAll(), newest);
  }
}

TEST(UndoHistory, StorageGivesWayBeforeAnySnapshotThatCanBeUndone) {
  const std::size_t plain = UndoHistory::snapshotBytes(Bitmap(3, 3));
  Bitmap withPalette(3, 3);
  withPalette.setColorTable(platform::palette332());
  withPalette.setPixel(1, 1, platform::clBlack);
  const std::size_t big = UndoHistory::snapshotBytes(withPalette);
  // Three plain snapshots fit; after two undos, snapshot 0 and the bigger push fit only without the storage.
  const std::size_t budget = plain + big + UndoHistory::snapshotBytes(Bitmap());
  ASSERT_GE(budget, 3 * plain);
  Session s;
  s.history = UndoHistory(budget);
  s.history.reset(3, 3);
  s.run("PDPDPUU");
  ASSERT_EQ(s.history.count(), 3);
  s.history.push(withPalette);
  EXPECT_EQ(s.history.undoPosition(), 1);
  EXPECT_LE(s.history.bytes(), budget);
  ASSERT_TRUE(s.history.undo(s.working));
  // The first undo restores the palette snapshot, with its black pixel.
  EXPECT_EQ(s.working.pixel(1, 1), platform::clBlack);
  ASSERT_TRUE(s.history.undo(s.working));
  EXPECT_EQ(s.pictureNumber(), 0);
}

TEST(UndoHistory, TheDefaultBudgetKeepsEverySnapshotOfTheEditorsDocumentsAndTiles) {
  // A thousand strokes of two snapshots each on the start document, a new document and a large tile.
  const struct {
    int width, height;
    PixelFormat format;
  } cases[] = {
      {75, 75, PixelFormat::pf8bit}, {100, 100, PixelFormat::pf32bit}, {100, 100, PixelFormat::pf24bit}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Bitmap working(c.width, c.height, c.format);
    // The non-8-bit images also get a colour table, so snapshots include a palette as in the
    // editor's tiles.
    if (c.format != PixelFormat::pf8bit) working.setColorTable(platform::palette332());
    const Bitmap original = working;
    UndoHistory history;
    history.reset(c.width, c.height);
    for (int stroke = 0; stroke < 1000; ++stroke) {
      history.push(working);
      working.setPixel(stroke % c.width, stroke / c.width, platform::clBlack);
      history.push(working);
    }
    // Each of the 1000 strokes pushes twice, so all 2000 snapshots must fit the default budget.
    EXPECT_EQ(history.count(), 2000);
    EXPECT_EQ(history.undoPosition(), 1999);
    EXPECT_LE(history.bytes(), history.budget());
    int undos = 0;
    while (history.undo(working)) ++undos;
    EXPECT_EQ(undos, 2000);
    EXPECT_EQ(working, original);
  }
}

TEST(UndoHistory, ALargeImageStaysWithinTheBudgetOverHundredsOfStrokes) {
  const Bitmap probe(256, 256, PixelFormat::pf32bit);
  const std::size_t each = UndoHistory::snapshotBytes(probe);
  // Eight snapshots fit, so each push after the eighth drops the oldest.
  const std::size_t budget = 8 * each;  // a 256 MiB budget against a 4096 x 4096 image, scaled down
  UndoHistory history(budget);
  history.reset(256, 256);
  Bitmap working = probe;
  for (int stroke = 0; stroke < 300; ++stroke) {
    history.push(working);
    working.setPixel(stroke % 256, stroke / 256, platform::clBlack);
    history.push(working);
    ASSERT_LE(history.bytes(), budget);
  }
  EXPECT_EQ(history.count(), 8);
  EXPECT_EQ(history.undoPosition(), 7);
  // The newest eight pushes remain: from the one before stroke 296 to the one after stroke 299.
  ASSERT_TRUE(history.undo(working));
  // Stroke 299 sets pixel (43, 1), black in the newest snapshot.
  EXPECT_EQ(working.pixel(299 % 256, 1), platform::clBlack);
  while (history.undo(working)) {
  }
  // The oldest snapshot left was pushed before stroke 296, after stroke 295 had drawn. So pixel
  // 295 stays black and pixel 296 is white again.
  EXPECT_EQ(working.pixel(295 % 256, 1), platform::clBlack);
  EXPECT_EQ(working.pixel(296 % 256, 1), platform::clWhite);
}

// The budget comes from the machine's memory, which each case gives, so the test machine's does not count.
// Each stroke pushes before and after it, as a freehand stroke does; every stroke blackens its own pixel.
TEST(UndoHistory, TheMachinesMemoryBoundsTheHistoryAndTheOldestSnapshotsGoFirst) {
  constexpr std::size_t kMiB = std::size_t{1} << 20, kGiB = std::size_t{1} << 30;
  const struct {
    const char* name;
    std::size_t memory;
    int width, height;
    PixelFormat format;
    int strokes;
    int kept;  // snapshots left after the strokes
  } cases[] = {
      {"40 strokes on 1000 x 1000, 24 GiB: every one undoes", 24 * kGiB, 1000, 1000, PixelFormat::pf24bit, 40,
       80},
      {"1000 strokes on a 100 x 100 tile, 1 GiB", kGiB, 100, 100, PixelFormat::pf32bit, 1000, 2000},
      {"1000 strokes on the 8-bit start document, 1 GiB", kGiB, 75, 75, PixelFormat::pf8bit, 1000, 2000},
      {"40 strokes on 1000 x 1000, 64 MiB: the newest 8", 64 * kMiB, 1000, 1000, PixelFormat::pf24bit, 40, 8},
      {"2 strokes on 2000 x 2000, 16 MiB: the newest alone", 16 * kMiB, 2000, 2000, PixelFormat::pf32bit, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // undoBudgetFor turns the given memory figure into a budget, so the test machine's own memory
    // does not affect the cases.
    UndoHistory history(pxwk::undoBudgetFor(c.memory));
    history.reset(c.width, c.height);
    Bitmap working(c.width, c.height, c.format);
    if (c.format != PixelFormat::pf8bit) working.setColorTable(platform::palette332());
    const auto cell = [&](int stroke) { return std::pair{stroke % c.width, stroke / c.width}; };
    for (int stroke = 0; stroke < c.strokes; ++stroke) {
      history.push(working);
      const auto [x, y] = cell(stroke);
      working.setPixel(x, y, platform::clBlack);
      history.push(working);
    }
    EXPECT_EQ(history.undoPosition(), c.kept - 1);
    // The newest snapshot stays even when larger than the budget, as in the 2000 × 2000 case at 16
    // MiB.
    EXPECT_LE(history.bytes(), std::max(history.budget(), UndoHistory::snapshotBytes(working)));
    int undos = 0;
    while (history.undo(working)) ++undos;
    EXPECT_EQ(undos, c.kept);
    // The oldest snapshot left is the one pushed before stroke `first`: strokes before it stay drawn.
    const int first = c.strokes - c.kept / 2;
    for (int stroke = 0; stroke < c.strokes; ++stroke) {
      const auto [x, y] = cell(stroke);
      EXPECT_EQ(working.pixel(x, y), stroke < first ? platform::clBlack : platform::clWhite)
          << "stroke " << stroke;
    }
  }
}

// The budget is half of whichever figure is smallest, so that the history stays within what the kernel lets
// the editor have. Each case is physical memory, RLIMIT_AS and a made-up /sys/fs/cgroup with the v2 cgroup
// /app under /user.slice and the v1 memory cgroup /app.
TEST(UndoHistory, TheBudgetIsHalfOfTheSmallestMemoryTheEditorMayHave) {
  constexpr std::size_t kMiB = std::size_t{1} << 20, kGiB = std::size_t{1} << 30;
  constexpr rlim_t kNone = RLIM_INFINITY;
  namespace fs = std::filesystem;
  // mkdtemp creates a unique directory in place of the trailing XXXXXX. Each case builds its own
  // made-up cgroup tree beneath it.
  std::string tmpl = (fs::temp_directory_path() / "undo_budget.XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  // The two lines follow /proc/self/cgroup's format: a v1 memory controller line and a v2 line
  // with an empty controller list.
  const char* const cgroup = "4:memory:/app\n0::/user.slice/app\n";
  const struct {
    const char* name;
    std::size_t physical;
    const char *own, *parent, *v1;  // file texts; nullptr: no file
    rlim_t addressSpace;
    std::size_t budget;
  } cases[] = {
      {"physical memory", 16 * kGiB, "max\n", "max\n", "9223372036854771712\n", kNone, 8 * kGiB},
      {"the cgroup's memory.max", 16 * kGiB, "4294967296\n", "max\n", nullptr, kNone, 2 * kGiB},
      {"a parent cgroup's memory.max", 16 * kGiB, "4294967296\n", "3221225472\n", nullptr, kNone, 1536 * kMiB},
      {"the v1 memory.limit_in_bytes", 16 * kGiB, nullptr, nullptr, "2147483648\n", kNone, kGiB},
      {"RLIMIT_AS", 16 * kGiB, "4294967296\n", nullptr, "2147483648\n", kGiB, 512 * kMiB},
      {"physical memory below every limit", kGiB, "4294967296\n", nullptr, nullptr, 2 * kGiB, 512 * kMiB},
      {"a cgroup limit where physical memory is not told", 0, "1073741824\n", nullptr, nullptr, kNone,
       512 * kMiB},
      {"no files", 16 * kGiB, nullptr, nullptr, nullptr, kNone, 8 * kGiB},
      {"nothing told: the fallback", 0, "max\n", "max\n", "9223372036854771712\n", kNone, 256 * kMiB},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = dir / std::to_string(n++);
    for (const auto& [path, text] : {std::pair{"user.slice/app/memory.max", c.own},
                                     {"user.slice/memory.max", c.parent},
                                     {"memory/app/memory.limit_in_bytes", c.v1}}) {
      // A null text means that file is not created, so the code must work without it.
      if (!text) continue;
      fs::create_directories((root / path).parent_path());
      std::ofstream(root / path) << text;
    }
    EXPECT_EQ(
        pxwk::undoBudgetFor(platform::memoryLimitBytes(c.physical, cgroup, root.string(), c.addressSpace)),
        c.budget);
  }
  fs::remove_all(dir);
}

// The editor's own history reads the limits of its process: a soft RLIMIT_AS below the rest, set in a child,
// sets the child's budget, while the hard limit stays open.
TEST(UndoHistory, TheAddressSpaceLimitOfTheProcessSetsTheDefaultBudget) {
#if defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer, shadow memory alone would exceed the lowered limit.
  GTEST_SKIP() << "the sanitizer's shadow memory takes more address space than a limit leaves";
#endif
  rlimit now{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &now), 0);
  // Half the current limit is always below it, so setting it in the child makes RLIMIT_AS the
  // smallest figure.
  const rlim_t lower = static_cast<rlim_t>(platform::memoryLimitBytes() / 2);
  if (now.rlim_cur != RLIM_INFINITY && now.rlim_cur <= lower) GTEST_SKIP() << "the limit is lower already";
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // Only the soft limit is lowered; the hard limit keeps its current value.
    const rlimit soft{lower, now.rlim_max};
    if (setrlimit(RLIMIT_AS, &soft) != 0) _exit(2);
    // Exit 0 if a default-built history's budget is half the new limit, 1 if not, and 2 if the
    // limit could not be set.
    _exit(UndoHistory().budget() == lower / 2 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the limit could not be set";
}
