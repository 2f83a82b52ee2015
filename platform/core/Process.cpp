/*
 * Starts child processes with posix_spawnp from an argument vector built by startArguments, and
 * waits for them or ends them; waitProcess, killProcess and the thread spawnDetached leaves behind
 * all collect a child through reap.
 */
#include "platform/core/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// The one program mapped here: the desktop's opener stands in for the help viewer.
constexpr const char* kHelpViewerName = "xdg-open";

// True once waitpid has collected the child or reports it is no longer ours; false only when a
// WNOHANG poll finds it still running.
bool reap(int pid, int options) {
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, options);
    if (r == pid) return true;
    if (r == 0) return false;
    if (errno == EINTR) continue;
    // Not our child any more (already reaped): it has ended.
    return true;
  }
}

}  // namespace

std::vector<std::string> startArguments(const std::string& program, const std::string& argumentText) {
  std::vector<std::string> argv{program};
  if (argumentText.empty()) return argv;
  // A lone quote is too short to count as wrapped, so "\"" passes as it stands; "\"a b\"" gives
  // the single argument a b.
  const bool quoted = argumentText.size() >= 2 && argumentText.front() == '"' && argumentText.back() == '"';
  argv.push_back(quoted ? argumentText.substr(1, argumentText.size() - 2) : argumentText);
  return argv;
}

std::string helpViewerPath() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    // The last entry ends at the text's end; an empty entry, as in "a::b", is skipped rather than
    // taken as the current folder.
    const std::size_t colon = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, colon - start);
    if (!dir.empty()) {
      const std::string candidate = dir + "/" + kHelpViewerName;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = colon + 1;
  }
  return std::string("/usr/bin/") + kHelpViewerName;
}

int spawnProcess(const std::vector<std::string>& args) {
  if (args.empty() || args[0].empty()) throw ProcessError("No program to start", ENOENT);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // Without this mask the child would inherit the signals the calling thread blocks.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (error != 0) throw ProcessError("Cannot start \"" + args[0] + "\": " + std::strerror(error), error);
  return pid;
}

bool waitProcess(int pid, std::uint32_t timeLimitMs) {
  if (pid <= 0) return true;
  if (timeLimitMs == kInfinite) return reap(pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
  // Polls back off by doubling: 200, 400 ... 6400 microseconds, then 10 milliseconds each time.
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    if (reap(pid, WNOHANG)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(10000));
  }
}

void killProcess(int pid) {
  // Never a group or every process: only a child of ours is ended.
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  reap(pid, 0);
}

void spawnDetached(const std::vector<std::string>& argv) {
  const int pid = spawnProcess(argv);
  // The detached thread blocks until the child ends, so the child leaves no zombie and the caller
  // never waits.
  std::thread([pid] { reap(pid, 0); }).detach();
}

}  // namespace platform
