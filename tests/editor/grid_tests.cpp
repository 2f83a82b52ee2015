/*
 * Tests of the editor's zoomable pixel grid: cell sizes and scroll bars per zoom, the control's
 * extent for a document, and the mapping between mouse pixels and cells. They also check that what
 * the grid shows is repainted from the working image after scrolls, redraws, platform repaints and
 * expose events, and that copying reads the zoomed cells. The actual-size panel must match the
 * working image after each drawing tool step and each undo. Each test calls start() from the
 * fixture first; `shown` reads the colour the grid displays for a cell.
 */
#include <QCoreApplication>
#include <QExposeEvent>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <vector>

#include "editor/EditorRules.h"
#include "platform/controls/Application.h"
#include "platform/qtbase/Clipboard.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/Input.h"

using platform::rgb;

// The cases click x2 (cell 8), x8 (32), x4 (16) and then x1 (4). Only x1 drops the scroll bars,
// because at 4-pixel cells the whole 75-cell grid fits in view. The control stays 380 wide at
// every zoom, so zoom changes only the cell size and never the grid's extent.
TEST_F(EditorTest, ZoomSetsTheCellSizeAndScrollBarsButNotTheGridSize) {
  start();
  EXPECT_EQ(frm->grdIcon.width(), 380);
  EXPECT_EQ(frm->grdIcon.height(), 380);
  EXPECT_TRUE(frm->mnuBitmap_Zoom_X1.checked());
  platform::MenuItem* items[] = {&frm->mnuBitmap_Zoom_X1, &frm->mnuBitmap_Zoom_X2, &frm->mnuBitmap_Zoom_X4,
                                 &frm->mnuBitmap_Zoom_X8};
  const struct {
    int item, cell;
    bool bars;
  } cases[] = {{1, 8, true}, {3, 32, true}, {2, 16, true}, {0, 4, false}};
  for (const auto& c : cases) {
    items[c.item]->click();
    SCOPED_TRACE(items[c.item]->caption());
    EXPECT_EQ(frm->grdIcon.defaultColWidth(), c.cell);
    EXPECT_EQ(frm->grdIcon.defaultRowHeight(), c.cell);
    EXPECT_EQ(frm->grdIcon.horizontalScrollBar(), c.bars);
    EXPECT_EQ(frm->grdIcon.verticalScrollBar(), c.bars);
    EXPECT_EQ(frm->grdIcon.width(), 380);
    // Zoom items act as a radio group: after each click only the clicked item is checked.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(items[i]->checked(), i == c.item);
  }
  EXPECT_EQ(frm->grdIcon.visibleColCount(), 75) << "back at x1 every cell is in view";
}

// 3333 = 101 × 33 and 380 = 76 × 5 both fit gridExtent(n, c) = (n + 1) × (c + 1). So the new
// document, laid out at the 32-pixel cells of x8, takes 33-pixel cell pitch with one pixel of
// line.
TEST_F(EditorTest, TheGridIsSizedForTheCellSizeOfTheSetUp) {
  start();
  frm->mnuBitmap_Zoom_X8.click();
  frm->NewFile.click();
  EXPECT_EQ(frm->grdIcon.width(), 3333);
  EXPECT_EQ(frm->grdIcon.height(), 3333);
  EXPECT_TRUE(frm->mnuBitmap_Zoom_X8.checked()) << "a set-up keeps the zoom";
  EXPECT_EQ(pxwk::gridExtent(75, 4), 380);
}

TEST_F(EditorTest, ScrolledCellsArePaintedFromTheWorkingImage) {
  start();
  // The pixel is set only in the working image. It reaches the grid when the scrolled cells are
  // painted, not through a grid fill.
  frm->editWorkingImage().setPixel(70, 72, rgb(255, 0, 0));
  frm->mnuBitmap_Zoom_X2.click();
  EXPECT_TRUE(frm->grdIcon.cellRect(70, 72).empty()) << "out of view at x2";
  frm->grdIcon.scrollTo(60, 60);
  EXPECT_EQ(shown(70, 72), rgb(255, 0, 0));
  EXPECT_EQ(shown(71, 72), platform::clWhite);
  // A y of 1000 lies below the drawing surface, so it maps to no cell and gives {-1, -1}.
  EXPECT_EQ(frm->grdIcon.mouseCoord(frm->grdIcon.canvas().width() - 1, 1000), (platform::GridCoord{-1, -1}));
}

// fillCell paints on the grid alone and leaves the working image as it was. Both restore paths,
// the Redraw button and a platform repaint, must discard that band and repaint from the working
// image.
TEST_F(EditorTest, RefreshGridAndAPlatformRepaintBothReplaceWhatWasDrawnOnTheGridAlone) {
  start();
  frm->editWorkingImage().setPixel(5, 5, rgb(0, 0, 255));
  for (auto restore :
       {+[](pxwk::TfrmMain& f) { f.cmdRedraw.click(); }, +[](pxwk::TfrmMain& f) { f.grdIcon.repaint(); }}) {
    frm->grdIcon.fillCell(5, 5, rgb(0, 255, 0));
    frm->grdIcon.fillCell(6, 5, rgb(0, 255, 0));
    EXPECT_EQ(shown(6, 5), rgb(0, 255, 0)) << "a band drawn on the grid shows at once";
    restore(*frm);
    EXPECT_EQ(shown(5, 5), rgb(0, 0, 255));
    EXPECT_EQ(shown(6, 5), platform::clWhite);
  }
}

// At x1 the cell pitch is 5: 4 pixels of cell plus a one-pixel line. So cell 1 starts at x = 5 and
// pixel (2, 2) falls in cell 0.
TEST_F(EditorTest, CellsHaveOnePixelLinesAndTheMarginHoldsNoCell) {
  start();
  const platform::Rect r = frm->grdIcon.cellRect(1, 0);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.width(), 4);
  EXPECT_EQ(frm->grdIcon.mouseCoord(2, 2), (platform::GridCoord{0, 0}));
  // 75 × 5 + 1 = 376 lies past the last cell, in the margin, so it maps to {-1, -1}. A negative
  // coordinate does the same.
  EXPECT_EQ(frm->grdIcon.mouseCoord(75 * 5 + 1, 10), (platform::GridCoord{-1, -1}));
  EXPECT_EQ(frm->grdIcon.mouseCoord(-3, 10), (platform::GridCoord{-1, -1}));
}

// Any document opens at any zoom: the control takes the size its cells ask for, while the grid's drawing
// surface stays within the window, so memory follows the screen and not the document.
TEST_F(EditorTest, LargeDocumentsOpenAtEveryZoomWithASurfaceBoundedByTheWindow) {
  start();
  // Colours vary from cell to cell, so a cell painted from the wrong document position would show
  // a wrong colour.
  const auto colourAt = [](int x, int y) { return platform::palette332()[(x * 3 + y * 5) % 256]; };
  const std::string big = bitmapFile("big.bmp", 1000, 1000, platform::PixelFormat::pf8bit, colourAt);
  const std::string mid = bitmapFile("mid.bmp", 520, 520, platform::PixelFormat::pf8bit, colourAt);
  const struct {
    const std::string& file;
    int size;
    platform::MenuItem& zoom;
    int cell;
  } cases[] = {{mid, 520, frm->mnuBitmap_Zoom_X8, 32},
               {big, 1000, frm->mnuBitmap_Zoom_X4, 16},
               {big, 1000, frm->mnuBitmap_Zoom_X8, 32},
               {big, 1000, frm->mnuBitmap_Zoom_X1, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " at " + c.zoom.caption());
    c.zoom.click();
    ui.answerFile(c.file);
    frm->OpenFile.click();
    // Opening must raise no exception dialog at any of these sizes and zooms.
    ASSERT_TRUE(ui.callsOf(testing_support::CallKind::Exception).empty());
    const std::string dims = std::to_string(c.size) + " x " + std::to_string(c.size);
    EXPECT_EQ(frm->stbMain.panelText(1), "Bitmap Size= " + dims);
    EXPECT_EQ(frm->workingImage().width(), c.size);
    // At x8 a 1000-pixel document gives a control of (1000 + 1) × 33 pixels. The control has no
    // upper limit; only the surface below is bounded.
    EXPECT_EQ(frm->grdIcon.width(), pxwk::gridExtent(c.size, c.cell)) << "no upper limit on the control";
    const platform::Bitmap& surface = frm->grdIcon.canvas();
    EXPECT_LE(surface.width(), frm->clientWidth());
    EXPECT_LE(surface.height(), frm->clientHeight());
    // The last cell the surface shows, in part or whole, is painted from the document.
    const platform::GridCoord last = frm->grdIcon.mouseCoord(surface.width() - 1, surface.height() - 1);
    ASSERT_NE(last.col, -1);
    EXPECT_EQ(shown(last.col, last.row), colourAt(last.col, last.row));
    // The document's last cell lies beyond the window, so it has no on-screen rectangle.
    EXPECT_TRUE(frm->grdIcon.cellRect(c.size - 1, c.size - 1).empty()) << "beyond the window";
  }
}

// The clipboard reads what the grid shows: a selection on a large document at x8 captures its cells.
TEST_F(EditorTest, CopyReadsTheShownCellsOfALargeDocument) {
  start();
  frm->mnuBitmap_Zoom_X8.click();
  ui.answerFile(bitmapFile("big.bmp", 1000, 1000, platform::PixelFormat::pf8bit,
                           [](int x, int y) { return x == 2 && y == 1 ? rgb(255, 0, 0) : platform::clWhite; }));
  frm->OpenFile.click();
  // At x8 the pitch is 33, so pixel 34 lands inside cell 1 and the drag ends inside cell (3, 2).
  platform::pressMouse(frm->grdIcon, platform::MouseButton::Left, 33 + 1, 33 + 1);
  platform::moveMouse(frm->grdIcon, 3 * 33 + 1, 2 * 33 + 1, true);
  platform::releaseMouse(frm->grdIcon, platform::MouseButton::Left, 3 * 33 + 1, 2 * 33 + 1);
  // Cut, Copy and Paste are enabled when the Edit menu opens, so the menu is opened before Copy is
  // checked and clicked.
  platform::openMenu(frm->mnuEdit);
  ASSERT_TRUE(frm->mnuEdit_Copy.enabled());
  frm->mnuEdit_Copy.click();
  const platform::Bitmap copied = platform::clipboardBitmap();
  // The copy's size is in multiples of 32, so it is read in zoomed grid pixels, not document
  // pixels. The red document pixel (2, 1) appears one 33-pixel pitch plus 5 pixels into the copy.
  EXPECT_EQ(copied.width(), 3 * 32 + 2);
  EXPECT_EQ(copied.height(), 2 * 32 + 1);
  EXPECT_EQ(copied.pixel(33 + 5, 5), rgb(255, 0, 0));
  EXPECT_EQ(copied.pixel(5, 5), platform::clWhite);
}

namespace {

// Draws, fills and undoes on the grid of frm, checking after each step that the actual-size image shows
// the working image, also where it had been shown before the step.
void showsEveryStep(pxwk::TfrmMain& frm) {
  frm.mnuBitmap_Zoom_X4.click();
  // at(cell) gives a mouse pixel 2 pixels inside the cell, past its one-pixel line, at whatever
  // zoom is set.
  const auto at = [&frm](int cell) { return cell * (frm.grdIcon.defaultColWidth() + 1) + 2; };
  // Pending messages are processed before the grab, so the panel's latest paint is the one
  // captured.
  const auto screen = [&frm] {
    platform::Application::instance().processMessages();
    return frm.imgActual.widget()->grab().toImage();
  };
  // Picks the tool, sets the left-button colour, then presses on the cell. The steps below decide
  // whether and where the button is released.
  const auto press = [&](platform::SpeedButton& tool, platform::Color colour, int col, int row) {
    tool.click();
    frm.leftColour = colour;
    platform::pressMouse(frm.grdIcon, platform::MouseButton::Left, at(col), at(row));
  };
  const auto release = [&](int col, int row) {
    platform::releaseMouse(frm.grdIcon, platform::MouseButton::Left, at(col), at(row));
  };
  const struct {
    const char* step;
    std::function<void()> run;
  } steps[] = {
      {"freehand press", [&] { press(frm.cmdDraw, rgb(255, 0, 0), 3, 4); }},
      {"freehand move", [&] { platform::moveMouse(frm.grdIcon, at(5), at(4), true); }},
      {"release", [&] { release(5, 4); }},
      {"fill",
       [&] {
         press(frm.cmdPaint, rgb(0, 0, 255), 0, 0);
         release(0, 0);
       }},
      {"line",
       [&] {
         press(frm.cmdLine, rgb(0, 255, 0), 1, 9);
         platform::moveMouse(frm.grdIcon, at(9), at(1), true);
         release(9, 1);
       }},
      {"undo", [&] { frm.mnuEdit_Undo.click(); }},
      {"undo of the fill",
       [&] {
         // Three more undos, counted from after the undo above, step back to the snapshot taken
         // before the fill.
         for (int i = 0; i < 3; ++i) frm.mnuEdit_Undo.click();
       }},
  };
  // The first grab flushes paints left from start-up and zoom. The steps that follow start from a
  // settled screen.
  screen();
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.run();
    const QImage shown = screen();
    const platform::Bitmap& image = frm.workingImage();
    // The actual-size image is 1:1, so its width must equal the working image's width before
    // pixels are compared.
    ASSERT_EQ(shown.width(), image.width());
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) wrong += shown.pixel(x, y) != platform::toWord(image.pixel(x, y));
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace

// The document is larger than the panel that shows it at 1:1.
TEST_F(EditorTest, TheActualSizeImageShowsEveryStepOfTheWorkingImage) {
  // The same steps run on an 8-bit palette document and on a 24-bit one.
  for (const platform::PixelFormat format : {platform::PixelFormat::pf8bit, platform::PixelFormat::pf24bit}) {
    SCOPED_TRACE(platform::bitsPerPixelOf(format));
    const std::string path = bitmapFile("actual-" + std::to_string(platform::bitsPerPixelOf(format)) + ".bmp",
                                        300, 200, format, [](int x, int y) { return rgb(x % 256, y, 128); });
    start({path});
    frm->OnClose = nullptr;
    showsEveryStep(*frm);
  }
}

// A window moved over the grid and away: the window system tells the editor's window what it uncovered,
// and the cells there are painted again from the working image, the marquee gone from them; what stayed
// in view keeps it. Each case is a zoom, a scroll and what was uncovered, in the grid's client pixels.
TEST_F(EditorTest, CellsAnotherWindowUncoveredShowTheWorkingImageWithoutTheMarquee) {
  start();
  // The window as the user meets it: shown and exposed whole, which also spends what pop-ups of earlier
  // windows uncovered.
  platform::Application::instance().processMessages();
  {
    QWidget* window = frm->grdIcon.widget()->window();
    QExposeEvent whole(QRegion(window->rect()));
    QCoreApplication::sendEvent(window->windowHandle(), &whole);
    platform::Application::instance().processMessages();
  }
  const auto colourAt = [](int x, int y) { return platform::palette332()[(x * 5 + y * 9) % 256]; };
  const struct {
    platform::MenuItem& zoom;
    int leftCol, topRow;
    std::vector<QRect> uncovered;
  } cases[] = {
      {frm->mnuBitmap_Zoom_X1, 0, 0, {QRect(37, 22, 61, 48)}},
      {frm->mnuBitmap_Zoom_X1, 0, 0, {QRect(0, 0, 12, 380), QRect(90, 70, 5, 1)}},
      {frm->mnuBitmap_Zoom_X4, 3, 2, {QRect(40, 30, 101, 77), QRect(200, 150, 40, 40)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom.caption() + " scrolled to " + std::to_string(c.leftCol) + "," +
                 std::to_string(c.topRow));
    c.zoom.click();
    frm->grdIcon.scrollTo(c.leftCol, c.topRow);
    // Every pixel of the 75 × 75 image gets a distinct pattern colour, so a cell repainted from
    // the wrong place would stand out.
    for (int y = 0; y < 75; ++y)
      for (int x = 0; x < 75; ++x) frm->editWorkingImage().setPixel(x, y, colourAt(x, y));
    frm->RedrawGrid();
    const auto at = [&](int cell) { return cell * (frm->grdIcon.defaultColWidth() + 1) + 2; };
    // Dragging from cell (1, 2) to cell (13, 11) makes a selection whose marquee is drawn on the
    // grid.
    platform::pressMouse(frm->grdIcon, platform::MouseButton::Left, at(1), at(2));
    platform::moveMouse(frm->grdIcon, at(13), at(11), true);
    platform::releaseMouse(frm->grdIcon, platform::MouseButton::Left, at(13), at(11));
    ASSERT_TRUE(frm->selectionActive);
    platform::Bitmap& canvas = frm->grdIcon.canvas();
    // Copies the canvas with the marquee on it. A repaint then gives the same view without the
    // marquee, and the marquee canvas is put back, so only the expose event decides what changes.
    const platform::Bitmap marquee = canvas;
    frm->grdIcon.repaint();
    const platform::Bitmap repainted = canvas;
    canvas = marquee;

    QRegion uncovered;
    for (const QRect& r : c.uncovered) uncovered += r;
    QWidget* grid = frm->grdIcon.widget();
    // The uncovered rectangles are in the grid's client pixels. Adding the client offset and the
    // grid's position in the window gives the region the window system would report.
    const QPoint client(frm->grdIcon.clientLeft(), frm->grdIcon.clientTop());
    QExposeEvent expose(uncovered.translated(grid->mapTo(grid->window(), client)));
    QCoreApplication::sendEvent(grid->window()->windowHandle(), &expose);
    platform::Application::instance().processMessages();

    int wrong = 0, marqueeUncovered = 0, marqueeKept = 0;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) {
        const bool wasUncovered = uncovered.contains(QPoint(x, y));
        // A pixel belongs to the marquee where the marquee canvas and the repainted canvas differ.
        const bool onMarquee = marquee.pixel(x, y) != repainted.pixel(x, y);
        // Uncovered pixels must now match the repainted view, and every other pixel must still
        // match the marquee canvas.
        wrong += canvas.pixel(x, y) != (wasUncovered ? repainted : marquee).pixel(x, y);
        (wasUncovered ? marqueeUncovered : marqueeKept) += onMarquee;
      }
    EXPECT_EQ(wrong, 0);
    // Both counts are needed: the uncovered region must cut through the marquee, and the marquee
    // must also lie outside it. Without both, the test would not show that only uncovered cells
    // lose it.
    EXPECT_GT(marqueeUncovered, 0) << "the marquee lay where the window was";
    EXPECT_GT(marqueeKept, 0) << "and elsewhere";
    // Repaints the grid from the working image before the next case sets its own zoom and scroll.
    frm->cmdRedraw.click();
  }
}
