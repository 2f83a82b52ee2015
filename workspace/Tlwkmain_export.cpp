/*
 * Builds the two bitmaps this window writes: a sheet of the whole work space for Export, and a
 * single selected tile for Save tile. Each starts from the "256color" resource template, is
 * resized and filled white, and has tiles from imagelist1 drawn on it. It is then saved through
 * choosePictureFile and journal() only if the dialog is confirmed.
 */
#include "platform/core/BmpFile.h"
#include "platform/core/Convert.h"
#include "platform/qtbase/Resources.h"
#include "workspace/Tlwkmain.h"

namespace tlwk {

// The name is cleared and the folder reset on every call, so each save starts empty in the program
// folder.
bool TfrmMain::choosePictureFile() {
  cdlSavePict.setFileName("");
  cdlSavePict.options().initialDir = programFolder;
  return cdlSavePict.execute();
}

void TfrmMain::mnuFile_ExportClick() {
  bool anything = false;
  // The scan stops at the first non-empty cell, so only a work space with no tile at all is
  // refused.
  for (int r = 0; r < grdImage.rowCount() && !anything; ++r)
    for (int c = 0; c < grdImage.colCount() && !anything; ++c) anything = !grdImage.cell(c, r).empty();
  if (!anything) {
    platform::messageDlg("There is nothing to Export", platform::MsgType::Information,
                         platform::MsgButtons::Ok);
    return;
  }
  // The template keeps its 8 bits and 3-3-2 palette; tiles take the nearest palette colour.
  const int w = imagelist1.width(), h = imagelist1.height();
  platform::Bitmap sheet = platform::loadResourceBitmap("256color");
  // One tile per cell; e.g. 4 columns by 3 rows of 32x32 tiles give a 128x96 sheet.
  sheet.resize(grdImage.colCount() * w, grdImage.rowCount() * h);
  sheet.fillRect(platform::Rect{0, 0, sheet.width(), sheet.height()}, platform::clWhite);
  for (int r = 0; r < grdImage.rowCount(); ++r)
    for (int c = 0; c < grdImage.colCount(); ++c) {
      const std::string& text = grdImage.cell(c, r);
      // A cell's text is the tile's index in imagelist1; empty cells stay white.
      if (!text.empty()) imagelist1.draw(platform::strToInt(text), sheet, c * w, r * h);
    }
  if (choosePictureFile()) platform::saveBmpFile(cdlSavePict.fileName(), sheet, journal());
}

void TfrmMain::mnuSaveClick() {
  platform::Bitmap tile = platform::loadResourceBitmap("256color");
  tile.resize(imagelist1.width(), imagelist1.height());
  tile.fillRect(platform::Rect{0, 0, tile.width(), tile.height()}, platform::clWhite);
  // selectedTile() flattens the list grid, e.g. row 1, column 2 gives 1 * 258 + 2 = 260.
  imagelist1.draw(selectedTile(), tile, 0, 0);
  if (choosePictureFile()) platform::saveBmpFile(cdlSavePict.fileName(), tile, journal());
}

}  // namespace tlwk
