#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// A process that could not be started; code is the platform's error number (errno).
class ProcessError : public std::runtime_error {
 public:
  ProcessError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// No time limit for a wait.
inline constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

// How a started program shows its window; the programs here show their own windows, so it is advisory.
enum class ShowCommand : std::uint16_t { Maximized = 3, Show = 5 };

// The arguments a start hands the new process, program first. Every start goes through here, and nothing
// else turns text into arguments: the programs start a program path with one argument text, and the
// process receives
// - the program path whole, whatever bytes it holds;
// - no argument for an empty text;
// - else exactly one argument: the text between a leading and a closing double quote when the text is
//   wrapped in them (as Modify passes the tile path), otherwise the text as it stands, blanks, quotes and
//   control characters included (as Help passes its path).
// The text is never split, expanded or seen by a shell, and no program is treated apart from another.
std::vector<std::string> startArguments(const std::string& program, const std::string& argumentText);

// The desktop's opener, which stands in for the help viewer: found on PATH, else its usual place. Its
// argument is the help file's path, which startArguments passes whole.
std::string helpViewerPath();

// Starts argv[0] with exactly these arguments as a new process, without a shell; the program is looked up
// on PATH when it names no folder. Returns the process id; ProcessError when it cannot start.
int spawnProcess(const std::vector<std::string>& argv);
// Waits for a started process; true when it ended (and is reaped), false when the time limit passed first.
bool waitProcess(int pid, std::uint32_t timeLimitMs);
// Ends a started process at once and reaps it.
void killProcess(int pid);
// Starts argv as spawnProcess does and lets it run on its own; it is reaped when it ends.
void spawnDetached(const std::vector<std::string>& argv);

}  // namespace platform
