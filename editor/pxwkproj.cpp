/*
 * Runs the main window, built from the command-line arguments, on the real platform services and
 * returns 0 when the run ends.
 */
#include "editor/pxwkwork.h"
#include "platform/controls/Application.h"
#include "platform/dialogs/QtServices.h"

int main(int argc, char** argv) {
  platform::Application app(argc, argv, platform::realServices());
  app.setTitle("Pixandra");
  app.setIcon("app_pxwkproj");
  pxwk::TfrmMain frmMain(app.arguments());
  app.run(frmMain);
  return 0;
}
