/*
 * Tests of how the editor starts and ends. One argument means tile mode: the named bitmap is
 * edited and written back on close. Any other argument count starts standalone with a white 75 ×
 * 75, 256-colour template. pwrite is wrapped so that a forked child can stop right after a chosen
 * write. This lets the tests check that a write-back in place, or a workspace's interrupted save,
 * never leaves a torn file once the editor starts again. Further tests cover read-only and
 * unreadable files, the status bar, the clipboard at start, menu captions, and the help viewer
 * launch.
 */
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/FileReplacement.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/qtbase/Clipboard.h"
#include "tests/editor/EditorFixture.h"

using platform::PixelFormat;
using platform::rgb;
using testing_support::CallKind;

namespace {
// Zero in the parent, so the wrapper only counts writes in a child that sets stopAtWrite.
int stopAtWrite = 0, writesSeen = 0;  // set in a child process only
}  // namespace

// The writes of a file's contents, whichever code runs them: the process stops after the chosen one, as a
// kill there would.
extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  // Looks up the next pwrite in link order once, so every call still does the real write before
  // counting it.
  static const auto real =
      reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(dlsym(RTLD_NEXT, "pwrite"));
  const ssize_t result = real(fd, data, size, offset);
  // Exit status 7 tells the parent that the process stopped at the chosen write, not by finishing.
  if (stopAtWrite > 0 && ++writesSeen == stopAtWrite) _exit(7);
  return result;
}

namespace {
// Visibility of the five File items and Exit, in menu order, for comparing with one expected
// vector.
std::vector<bool> fileItemsShown(const pxwk::TfrmMain& f) {
  return {f.NewFile.visible(),    f.OpenFile.visible(), f.SaveFile.visible(),
          f.SaveFileAs.visible(), f.Divider.visible(),  f.mnuFile_Exit.visible()};
}
}  // namespace

// Cases: no arguments, one tile path, and two arguments that a space would join into one path.
// Only the single argument gives tile mode.
TEST_F(EditorTest, OneArgumentIsTileModeAndAnyOtherCountStandalone) {
  const std::string tile =
      bitmapFile("tile24.bmp", 16, 16, PixelFormat::pf24bit, [](int, int) { return rgb(9, 99, 199); });
  const struct {
    std::vector<std::string> args;
    bool tileMode;
    const char* size;
    std::string file;
  } cases[] = {{{}, false, "Bitmap Size= 75 x 75", ""},
               {{tile}, true, "Bitmap Size= 16 x 16", tile},
               {{scratch() + "My", "Tile.bmp"}, false, "Bitmap Size= 75 x 75", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.size());
    start(c.args);
    EXPECT_EQ(frm->tileMode, c.tileMode);
    const bool all = !c.tileMode;
    // Tile mode hides every File item but Exit. Exit stays visible in all cases.
    EXPECT_EQ(fileItemsShown(*frm), (std::vector<bool>{all, all, all, all, all, true}));
    EXPECT_EQ(frm->SaveFile.enabled(), c.tileMode) << "standalone starts with Save disabled";
    EXPECT_EQ(frm->stbMain.panelText(0), "Colors=256");
    EXPECT_EQ(frm->stbMain.panelText(1), c.size);
    EXPECT_EQ(frm->stbMain.panelText(2), "Filename: " + c.file);
    EXPECT_EQ(frm->stbMain.panelText(3), "");
    EXPECT_EQ(frm->grdIcon.colCount(), frm->document.width());
    EXPECT_EQ(frm->grdIcon.rowCount(), frm->document.height());
    EXPECT_TRUE(frm->mnuBitmap_Rotate.enabled());
    EXPECT_EQ(frm->caption(), "Pixandra");
  }
  // No start in these cases asks a question or shows a message.
  EXPECT_TRUE(ui.calls().empty());
}

TEST_F(EditorTest, TheStatusBarHasItsFourPanels) {
  start();
  ASSERT_EQ(frm->stbMain.panelCount(), 4);
  const int widths[] = {60, 120, 610, 50};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(frm->stbMain.panel(i).width, widths[i]);
  EXPECT_FALSE(frm->stbMain.panel(3).bevel);
  EXPECT_EQ(frm->stbMain.height(), 19);
}

TEST_F(EditorTest, TheStandaloneStartShowsTheWhiteTemplateWithThe332Palette) {
  start();
  EXPECT_EQ(frm->document.pixelFormat(), PixelFormat::pf8bit);
  EXPECT_EQ(frm->workingImage().pixel(40, 40), platform::clWhite);
  EXPECT_EQ(frm->editorPalette, platform::palette332());
  // Index 75 of the palette table must hold this colour, as the 332 palette lays it out.
  EXPECT_EQ(frm->paletteTable[75], rgb(108, 36, 85));
  EXPECT_EQ(shown(74, 74), platform::clWhite);
  EXPECT_EQ(frm->imgActual.width(), 75);
}

TEST_F(EditorTest, TileModeWritesTheDrawingBackIn24BitsOnClose) {
  const std::string tile =
      bitmapFile("tile24.bmp", 16, 16, PixelFormat::pf24bit, [](int x, int) { return rgb(x * 16, 1, 2); });
  start({tile});
  EXPECT_EQ(frm->document.pixelFormat(), PixelFormat::pf24bit) << "the file's pixels are kept";
  frm->editWorkingImage().setPixel(3, 4, rgb(1, 2, 3));
  frm->mnuFile_Exit.click();
  EXPECT_FALSE(frm->showing());
  const platform::Bitmap back = platform::loadBmpFile(tile);
  EXPECT_EQ(back.pixelFormat(), PixelFormat::pf24bit);
  EXPECT_EQ(back.width(), 16);
  EXPECT_EQ(back.height(), 16);
  EXPECT_EQ(back.pixel(3, 4), rgb(1, 2, 3));
  EXPECT_EQ(back.pixel(15, 0), rgb(240, 1, 2));
  // Tile mode saves without asking on exit.
  EXPECT_TRUE(ui.calls().empty()) << "no question on close";
}

// A tile file handed over in a folder the user may not write (a shared folder) is written back in place:
// no new file can be made beside it, but the file itself may be written. A folder nobody may write is
// closed to root too, so the test holds whoever runs it.
TEST_F(EditorTest, TheWriteBackIntoAReadOnlyFolderWritesTheWritableFileInPlace) {
  fs::create_directories(scratch() + "shared");
  const std::string tile = scratch() + "shared/tile.bmp";
  platform::saveBmpFile(tile, platform::Bitmap(16, 16));
  // 0555 takes write permission off the folder, so no temporary file can be made beside the tile.
  // The file itself stays writable.
  chmod((scratch() + "shared").c_str(), 0555);
  start({tile});
  frm->editWorkingImage().setPixel(3, 4, rgb(0, 0, 255));
  frm->mnuFile_Exit.click();
  // The folder is made writable again before the checks, so the scratch area can be cleaned up
  // whatever the outcome.
  chmod((scratch() + "shared").c_str(), 0755);
  EXPECT_TRUE(ui.calls().empty()) << "no \"Error: Unable to Save File\"";
  EXPECT_EQ(platform::loadBmpFile(tile).pixel(3, 4), rgb(0, 0, 255));
  // Exactly one entry in the folder means the write-back left no temporary or backup file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch() + "shared"), {}), 1);
}

// A write-back in place stopped after any write leaves the old file or the new one, whole, once the editor
// starts again.
TEST_F(EditorTest, AWriteBackInPlaceStoppedAtAnyWriteIsWholeAtTheNextStart) {
  fs::create_directories(scratch() + "shared");
  // A 1000 × 700 24-bit tile is large enough that writing it back takes several pwrite calls, so
  // stops can fall inside the write.
  const std::string tile = bitmapFile("shared/tile.bmp", 1000, 700, PixelFormat::pf24bit,
                                      [](int x, int y) { return rgb(x, y, x ^ y); });
  const std::string oldBytes = bytesOf(tile);
  const auto edit = [&] {
    start({tile});
    for (int y = 0; y < 700; y += 3) frm->editWorkingImage().setPixel(y, y, rgb(0, 0, 255));
  };
  chmod((scratch() + "shared").c_str(), 0555);
  edit();
  // One uninterrupted close records the bytes a finished write-back leaves.
  frm->close();
  const std::string newBytes = bytesOf(tile);
  ASSERT_NE(newBytes, oldBytes);
  bool torn = false;
  // Each pass restores the old bytes, edits again and closes in a child that stops after write
  // number `stop`. The loop ends at the first pass whose child exits 0, because its close finished
  // before reaching that write.
  for (int stop = 1;; ++stop) {
    SCOPED_TRACE(testing::Message() << "stopped at write " << stop);
    chmod((scratch() + "shared").c_str(), 0755);
    std::ofstream(tile, std::ios::binary | std::ios::trunc) << oldBytes;
    chmod((scratch() + "shared").c_str(), 0555);
    edit();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      stopAtWrite = stop;
      frm->close();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    const std::string left = bytesOf(tile);
    // Records that some stop left a file on disk that was neither version. This proves the check
    // after the restart had a torn file to repair.
    torn |= left != oldBytes && left != newBytes;
    // A fresh start must finish or undo the interrupted replacement before anything reads the
    // tile.
    start();
    const std::string now = bytesOf(tile);
    EXPECT_TRUE(now == oldBytes || now == newBytes) << "a torn file";
    if (WEXITSTATUS(status) == 0) break;
  }
  EXPECT_TRUE(torn) << "no stop came inside the write";
  chmod((scratch() + "shared").c_str(), 0755);
  EXPECT_TRUE(ui.calls().empty());
}

// A workspace's write of the file cut short in its copy is finished before the editor reads the file, so the
// editor never opens a torn file, and its own write-back is never overtaken by the workspace's later.
TEST_F(EditorTest, AWorkspacesWriteCutShortIsFinishedBeforeTheEditorReadsTheFile) {
  fs::create_directories(scratch() + "shared");
  const std::string tile =
      bitmapFile("shared/tile.bmp", 1000, 700, PixelFormat::pf24bit, [](int x, int y) { return rgb(x, y, 0); });
  platform::Bitmap exported(1000, 700, PixelFormat::pf24bit);
  exported.setPixel(5, 5, rgb(0, 0, 255));
  chmod((scratch() + "shared").c_str(), 0555);
  // The journal directory under XDG_CACHE_HOME is passed to saveBmpFile here and to
  // finishAllInterruptedReplacements below.
  const std::string workspaceJournal = std::string(std::getenv("XDG_CACHE_HOME")) + "/Halvorn/tlwkproj";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    stopAtWrite = 4;  // three writes aside, the first of the copy into the file
    platform::saveBmpFile(tile, exported, workspaceJournal);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Exit status 7 confirms the child stopped inside the save, at the chosen write, rather than
  // finishing it.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
  start({tile});
  // The exported blue pixel and the white far corner show the editor read the finished new image,
  // not a torn one.
  EXPECT_EQ(frm->workingImage().pixel(5, 5), rgb(0, 0, 255));
  EXPECT_EQ(frm->workingImage().pixel(999, 699), platform::clWhite);
  frm->editWorkingImage().setPixel(6, 6, rgb(255, 0, 0));
  frm->close();
  // Running the workspace's own recovery after the editor closed must not bring back its older
  // copy over the editor's write-back.
  platform::finishAllInterruptedReplacements(workspaceJournal);
  chmod((scratch() + "shared").c_str(), 0755);
  EXPECT_EQ(platform::loadBmpFile(tile).pixel(6, 6), rgb(255, 0, 0));
  EXPECT_TRUE(ui.calls().empty());
}

TEST_F(EditorTest, ClosingWritesNothingOutsideTileMode) {
  const std::string file =
      bitmapFile("keep.bmp", 8, 8, PixelFormat::pf8bit, [](int, int) { return rgb(255, 0, 0); });
  const std::string before = bytesOf(file);
  // Both standalone starts, with no arguments and with two, must leave an edited file's bytes
  // untouched on close.
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{file, file}}) {
    start(args);
    frm->editWorkingImage().setPixel(0, 0, platform::clBlack);
    frm->close();
    EXPECT_FALSE(frm->showing());
  }
  EXPECT_EQ(bytesOf(file), before);
  EXPECT_TRUE(ui.calls().empty());
}

TEST_F(EditorTest, AReadOnlyFileIsKeptWholeAndTheEditorStillEnds) {
  const std::string tile =
      bitmapFile("ro.bmp", 16, 16, PixelFormat::pf24bit, [](int, int) { return rgb(0, 0, 255); });
  // 0444 makes the tile itself unwritable, so the write-back on exit must fail.
  chmod(tile.c_str(), 0444);
  const std::string before = bytesOf(tile);
  start({tile});
  frm->editWorkingImage().setPixel(0, 0, platform::clWhite);
  // Queues the answer for the single plain message box that the failed save shows.
  ui.acknowledge();
  frm->mnuFile_Exit.click();
  ASSERT_EQ(ui.callsOf(CallKind::Plain).size(), 1u);
  EXPECT_EQ(ui.callsOf(CallKind::Plain)[0].text, "Error: Unable to Save File");
  // The editor closes even though the save failed.
  EXPECT_FALSE(frm->showing());
  EXPECT_EQ(bytesOf(tile), before);
}

TEST_F(EditorTest, AFileThatFailsToLoadIsNeverWrittenBack) {
  const std::string junk = scratch() + "junk.bmp";
  std::ofstream(junk) << "not a bitmap";
  const std::string missing = scratch() + "missing.bmp";
  // A FIFO would block the start for ever: it is refused at once like any file that is no bitmap.
  const std::string pipe = scratch() + "pipe.bmp";
  // The FIFO has no writer, so opening it for reading would block. It must be refused like the
  // other non-bitmaps.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  for (const std::string& path : {junk, missing, pipe}) {
    SCOPED_TRACE(path);
    // Each path is one argument, so each start is in tile mode and must report exactly one
    // exception.
    ui.acknowledge();
    start({path});
    ASSERT_EQ(ui.callsOf(CallKind::Exception).size(), 1u);
    EXPECT_EQ(frm->stbMain.panelText(1), "Bitmap Size= 75 x 75") << "the view shows the start image";
    EXPECT_EQ(frm->stbMain.panelText(2), "Filename: ");
    // The file items stay hidden as in tile mode, even though nothing was loaded.
    EXPECT_EQ(fileItemsShown(*frm), (std::vector<bool>{false, false, false, false, false, true}));
    frm->mnuFile_Exit.click();
    EXPECT_FALSE(frm->showing());
    // Clears the recorded calls, so the next path's count starts at zero.
    ui.clear();
  }
  EXPECT_EQ(bytesOf(junk), "not a bitmap");
  // The failed load must not create the missing file when the editor exits.
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(EditorTest, TheStartEmptiesTheClipboardOnceAndLaterActivationsChangeNothing) {
  platform::Bitmap b(3, 3);
  platform::setClipboardBitmap(b);
  ASSERT_TRUE(platform::clipboardHasBitmap());
  start();
  // Start empties the clipboard.
  EXPECT_FALSE(platform::clipboardHasBitmap());
  platform::setClipboardBitmap(b);
  frm->editWorkingImage().setPixel(1, 1, rgb(0, 255, 0));
  // Activation must not empty the clipboard again or reset the drawing.
  frm->activate();
  EXPECT_TRUE(platform::clipboardHasBitmap()) << "a bitmap copied while the editor runs stays";
  EXPECT_EQ(frm->workingImage().pixel(1, 1), rgb(0, 255, 0)) << "the drawing survives";
}

TEST_F(EditorTest, EditAndRotateItemsAreInPlaceWithOnlyUndoDisabledAtStart) {
  start();
  const struct {
    const platform::MenuItem& item;
    const char* caption;
  } items[] = {{frm->mnuEdit_Undo, "&Undo"},
               {frm->mnuEdit_Cut, "Cu&t"},
               {frm->mnuEdit_Copy, "&Copy"},
               {frm->mnuEdit_Paste, "&Paste"},
               {frm->mnuBitmap_Rotate_Right90, "Right 90°"},
               {frm->mnuBitmap_Rotate180, "Right 180°"},
               {frm->mnuBitmap_Rotate_Right270, "Right 270°"}};
  for (const auto& i : items) {
    EXPECT_EQ(i.item.caption(), i.caption);
  }
  // Cut, Copy and Paste are set each time the Edit menu opens.
  EXPECT_FALSE(frm->mnuEdit_Undo.enabled());
  // The Rotate submenu has exactly three items, all enabled at start.
  ASSERT_EQ(frm->mnuBitmap_Rotate.items().size(), 3u);
  for (const platform::MenuItem* r : frm->mnuBitmap_Rotate.items()) EXPECT_TRUE(r->enabled()) << r->caption();
  EXPECT_EQ(frm->mnuEdit_Sep1.caption(), "-");
}

TEST_F(EditorTest, HelpStartsTheViewerWithTheHelpFileAndDoesNotWait) {
  start();
  // The program folder ends in '/', so the viewer's argument is the folder with the help file name
  // appended. "/" gives "/pxwkhelp.chm".
  for (const std::string& folder : {frm->programFolder, std::string("/")}) {
    frm->programFolder = folder;
    ui.answerStart();
    frm->mnuHelp_Help.click();
    EXPECT_EQ(ui.calls().back().text, platform::helpViewerPath() + " " + folder + "pxwkhelp.chm");
  }
  EXPECT_EQ(ui.calls().back().text, platform::helpViewerPath() + " /pxwkhelp.chm")
      << "one separator at the root";
  EXPECT_EQ(frm->programFolder.back(), '/');
}

TEST_F(EditorTest, AHelpViewerThatCannotStartIsNotReported) {
  start();
  ui.answerStart(ENOENT);
  frm->mnuHelp_Help.click();
  // The only recorded call is the failed start itself; no message box follows it.
  EXPECT_EQ(ui.calls().size(), 1u) << "no box follows the failed start";
}

TEST(EnsureTrailingBackslash, AddsOneSeparatorOnlyWhereNoneEndsThePath) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", "/"}, {"/", "/"}, {"/usr/bin", "/usr/bin/"}, {"/usr/bin/", "/usr/bin/"}, {"a b", "a b/"}};
  for (const auto& c : cases) EXPECT_EQ(pxwk::EnsureTrailingBackslash(c.in), c.out) << c.in;
  EXPECT_EQ(pxwk::EnsureTrailingBackslash(platform::extractFilePath("/pxwkproj")), "/");
}
