/*
 * Starts the application with the real platform services, sets its title and icon, and runs the
 * main form.
 */
#include "platform/controls/Application.h"
#include "platform/dialogs/QtServices.h"
#include "workspace/Tlwkmain.h"

int main(int argc, char** argv) {
  platform::Application app(argc, argv, platform::realServices());
  app.setTitle("Tessaly");
  app.setIcon("app_tlwkproj");
  tlwk::TfrmMain frmMain;
  app.run(frmMain);
  return 0;
}
