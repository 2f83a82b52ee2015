/*
 * Runs the Import bitmap command. It first asks before clearing the work, then repeats the open
 * dialog until a bitmap of at least kMinTileSize on both sides with 4 or 8 bits per pixel is
 * chosen. The import dialog's tile-size and tile-count bars are then seeded from the bitmap's
 * sides. The dialog is shown modally, and its settings cut the bitmap into imagelist1 and fill
 * both grids; this repeats until the user confirms the tiles look right.
 */
#include "platform/core/BmpFile.h"
#include "platform/core/Paths.h"
#include "workspace/TileRules.h"
#include "workspace/Tlwkimpo.h"
#include "workspace/Tlwkmain.h"

namespace tlwk {

using platform::MsgButtons;
using platform::MsgType;

void TfrmMain::mnuFile_importClick() {
  if (platform::messageDlg("This will clear any existing work.\rDo you wish to continue?", MsgType::Warning,
                           MsgButtons::YesNo) != platform::mrYes)
    return;
  ClearWorkspace();

  // accepted is reset to true on each pass and either check clears it; Cancel returns with the
  // work already cleared.
  do {
    accepted = true;
    if (!cdlOpenPict.execute()) return;
    const std::string file = cdlOpenPict.fileName();
    // The next open dialog starts in the chosen file's folder.
    cdlOpenPict.options().initialDir = platform::extractFilePath(file);
    // Emptied before reading, so a read that throws leaves an empty bitmap and zero sides rather
    // than the previous import.
    importedBitmap = std::make_shared<const platform::Bitmap>();
    importedWidth = importedHeight = 0;
    importedBitmap = std::make_shared<const platform::Bitmap>(readBitmapFile(file));
    importedWidth = importedBitmap->width();
    importedHeight = importedBitmap->height();
    // Both checks run, so a bitmap failing both shows two messages before the dialog reopens.
    if (importedWidth < kMinTileSize || importedHeight < kMinTileSize) {
      platform::messageDlg(
          "Bitmap should be " + std::to_string(kMinTileSize) + " pixels or greater in width/height",
          MsgType::Error, MsgButtons::Ok);
      accepted = false;
    }
    if (importedBitmap->bitsPerPixel() != 4 && importedBitmap->bitsPerPixel() != 8) {
      platform::messageDlg("Imported image must be have 256 colors or less", MsgType::Error, MsgButtons::Ok);
      accepted = false;
    }
  } while (!accepted);

  // Built once at the first import and reused afterwards; ownImport_ keeps it alive.
  if (!frmImport) {
    ownImport_ = std::make_unique<TfrmImport>(*this);
    frmImport = ownImport_.get();
  }
  TfrmImport& dlg = *frmImport;
  dlg.lblFilename.setCaption("Imported Filename: " + cdlOpenPict.fileName());
  dlg.lblImportX.setCaption("Bitmap Width: " + std::to_string(importedWidth));
  dlg.lblImportY.setCaption("Bitmap Height: " + std::to_string(importedHeight));
  // The bars' change handlers run at each move, so the order of these settings matters. A tile never
  // outgrows the bitmap, so at least one fits across and down.
  const struct {
    platform::ScrollBar& size;
    platform::Edit& sizeText;
    int side;
  } sizes[] = {{dlg.hsbTileWidth, dlg.txtTileWidth, importedWidth},
               {dlg.hsbTileHeight, dlg.txtTileHeight, importedHeight}};
  for (const auto& s : sizes) {
    s.size.setMin(kMinTileSize);
    s.size.setMax(tileSizeMaximum(s.side));
    s.size.setPosition(tileSizeStart(s.side));
    s.sizeText.setText(std::to_string(s.size.position()));
  }
  const struct {
    platform::ScrollBar& count;
    platform::Edit& countText;
    int side;
    const platform::ScrollBar& size;
  } counts[] = {{dlg.hsbTilesAcross, dlg.txtTilesAcross, importedWidth, dlg.hsbTileWidth},
                {dlg.hsbTilesDown, dlg.txtTilesDown, importedHeight, dlg.hsbTileHeight}};
  for (const auto& c : counts) {
    c.count.setMin(1);
    // The count's range depends on the tile size set by the loop above, so sizes must be set
    // before counts.
    c.count.setMax(tileCountMaximum(c.side, c.size.position()));
    c.count.setPosition(tileCountStart(c.count.max()));
    c.countText.setText(std::to_string(c.count.position()));
  }

  // Each pass re-cuts the tiles from the dialog's current settings; No reopens the dialog as the
  // user left it.
  for (;;) {
    dlg.showModal();
    const int w = dlg.hsbTileWidth.position(), h = dlg.hsbTileHeight.position();
    const int across = dlg.hsbTilesAcross.position(), down = dlg.hsbTilesDown.position();
    // Cleared before the new size, so tiles of an earlier size do not remain.
    imagelist1.clear();
    setTileSize(w, h);
    // E.g. 4 across and 3 down cut 12 tiles, and the list labels cells 0 to 11, stopping at its
    // last column.
    imagelist1.appendTiles(*importedBitmap, across, across * down);
    for (int i = 0; i < across * down && i < grdImageList.colCount(); ++i)
      grdImageList.setCell(i, 0, std::to_string(i));
    // Cell (c, r) shows the tile cut from its own place, r * across + c.
    grdImage.setCells(across, down, [](int i) { return std::to_string(i); });
    grdImage.show();
    lblWorkSpace.show();
    if (platform::messageDlg("Do the available tiles appear to be correct?", MsgType::Confirmation,
                             MsgButtons::YesNo) == platform::mrYes)
      break;
  }
  showGridPanels();
  StatusBar.setPanelText(2, "Project: " + projectName);
}

}  // namespace tlwk
