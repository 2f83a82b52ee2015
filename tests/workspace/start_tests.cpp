// Every start of another program from the two windows, through the real platform: what the program receives.
#include <cstdlib>
#include <functional>
#include <optional>

#include "editor/pxwkwork.h"
#include "platform/core/Process.h"
#include "tests/support/RecordedArgs.h"
#include "tests/workspace/ModifyFixture.h"

using testing_support::installRecorder;
using testing_support::recordedArgs;

namespace {
// Puts a folder first on PATH, where the help viewer is looked up, for one test.
class PathFirst {
 public:
  // Saves PATH only if it is set, then puts the folder in front; with PATH unset the result is
  // "folder:" followed by nothing.
  explicit PathFirst(const std::string& folder) {
    if (const char* p = std::getenv("PATH")) old_ = p;
    setenv("PATH", (folder + ":" + old_.value_or("")).c_str(), 1);
  }
  // Puts back the saved PATH, or removes PATH again if it was unset before the constructor ran, so
  // later tests see the environment unchanged.
  ~PathFirst() {
    if (old_)
      setenv("PATH", old_->c_str(), 1);
    else
      unsetenv("PATH");
  }

 private:
  // Empty when PATH was unset, which is not the same as PATH being set to an empty string.
  std::optional<std::string> old_;
};
}  // namespace

TEST_F(ModifyTest, ModifyTheExternalEditorAndBothHelpsHandTheirProgramExactlyItsPathAndOneArgument) {
  addTiles(1);
  // The folder name holds spaces, quotes, a dollar sign, a semicolon and raw bytes, so any
  // splitting or quoting of the path would change the recorded arguments.
  const std::string folder = home() + "/Program Files \"x\" $HOME; caf\xe9 \xff/";
  const std::string editor = installRecorder(folder + "pxwkproj");
  const std::string external = installRecorder(folder + "paint \"tool\" 2");
  const std::string viewer = installRecorder(home() + "/viewer bin/xdg-open");
  PathFirst path(home() + "/viewer bin");
  // Stops the test early unless the viewer lookup resolves through the PATH just set.
  ASSERT_EQ(platform::helpViewerPath(), viewer);
  std::ofstream(folder + "tlwkhelp.chm") << "help";
  // Chained assignment points all three folders at the same awkward path.
  frm->editorFolder = frm->tempFolder = frm->programFolder = folder;
  frm->externalEditor = external;
  pxwk::TfrmMain pixandra({});
  pixandra.programFolder = folder;
  ui.allowProcesses();

  // Each entry names the command for failure output, the action that starts the program, and the
  // exact argument vector expected, with the program path first.
  const struct {
    const char* command;
    std::function<void()> run;
    Args argv;
  } starts[] = {
      {"Modify", [&] { frm->mnuTiles_Modify.click(); }, {editor, tileFileIn(folder)}},
      {"Modify with the external editor",
       [&] {
         // Clicked before Modify so that this Modify goes to the external editor instead of
         // pxwkproj.
         frm->UseExternalEd.click();
         frm->mnuTiles_Modify.click();
       },
       {external, tileFileIn(folder)}},
      {"Help", [&] { frm->tlbHelp.click(); }, {viewer, folder + "tlwkhelp.chm"}},
      {"the editor's Help", [&] { pixandra.mnuHelp_Help.click(); }, {viewer, folder + "pxwkhelp.chm"}},
  };
  for (const auto& s : starts) {
    // Deletes any record left by an earlier start of the same program, so a stale record cannot
    // satisfy the comparison.
    fs::remove(s.argv[0] + ".args");
    s.run();
    EXPECT_EQ(recordedArgs(s.argv[0]), s.argv) << s.command;
  }
  // None of the four starts may have shown a message.
  EXPECT_TRUE(ui.messages().empty());
}
