#include "platform/qtbase/Services.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
Services* registered = nullptr;
Services* installed = nullptr;
}  // namespace

Services& services() {
  if (installed) return *installed;
  if (registered) return *registered;
  // A program that never handed its services down: nothing can be shown, not even this error.
  std::fputs("no services registered: a program hands its own down at start\n", stderr);
  std::abort();
}

void registerServices(Services* s) { registered = s; }

void setServices(Services* s) { installed = s; }

ModalResult messageDlg(const std::string& text, MsgType type, MsgButtons buttons) {
  return services().messageBox(text, type, buttons);
}

void showMessage(const std::string& text) { services().plainMessage(text); }

}  // namespace platform
