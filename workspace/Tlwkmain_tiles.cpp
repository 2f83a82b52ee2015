/*
 * Manages the main form's tile list (imagelist1 shown in grdImageList) and the workspace grid
 * (grdImage), whose non-empty cells hold tile numbers as text. Add, replace and insert get their
 * bitmap from bitmapIntake, which reopens the file dialog until a file is accepted or the dialog
 * is cancelled. The first added tile fixes the tile size and the workspace dimensions. Deleting or
 * inserting a tile shifts the numbers in workspace cells through renumberCells, and status bar
 * panels 0 and 1 show grid size and image count.
 */
#include "platform/core/BmpFile.h"
#include "workspace/TileRules.h"
#include "workspace/Tlwkmain.h"

namespace tlwk {

using platform::MsgButtons;
using platform::MsgType;

namespace {
// What the list grid shows behind and around its tiles: the system desktop colour.
const platform::Color kDesktopColor = platform::clBlack;

void errorBox(const std::string& text) { platform::messageDlg(text, MsgType::Error, MsgButtons::Ok); }
}  // namespace

void TfrmMain::grdImageListDrawCell(int col, int row, const platform::Rect& rect) {
  // Tiles run row by row across kListColumns columns, so row 1, column 2 gives index kListColumns
  // + 2.
  const int index = row * kListColumns + col;
  auto& canvas = grdImageList.canvas();
  // The background is filled before the tile is drawn, so the desktop colour shows around the
  // tile.
  canvas.fillRect(rect, kDesktopColor);
  imagelist1.draw(index, canvas, rect.left, rect.top);
}

void TfrmMain::grdImageListSelectCell(int col, int row) {
  selectedTileCol = col;
  selectedTileRow = row;
}

void TfrmMain::grdImageListMouseDown(platform::MouseButton button, int x, int y) {
  if (button == platform::MouseButton::Right) {
    // The popup is placed in screen coordinates, offset from the form and the grid, and starts
    // below the grid's bottom edge.
    imagepopup.popup(screenLeft() + grdImageList.left() + x,
                     screenTop() + grdImageList.top() + grdImageList.height() + y);
  } else if (button == platform::MouseButton::Left) {
    int c, r;
    // A click that misses every cell does nothing.
    if (!grdImageList.mouseToCell(x, y, c, r)) return;
    grdImageList.setCurrent(c, r);
    grdImageList.drawFocusRect(grdImageList.cellRect(c, r));
  }
}

std::optional<platform::Bitmap> TfrmMain::bitmapIntake() {
  for (;;) {
    // accepted is reset on each pass, so an earlier rejected file does not reject the next one.
    accepted = true;
    if (!cdlOpenPict.execute()) return std::nullopt;
    platform::Bitmap bitmap = readBitmapFile(cdlOpenPict.fileName());
    // These checks apply only once a tile exists; for the first bitmap, only its size is checked,
    // in mnuAddClick.
    if (imagelist1.count() > 0) {
      if (bitmap.width() != imagelist1.width() || bitmap.height() != imagelist1.height()) {
        errorBox("All images must be the same width and height");
        accepted = false;
      }
      if (bitmap.bitsPerPixel() != 4 && bitmap.bitsPerPixel() != 8) {
        errorBox("Added image must be have 256 colors or less");
        accepted = false;
      }
    }
    // After a rejection the loop opens the dialog again; only cancelling ends it without a bitmap.
    if (accepted) return bitmap;
  }
}

void TfrmMain::setTileSize(int width, int height) {
  imagelist1.setSize(width, height);
  grdImage.setDefaultColWidth(width);
  grdImage.setDefaultRowHeight(height);
  grdImageList.setDefaultColWidth(width);
  grdImageList.setDefaultRowHeight(height);
  // The list grid is one tile tall plus kListExtraHeight.
  grdImageList.setHeight(height + kListExtraHeight);
}

void TfrmMain::showGridPanels() {
  StatusBar.setPanelText(
      0, "Grid Size: " + std::to_string(grdImage.colCount()) + "x" + std::to_string(grdImage.rowCount()));
  StatusBar.setPanelText(1, "Num of images: " + std::to_string(imagelist1.count()));
}

void TfrmMain::renumberCells(std::string (*rule)(const std::string&, std::int32_t), std::int32_t k) {
  for (int r = 0; r < grdImage.rowCount(); ++r)
    for (int c = 0; c < grdImage.colCount(); ++c) {
      const std::string& text = grdImage.cell(c, r);
      // Empty cells hold no tile number, so the rule never sees them.
      if (text.empty()) continue;
      std::string renumbered = rule(text, k);
      // A cell is written only when the rule changes its text.
      if (renumbered != text) grdImage.setCell(c, r, renumbered);
    }
}

void TfrmMain::mnuAddClick() {
  std::optional<platform::Bitmap> bitmap = bitmapIntake();
  if (!bitmap) return;
  if (imagelist1.count() == 0) {
    const int w = bitmap->width(), h = bitmap->height();
    if (w < kMinTileSize || w > kMaxTileSize || h < kMinTileSize || h > kMaxTileSize) {
      errorBox("Bitmap not a valid size.It must be " + std::to_string(kMinTileSize) + "-" +
               std::to_string(kMaxTileSize) + " pixels in size");
      return;
    }
    imagelist1.clear();
    // The first tile's width and height become the size for the list and both grids.
    setTileSize(w, h);
    grdImage.setColCount(firstTileColumns(w));
    grdImage.setRowCount(firstTileRows(h));
    grdImage.show();
    lblWorkSpace.show();
  }
  imagelist1.add(*bitmap);
  // The list gets a cell in row 0 at the new tile's column.
  grdImageList.setCell(imagelist1.count() - 1, 0, "");
  showGridPanels();
  grdImageList.repaint();
  grdImage.repaint();
}

void TfrmMain::mnuDeleteClick() {
  if (imagelist1.count() == 0) return;
  const std::int32_t k = selectedTile();
  // A selection past the last tile is ignored; with 3 tiles, k = 3 does nothing.
  if (k > imagelist1.count() - 1) return;
  imagelist1.remove(k);
  // Cells are renumbered after the removal, using the removed index k.
  renumberCells(renumberForDelete, k);
  if (imagelist1.count() == 0) {
    grdImage.hide();
    lblWorkSpace.hide();
    StatusBar.setPanelText(0, "Grid Size: 0x0");
    StatusBar.setPanelText(1, "Num of images: 0");
    // Removing the last tile also clears every workspace cell.
    grdImage.clearCells();
  } else {
    showGridPanels();
  }
  grdImageList.repaint();
}

void TfrmMain::mnuReplaceClick() {
  const std::int32_t k = selectedTile();
  if (imagelist1.count() == 0 || k > imagelist1.count() - 1) {
    errorBox("There is nothing to replace");
    return;
  }
  std::optional<platform::Bitmap> bitmap = bitmapIntake();
  if (!bitmap) return;
  imagelist1.replace(k, *bitmap);
  grdImageList.repaint();
  grdImage.repaint();
}

void TfrmMain::mnuInsertClick() {
  if (imagelist1.count() == 0) {
    errorBox("There is nothing to insert into..");
    return;
  }
  // A list column more than one past the last tile names no place to insert at: nothing happens.
  const std::int32_t k = selectedTile();
  // k equal to count is allowed; with 3 tiles, k = 3 inserts after the last one.
  if (k > imagelist1.count()) return;
  std::optional<platform::Bitmap> bitmap = bitmapIntake();
  if (!bitmap) return;
  imagelist1.insert(k, *bitmap);
  renumberCells(renumberForInsert, k);
  grdImageList.repaint();
  grdImage.repaint();
  // Only the image count is refreshed, because inserting leaves the grid size unchanged.
  StatusBar.setPanelText(1, "Num of images: " + std::to_string(imagelist1.count()));
}

}  // namespace tlwk
