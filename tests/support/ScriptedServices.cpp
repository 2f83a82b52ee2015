/*
 * Stands in for the platform's dialog and process services in tests: constructing one installs it
 * through platform::setServices, and destroying it uninstalls it and then fails the test if
 * scripted answers were left. Tests queue answers with the answer methods, in the order the calls
 * will come. Every dialog call first logs a Call in calls_, then take pops the front Step, whose
 * kind must match the call's. Process starts either take a Step and run its callback in place of a
 * program, or, after allowProcesses, go to a real QtServices built on first use. Pop-ups are only
 * logged and take no step.
 */
#include "tests/support/ScriptedServices.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/controls/Form.h"
#include "platform/dialogs/QtServices.h"

namespace testing_support {

// Names a kind for failure messages; the return after the switch covers a value outside the
// enumerators.
const char* kindName(CallKind k) {
  switch (k) {
    case CallKind::Message:
      return "message box";
    case CallKind::Plain:
      return "plain message";
    case CallKind::Exception:
      return "exception box";
    case CallKind::FileDialog:
      return "file dialog";
    case CallKind::Input:
      return "input box";
    case CallKind::Color:
      return "colour dialog";
    case CallKind::Modal:
      return "modal form";
    case CallKind::Popup:
      return "pop-up menu";
    case CallKind::Process:
      return "process start";
    case CallKind::Start:
      return "program start without waiting";
    case CallKind::Shell:
      return "shell open";
  }
  return "?";
}

ScriptedServices::ScriptedServices() { platform::setServices(this); }

// The service is uninstalled before the check, so the platform keeps no pointer to this object
// once it is gone. gtest builds the streamed message only when the expectation fails, so
// script_.front() is read only when the script is not empty.
ScriptedServices::~ScriptedServices() {
  platform::setServices(nullptr);
  EXPECT_TRUE(script_.empty()) << script_.size() << " scripted answer(s) never asked for, the first a "
                               << kindName(script_.front().kind);
}

ScriptedServices& ScriptedServices::answerMessage(ModalResult answer) {
  script_.push_back(Step{CallKind::Message, {}, answer, {}, {}});
  return *this;
}

ScriptedServices& ScriptedServices::acknowledge() {
  // Plain and exception boxes both take this answer.
  script_.push_back(Step{CallKind::Plain, {}, platform::mrOk, {}, {}});
  return *this;
}

// Wraps the fixed path in a callback that ignores the request, so both overloads share one kind of
// Step; nullopt answers as a cancelled dialog.
ScriptedServices& ScriptedServices::answerFile(std::optional<std::string> path) {
  return answerFile([path](const platform::FileDialogRequest&) { return path; });
}

ScriptedServices& ScriptedServices::answerFile(
    std::function<std::optional<std::string>(const platform::FileDialogRequest&)> f) {
  script_.push_back(Step{CallKind::FileDialog, {}, platform::mrNone, std::move(f), {}});
  return *this;
}

ScriptedServices& ScriptedServices::answerInput(std::optional<std::string> text) {
  // Step s{CallKind::Input} leaves every other member at its default; a nullopt text is what
  // inputBox hands back, as for a cancelled box.
  Step s{CallKind::Input};
  s.text = std::move(text);
  script_.push_back(std::move(s));
  return *this;
}

ScriptedServices& ScriptedServices::answerColor(std::optional<platform::Color> color) {
  Step s{CallKind::Color};
  s.color = color;
  script_.push_back(std::move(s));
  return *this;
}

ScriptedServices& ScriptedServices::answerModal(std::function<ModalResult(platform::Form&)> f) {
  script_.push_back(Step{CallKind::Modal, {}, platform::mrNone, {}, std::move(f)});
  return *this;
}

ScriptedServices& ScriptedServices::answerProcess(std::function<void(const std::vector<std::string>&)> run) {
  Step s{CallKind::Process};
  s.process = std::move(run);
  script_.push_back(std::move(s));
  return *this;
}

// No process callback is set, which createProcess takes as a start failure: it throws ProcessError
// with this error number.
ScriptedServices& ScriptedServices::failProcess(int error) {
  Step s{CallKind::Process};
  s.error = error;
  script_.push_back(std::move(s));
  return *this;
}

// With error 0, the default, startProgram only records the start and returns; above 0 it throws.
ScriptedServices& ScriptedServices::answerStart(int error) {
  Step s{CallKind::Start};
  s.error = error;
  script_.push_back(std::move(s));
  return *this;
}

ScriptedServices& ScriptedServices::allowProcesses() {
  realProcesses_ = true;
  return *this;
}

// The bool is kept as mrOk or mrCancel in result, and shellOpen turns it back into true only for
// mrOk.
ScriptedServices& ScriptedServices::answerShellOpen(bool opened) {
  Step s{CallKind::Shell};
  s.result = opened ? platform::mrOk : platform::mrCancel;
  script_.push_back(std::move(s));
  return *this;
}

// Copies the matching calls out, so the result stays valid after later calls or clear.
std::vector<Call> ScriptedServices::callsOf(CallKind kind) const {
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (c.kind == kind) out.push_back(c);
  return out;
}

std::vector<std::string> ScriptedServices::messages() const {
  std::vector<std::string> out;
  for (const Call& c : calls_)
    if (c.kind == CallKind::Message || c.kind == CallKind::Plain || c.kind == CallKind::Exception)
      out.push_back(c.text);
  return out;
}

// Drops both the queue and the log, so later checks see only the command under test; answers not
// yet taken are discarded rather than reported by the destructor.
void ScriptedServices::clear() {
  script_.clear();
  calls_.clear();
}

// The call is logged before the match, so even an unexpected call shows in calls(). A Plain step
// also answers an Exception call. On a mismatch the front step stays queued, so the destructor
// reports it as never asked for.
std::optional<ScriptedServices::Step> ScriptedServices::take(const Call& call) {
  calls_.push_back(call);
  const bool boxLike = call.kind == CallKind::Plain || call.kind == CallKind::Exception;
  if (script_.empty() ||
      !(script_.front().kind == call.kind || (boxLike && script_.front().kind == CallKind::Plain))) {
    ADD_FAILURE() << "unexpected " << kindName(call.kind) << ": \"" << call.text << "\""
                  << (script_.empty() ? std::string(" (nothing scripted)")
                                      : std::string(" (scripted: ") + kindName(script_.front().kind) + ")");
    return std::nullopt;
  }
  Step s = std::move(script_.front());
  script_.pop_front();
  return s;
}

ModalResult ScriptedServices::messageBox(const std::string& text, MsgType type, MsgButtons buttons) {
  Call c{CallKind::Message, text};
  c.type = type;
  c.buttons = buttons;
  auto s = take(c);
  // An unscripted box answers mrCancel, so the code under test never waits on a real box.
  return s ? s->result : platform::mrCancel;
}

void ScriptedServices::plainMessage(const std::string& text) { take(Call{CallKind::Plain, text}); }

void ScriptedServices::exceptionBox(const std::string& text) { take(Call{CallKind::Exception, text}); }

// A scripted path is passed through platform::withDefaultExtension with the request's defaultExt,
// as a chosen file would be; nullopt is returned untouched.
std::optional<std::string> ScriptedServices::fileDialog(const platform::FileDialogRequest& request) {
  Call c{CallKind::FileDialog, request.title};
  c.file = request;
  auto s = take(c);
  if (!s) return std::nullopt;
  auto chosen = s->file(request);
  if (chosen) return platform::withDefaultExtension(*chosen, request.defaultExt);
  return chosen;
}

std::optional<std::string> ScriptedServices::inputBox(const std::string& caption, const std::string& prompt,
                                                      const std::string& value) {
  Call c{CallKind::Input, prompt};
  c.caption = caption;
  c.value = value;
  auto s = take(c);
  return s ? s->text : std::nullopt;
}

std::optional<platform::Color> ScriptedServices::colorDialog(platform::Color initial) {
  Call c{CallKind::Color};
  c.color = initial;
  auto s = take(c);
  return s ? s->color : std::nullopt;
}

// A dynamic_cast to a reference throws std::bad_cast for a window that is not a Form.
ModalResult ScriptedServices::showModal(platform::ModalWindow& window) {
  // Every window the programs show modally is one of their forms.
  auto& form = dynamic_cast<platform::Form&>(window);
  auto s = take(Call{CallKind::Modal, form.caption()});
  if (!s) return platform::mrCancel;
  // Showing a form activates it, as the real service does.
  form.activate();
  return s->modal(form);
}

// Logged directly without take, so menus need no script and never fail a test.
void ScriptedServices::popup(QMenu&, int screenX, int screenY) {
  Call c{CallKind::Popup};
  c.x = screenX;
  c.y = screenY;
  calls_.push_back(c);
}

namespace {
// A function-local static, so the real QtServices is built only on the first real process call and
// is shared by every ScriptedServices.
platform::QtServices& realPlatform() {
  static platform::QtServices real;
  return real;
}
}  // namespace

// A scripted start runs its callback synchronously with platform::startArguments' argv, then hands
// out a pid from nextPid_, counting up from 1000000000. The pid is kept in scriptedPids_ so that
// waitForProcess and terminateProcess can tell it from a real one.
int ScriptedServices::createProcess(const std::string& program, const std::string& argument) {
  const std::string line = "\"" + program + "\" " + argument;
  if (realProcesses_) {
    calls_.push_back(Call{CallKind::Process, line});
    return realPlatform().createProcess(program, argument);
  }
  auto s = take(Call{CallKind::Process, line});
  // A missing or mismatched step throws with ENOENT, as for a program that does not exist.
  if (!s) throw platform::ProcessError("process start not scripted", ENOENT);
  if (!s->process) throw platform::ProcessError("scripted start failure", s->error);
  s->process(platform::startArguments(program, argument));
  scriptedPids_.insert(nextPid_);
  return nextPid_++;
}

// A scripted process has already ended when createProcess returned, so waiting on it succeeds at
// once and forgets the pid; any other pid goes to the real platform.
bool ScriptedServices::waitForProcess(int pid, std::uint32_t timeLimitMs) {
  if (scriptedPids_.erase(pid) > 0) return true;
  return realPlatform().waitForProcess(pid, timeLimitMs);
}

void ScriptedServices::terminateProcess(int pid) {
  if (scriptedPids_.erase(pid) > 0) return;
  realPlatform().terminateProcess(pid);
}

void ScriptedServices::startProgram(const std::string& program, const std::string& argument) {
  // The program is left unquoted here, unlike in createProcess.
  const std::string line = program + " " + argument;
  if (realProcesses_) {
    calls_.push_back(Call{CallKind::Start, line});
    realPlatform().startProgram(program, argument);
    return;
  }
  auto s = take(Call{CallKind::Start, line});
  if (!s) throw platform::ProcessError("program start not scripted", ENOENT);
  if (s->error > 0) throw platform::ProcessError("scripted start failure", s->error);
}

bool ScriptedServices::shellOpen(const std::string& url) {
  auto s = take(Call{CallKind::Shell, url});
  return s && s->result == platform::mrOk;
}

}  // namespace testing_support
