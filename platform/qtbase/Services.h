#pragma once

#include <optional>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Process.h"

class QMenu;

namespace platform {

enum class MsgType { Warning, Error, Information, Confirmation };
enum class MsgButtons { Ok, YesNo };

// Button values as the programs compare them; closing a box without an answer gives mrCancel.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

enum class FileDialogKind { Open, Save };

// What a program sets on an open or save dialog before showing it.
struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::Open;
  std::string title;       // empty: the platform's default title
  std::string filter;      // "Bitmaps (*.bmp)|*.bmp|Any File|*.*"
  int filterIndex = 1;     // 1-based
  std::string defaultExt;  // without the dot
  std::string initialDir;
  std::string fileName;
  bool fileMustExist = false;
  bool pathMustExist = false;
  bool preview = false;  // a picture dialog that shows the selected bitmap
};

// A window that runs its own modal loop, until its modal result is set; the service decides whether the
// loop runs or a scripted answer stands in for it.
class ModalWindow {
 public:
  virtual ModalResult runModalLoop() = 0;

 protected:
  ~ModalWindow() = default;
};

// Everything that waits for the user or reaches outside the program goes through one service, so tests
// can script the answers and see every call.
class Services {
 public:
  virtual ~Services() = default;

  // Modal box with the type's icon and standard title ("Warning", "Error", "Information", "Confirm").
  virtual ModalResult messageBox(const std::string& text, MsgType type, MsgButtons buttons) = 0;
  // Plain box: the application title as caption and an OK button.
  virtual void plainMessage(const std::string& text) = 0;
  // The default exception box: an error that escaped a command handler.
  virtual void exceptionBox(const std::string& text) = 0;
  // Open or save dialog; the chosen full path, or nothing on Cancel.
  virtual std::optional<std::string> fileDialog(const FileDialogRequest& request) = 0;
  // The input box: caption, prompt and an editable text; the text on OK, nothing on Cancel.
  virtual std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                              const std::string& value) = 0;
  // The colour dialog, starting at a colour; the chosen colour, or nothing on Cancel.
  virtual std::optional<Color> colorDialog(Color initial) = 0;
  // Shows one of our own windows modally and answers its modal result.
  virtual ModalResult showModal(ModalWindow& window) = 0;
  // Opens a pop-up menu at a screen point; does not wait for the choice.
  virtual void popup(QMenu& menu, int screenX, int screenY) = 0;

  // Starts program with the arguments startArguments makes of its argument text (no shell) and answers
  // its id; ProcessError when it cannot start.
  virtual int createProcess(const std::string& program, const std::string& argument) = 0;
  // Waits for a process of createProcess; true when it ended within the limit (kInfinite: no limit).
  virtual bool waitForProcess(int pid, std::uint32_t timeLimitMs) = 0;
  // Ends a process of createProcess that is still running.
  virtual void terminateProcess(int pid) = 0;
  // Starts program as createProcess does, without waiting for it; ProcessError when it cannot start.
  virtual void startProgram(const std::string& program, const std::string& argument) = 0;
  // Opens a web or "mailto:" address with the desktop's program for it; false when nothing opened it.
  virtual bool shellOpen(const std::string& url) = 0;
};

// The installed service, else the program's own.
Services& services();
// The program's own service, handed down at start from the layer above that implements it over Qt; nullptr
// withdraws it. The caller keeps ownership.
void registerServices(Services* s);
// Installs a service in place of the program's own (tests); nullptr restores the program's own. The caller
// keeps ownership.
void setServices(Services* s);

// Convenience forms of the calls above.
ModalResult messageDlg(const std::string& text, MsgType type, MsgButtons buttons);
void showMessage(const std::string& text);

}  // namespace platform
