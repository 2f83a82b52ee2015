/*
 * Tests process starting, waiting and killing, along with two folder helpers. Recorder programs
 * from tests/support are installed at awkward paths, and each one records the argv it actually
 * received, which recordedArgs reads back. A start test first checks the argv that startArguments
 * builds from a program and one argument text. It then runs that argv and compares it with the
 * recorded one, so splitting and quoting are checked end to end. Other tests cover timeouts, kill,
 * start errors, folderWritable and userCacheFolder under XDG_CACHE_HOME.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "tests/support/RecordedArgs.h"

using Items = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {
// A folder of this test's own.
fs::path freshFolder() {
  std::string dir = (fs::temp_directory_path() / "tessaly-process-XXXXXX").string();
  // The helper returns a value, so it cannot use an ASSERT macro and throws on failure instead.
  if (!mkdtemp(dir.data())) throw std::runtime_error("no temporary folder");
  return dir;
}
}  // namespace

// The programs pass one argument text each: Modify the quoted tile path, Help its path bare. Each row is
// started for real at a program path of its own kind; the process must receive exactly the row's argv.
TEST(Start, EachStartHandsItsProgramExactlyThePathAndTheOneArgumentOfItsText) {
  const fs::path home = freshFolder();
  const std::string plain = testing_support::installRecorder((home / "bin" / "prog").string());
  // The folder name holds a quote, a dollar sign, backquotes, a semicolon and an ampersand, so any
  // shell interpretation of the program path would break the start.
  const std::string blanks =
      testing_support::installRecorder((home / "Program Files \"x\" $HOME; `id` & 'y'" / "my editor").string());
  // The folder name contains escaped byte values, so the path must pass through as raw bytes.
  const std::string bytes = testing_support::installRecorder((home / "caf\xe9 \xff\xfe" / "pxwkproj").string());
  const struct {
    std::string program;
    std::string text;
    // Element 0 of the expected argv is always the program path itself.
    Items argv;
  } cases[] = {
      // As the programs pass them.
      {blanks, "\"/Program Files/a b/tempbmp.bmp\"", {blanks, "/Program Files/a b/tempbmp.bmp"}},
      {bytes, "\"/caf\xe9 \xff/tempbmp.bmp\"", {bytes, "/caf\xe9 \xff/tempbmp.bmp"}},
      {plain, "/my programs/tlwkhelp.chm", {plain, "/my programs/tlwkhelp.chm"}},
      {plain, "/pxwkhelp.chm", {plain, "/pxwkhelp.chm"}},
      {plain, "30", {plain, "30"}},
      // No argument, an empty one, and quotes that do not wrap the whole text.
      {plain, "", {plain}},
      {blanks, "\"\"", {blanks, ""}},
      {plain, "\"", {plain, "\""}},
      {plain, "\"unclosed tail", {plain, "\"unclosed tail"}},
      {plain, "pre\"fix mid\"post end", {plain, "pre\"fix mid\"post end"}},
      {plain, "\"a \"b\" c\"", {plain, "a \"b\" c"}},
      // Blanks, control characters and shell characters are the argument's own.
      {bytes, "  padded\tand\nbroken  ", {bytes, "  padded\tand\nbroken  "}},
      {blanks, "$HOME; `id` & 'x' | * > out", {blanks, "$HOME; `id` & 'x' | * > out"}},
  };
  // The rows show that only quotes wrapping the whole text are removed: an empty text gives no
  // argument, "\"\"" gives one empty argument, and a lone or partial quote is kept.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program + " | " + c.text);
    const Items argv = platform::startArguments(c.program, c.text);
    EXPECT_EQ(argv, c.argv);
    // Deleting the previous run's record file means the record compared below can only come from
    // this start.
    fs::remove(c.program + ".args");
    // The wait has no time limit, so the recorder has finished and written its record before it is
    // read.
    EXPECT_TRUE(platform::waitProcess(platform::spawnProcess(argv), platform::kInfinite));
    EXPECT_EQ(testing_support::recordedArgs(c.program), c.argv);
  }
  fs::remove_all(home);
}

TEST(Start, AProgramStartedWithoutWaitingGetsTheSameArguments) {
  const fs::path home = freshFolder();
  const std::string viewer = testing_support::installRecorder((home / "a \"b\"" / "xdg-open").string());
  // The viewer's folder contains quotes, and the program is started without being waited for.
  platform::spawnDetached(platform::startArguments(viewer, "/my programs/pxwkhelp.chm"));
  EXPECT_EQ(testing_support::recordedArgs(viewer), (Items{viewer, "/my programs/pxwkhelp.chm"}));
  fs::remove_all(home);
}

TEST(Start, TheHelpViewerIsTheDesktopsOpener) {
  // Only the file-name part of the viewer's path is compared.
  EXPECT_EQ(platform::extractFileName(platform::helpViewerPath()), "xdg-open");
}

TEST(Process, AStartedProgramGetsItsArgumentsAndIsWaitedFor) {
  const fs::path home = freshFolder();
  const std::string out = (home / "touched by $HOME;").string();
  // The file name contains "$HOME;", so the file exists under that literal name only if the
  // argument reached touch without a shell.
  const int pid = platform::spawnProcess({"/usr/bin/touch", out});
  EXPECT_TRUE(platform::waitProcess(pid, platform::kInfinite));
  EXPECT_TRUE(fs::exists(out)) << "one argument, no shell expansion";
  fs::remove_all(home);
}

TEST(Process, ATimeLimitEndsTheWaitAndTerminateEndsTheProcess) {
  const auto t0 = std::chrono::steady_clock::now();
  // The program is given as a bare name, with no folder.
  const int pid = platform::spawnProcess({"sleep", "30"});
  // A 50 limit against a 30-second sleep must end with false, meaning not finished.
  EXPECT_FALSE(platform::waitProcess(pid, 50));
  platform::killProcess(pid);
  // A 5-second bound shows that neither the limited wait nor the kill waited for the sleep to
  // finish.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  // A zero wait right after the kill must already report that the process ended.
  EXPECT_TRUE(platform::waitProcess(pid, 0)) << "reaped";
}

TEST(Process, AProgramThatCannotStartGivesItsErrorNumber) {
  const struct {
    Items argv;
    int code;
  } cases[] = {{{"/no/such/program", "arg"}, ENOENT}, {{""}, ENOENT}, {{}, ENOENT}};
  for (const auto& c : cases) {
    const std::string shown = c.argv.empty() ? "no program" : c.argv[0];
    try {
      platform::spawnProcess(c.argv);
      // Reached only when spawnProcess returned instead of throwing ProcessError.
      ADD_FAILURE() << shown << " started";
    } catch (const platform::ProcessError& e) {
      EXPECT_EQ(e.code(), c.code) << shown;
    }
  }
}

TEST(Folders, AFolderNobodyMayWriteIsNotWritableAndTheCacheFolderIsMadeWhenNeeded) {
  const fs::path home = freshFolder();
  const fs::path closed = home / "closed";
  fs::create_directories(closed);
  // Mode 0555 takes write permission from everyone on this folder.
  chmod(closed.c_str(), 0555);
  EXPECT_FALSE(platform::folderWritable(closed.string()));
  EXPECT_TRUE(platform::folderWritable(home.string()));
  EXPECT_FALSE(platform::folderWritable((home / "missing").string()));
  // Write permission is restored before the folder is cleaned up.
  chmod(closed.c_str(), 0755);

  // The cache root does not exist yet and contains a blank, so userCacheFolder must create it and
  // return the two names under it with a trailing slash.
  setenv("XDG_CACHE_HOME", (home / "cache dir").c_str(), 1);
  const std::string folder = platform::userCacheFolder("Halvorn", "tlwkproj");
  EXPECT_EQ(folder, (home / "cache dir" / "Halvorn" / "tlwkproj").string() + "/");
  EXPECT_TRUE(fs::is_directory(folder));
  // Unset so that later tests do not see this cache root.
  unsetenv("XDG_CACHE_HOME");
  fs::remove_all(home);
}
