/*
 * Exercises the tile Modify command, the help command and RunAndWait on the main form from
 * ModifyFixture, with ui, a ScriptedServices, answering every dialog. An answerProcess callback
 * plays the tile editor: it receives the argv the start would hand the program, inspects or
 * rewrites the tile bitmap named in argv[1], and returns, after which the form reads the tile
 * back. Each test scripts its answers in the order the command asks for them. ui.clear drops the
 * calls made during set-up, so assertions see only the command under test.
 */
#include <cerrno>
#include <chrono>
#include <functional>

#include "platform/core/Files.h"
#include "platform/core/Process.h"
#include "tests/workspace/ModifyFixture.h"

using platform::rgb;
using testing_support::CallKind;

// With no tiles the command shows one Error box, which must be scripted because an unscripted box
// fails the test.
TEST_F(ModifyTest, WithoutTilesThereIsNothingToModify) {
  ui.answerMessage(platform::mrOk);
  frm->mnuTiles_Modify.click();
  ASSERT_EQ(ui.messages(), (std::vector<std::string>{"There is nothing to modify.."}));
  EXPECT_EQ(ui.calls()[0].type, platform::MsgType::Error);
}

// The folder name holds blanks and shell characters, so an argument that is split or reinterpreted
// anywhere breaks the exact argv match. The recorded line shows the tile file in double quotes,
// while the editor gets it bare as argv[1]. Only pixel (0,0) turns yellow: (1,0) keeping
// tileColor(2) and tile 1 staying untouched show the edited tile came back into index 2 alone.
TEST_F(ModifyTest, TheEditorGetsTheQuotedTileFileAsItsOneArgumentAndTheTileComesBack) {
  addTiles(3);
  const std::string folder = home() + "/Program Files $;&'` x/";
  const std::string editor = installAt(folder);
  selectTile(2);
  ui.answerProcess([&](const Args& argv) {
    ASSERT_EQ(argv, (Args{editor, tileFileIn(folder)}));
    const platform::Bitmap sent = platform::loadBmpFile(argv[1]);
    EXPECT_EQ(sent.pixelFormat(), platform::PixelFormat::pf24bit);
    EXPECT_EQ(sent.width(), 32);
    EXPECT_EQ(sent.pixel(5, 5), tileColor(2));
    paintFirstPixel(argv, rgb(255, 255, 0));
  });
  frm->mnuModify.click();
  EXPECT_EQ(ui.calls().back().text, "\"" + editor + "\" \"" + tileFileIn(folder) + "\"");
  EXPECT_EQ(frm->imagelist1.image(2).pixel(0, 0), rgb(255, 255, 0));
  EXPECT_EQ(frm->imagelist1.image(2).pixel(1, 0), tileColor(2));
  EXPECT_EQ(frm->imagelist1.image(1).pixel(0, 0), tileColor(1));
  EXPECT_EQ(frm->imagelist1.count(), 3);
  EXPECT_EQ(frm->StatusBar.panelText(1), "Num of images: 3");
  EXPECT_EQ(frm->grdImageList.canvas().pixel(frm->grdImageList.cellRect(2, 0).left, 0), rgb(255, 255, 0))
      << "the list shows the new image";
  EXPECT_EQ(frm->editorPath, editor);
}

// Index 5 with two tiles is past the end: no dialog, no process, and no tile file beside the
// editor.
TEST_F(ModifyTest, ASelectionPastTheLastTileDoesNothing) {
  addTiles(2);
  installAt(home() + "/prog/");
  selectTile(5);
  ui.clear();
  frm->mnuTiles_Modify.click();
  EXPECT_TRUE(ui.calls().empty());
  EXPECT_FALSE(fs::exists(tileFileIn(home() + "/prog/")));
}

TEST_F(ModifyTest, AMissingEditorIsLocatedOnlyUnderItsExactName) {
  addTiles(1);
  frm->editorFolder = frm->tempFolder = home() + "/empty/";
  fs::create_directories(frm->tempFolder);
  // Each declining answer, No and then Cancel, ends the command before any file is written.
  for (auto answer : {platform::mrNo, platform::mrCancel}) {
    ui.answerMessage(answer);
    frm->mnuTiles_Modify.click();
  }
  EXPECT_FALSE(fs::exists(tileFileIn(frm->tempFolder))) << "declining writes nothing";
  const std::string other = home() + "/other place/";
  fs::create_directories(other);
  // Two files that differ only in case: the first pick is refused with the second message and the
  // dialog reopens, and the lowercase one is accepted and started.
  std::ofstream(other + "Pxwkproj") << "x";
  std::ofstream(other + "pxwkproj") << "x";
  ui.clear();
  // The chain lists the answers in call order: question, first pick, refusal box, second pick,
  // start.
  ui.answerMessage(platform::mrYes)
      .answerFile(other + "Pxwkproj")
      .answerMessage(platform::mrOk)
      .answerFile(other + "pxwkproj")
      .answerProcess([&](const Args& argv) { EXPECT_EQ(argv.at(0), other + "pxwkproj"); });
  frm->mnuTiles_Modify.click();
  EXPECT_EQ(ui.messages(),
            (std::vector<std::string>{"The tile editor cannot be found. Do you wish to find it yourself?",
                                      "This is not the correct filename"}));
  EXPECT_EQ(ui.calls()[0].type, platform::MsgType::Warning);
  EXPECT_EQ(ui.calls()[0].buttons, platform::MsgButtons::YesNo);
  const auto dialog = ui.callsOf(CallKind::FileDialog).at(0).file;
  EXPECT_EQ(dialog.title, "Find tile modifier");
  EXPECT_EQ(dialog.filter, "executables (*.exe)|*.exe");
  EXPECT_TRUE(dialog.fileMustExist);
  EXPECT_EQ(frm->editorFolder, other);
  EXPECT_EQ(stored("Bmpdir"), other);
}

TEST_F(ModifyTest, CancellingTheLocateDialogKeepsTheEditorFolderAndTheSettings) {
  addTiles(1);
  frm->editorFolder = frm->tempFolder = home() + "/empty/";
  const std::string storedBefore = stored("Bmpdir");
  // nullopt plays a cancelled locate dialog after the Yes.
  ui.answerMessage(platform::mrYes).answerFile(std::nullopt);
  frm->mnuTiles_Modify.click();
  EXPECT_EQ(frm->editorFolder, home() + "/empty/");
  EXPECT_EQ(stored("Bmpdir"), storedBefore);
}

TEST_F(ModifyTest, TheExternalEditorIsStartedWhenCheckedAndTheEditorProgramReplacesAMissingOne) {
  addTiles(1);
  const std::string editor = installAt(home() + "/prog/");
  const std::string external = home() + "/paint tool";
  std::ofstream(external) << "x";
  frm->externalEditor = external;
  frm->UseExternalEd.click();
  ASSERT_TRUE(frm->UseExternalEd.checked());
  // With UseExternalEd checked, the external program gets the tile file, which is still written in
  // the editor program's folder.
  ui.answerProcess([&](const Args& argv) { EXPECT_EQ(argv, (Args{external, tileFileIn(home() + "/prog/")})); });
  frm->mnuTiles_Modify.click();

  // A missing external program leads to the locate question; the tile editor picked there is
  // started instead.
  frm->externalEditor = home() + "/gone";
  ui.answerMessage(platform::mrYes).answerFile(editor).answerProcess([&](const Args& argv) {
    EXPECT_EQ(argv.at(0), editor);
  });
  frm->mnuTiles_Modify.click();
  EXPECT_TRUE(frm->UseExternalEd.checked()) << "the check mark stays";
  EXPECT_TRUE(ui.scriptUsedUp());
}

TEST_F(ModifyTest, AnEditorThatCannotStartLeavesTheTileAsItWas) {
  addTiles(1);
  installAt(home() + "/prog/");
  ui.clear();
  // failProcess makes the start throw; the only logged call is the start itself, so nothing was
  // reported to the user.
  ui.failProcess(ENOEXEC);
  frm->mnuTiles_Modify.click();
  EXPECT_EQ(ui.calls().size(), 1u) << "no message";
  EXPECT_EQ(frm->imagelist1.image(0).pixel(0, 0), tileColor(0));
}

TEST_F(ModifyTest, ABitmapOfAnotherSizeGivesItsTopLeftPartPaddedWithWhite) {
  addTiles(1);
  installAt(home() + "/prog/");
  // The editor returns a 40 x 20 bitmap. The tile stays 32 x 32 and takes columns 0 to 31 and rows
  // 0 to 19 of it, so (31,19) is red, and rows 20 to 31, which the bitmap lacks, are white.
  ui.answerProcess([](const Args& argv) {
    platform::Bitmap wide(40, 20, platform::PixelFormat::pf8bit);
    wide.fillRect({0, 0, 40, 20}, rgb(0, 0, 255));
    wide.setPixel(31, 19, rgb(255, 0, 0));
    platform::saveBmpFile(argv.at(1), wide);
  });
  frm->mnuTiles_Modify.click();
  const platform::Bitmap tile = frm->imagelist1.image(0);
  EXPECT_EQ(frm->imagelist1.width(), 32);
  EXPECT_EQ(frm->imagelist1.height(), 32);
  EXPECT_EQ(tile.pixel(31, 19), rgb(255, 0, 0));
  EXPECT_EQ(tile.pixel(0, 0), rgb(0, 0, 255));
  EXPECT_EQ(tile.pixel(0, 20), platform::clWhite);
  EXPECT_EQ(tile.pixel(31, 31), platform::clWhite);
}

TEST_F(ModifyTest, AProgramFolderNobodyMayWriteSendsTheTileThroughTheUsersCacheFolder) {
  addTiles(1);
  const std::string folder = home() + "/usr local bin/";
  const std::string editor = installAt(folder);
  // A 0555 folder takes no new file, so the tile goes to tempbmp.bmp under the cache folder, which
  // TestMain points at the test's home through XDG_CACHE_HOME.
  chmod(folder.c_str(), 0555);
  const std::string cached = home() + "/cache/Halvorn/tlwkproj/tempbmp.bmp";
  ui.answerProcess([&](const Args& argv) {
    EXPECT_EQ(argv, (Args{editor, cached}));
    paintFirstPixel(argv, rgb(0, 255, 255));
  });
  frm->mnuTiles_Modify.click();
  // Write permission is given back before the assertions, so the folder's contents can still be
  // removed when the test ends.
  chmod(folder.c_str(), 0755);
  EXPECT_FALSE(fs::exists(tileFileIn(folder)));
  EXPECT_EQ(frm->imagelist1.image(0).pixel(0, 0), rgb(0, 255, 255));
}

// The tile file's road fails at either end: a file that cannot be written starts no editor (none is
// scripted, so a start fails the test), and one gone at the read-back changes nothing. The error box
// reports each, and the tile stays as it was.
TEST_F(ModifyTest, ATileFileThatCannotBeWrittenOrReadBackEndsWithTheErrorBoxAndTheTileAsItWas) {
  addTiles(1);
  const std::string folder = home() + "/prog/";
  installAt(folder);
  const std::string tileFile = tileFileIn(folder);
  // Each case scripts its answers and names how the error box's text must begin.
  const struct {
    const char* what;
    std::function<void()> script;
    std::string error;  // how the error box's text begins
  } cases[] = {
      {"not written",
       [&] {
         fs::create_directory(tileFile);  // a folder where the file goes: no file can replace it
         ui.acknowledge();
       },
       "Cannot write \"" + tileFile + "\""},
      {"gone at the read-back",
       [&] { ui.answerProcess([](const Args& argv) { fs::remove(argv.at(1)); }).acknowledge(); },
       "Cannot read \"" + tileFile + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the empty folder the first case made, so each case starts with no tile file.
    fs::remove(tileFile);
    ui.clear();
    c.script();
    frm->mnuTiles_Modify.click();
    EXPECT_TRUE(ui.scriptUsedUp());
    const auto errors = ui.callsOf(CallKind::Exception);
    ASSERT_EQ(errors.size(), 1u);
    // An rfind at position 0 checks that the text starts with the expected words.
    EXPECT_EQ(errors[0].text.rfind(c.error, 0), 0u) << errors[0].text;
    EXPECT_EQ(frm->imagelist1.image(0).pixel(0, 0), tileColor(0));
    EXPECT_EQ(frm->imagelist1.count(), 1);
  }
}

// The help file's path holds a blank, yet it is recorded unquoted after the quoted viewer and
// still reaches the viewer as a single argument.
TEST_F(ModifyTest, HelpStartsTheViewerWithTheHelpFileUnquotedAndWaits) {
  frm->programFolder = home() + "/my programs/";
  fs::create_directories(frm->programFolder);
  const std::string help = frm->programFolder + "tlwkhelp.chm";
  std::ofstream(help) << "help";
  ui.answerProcess([&](const Args& argv) { EXPECT_EQ(argv, (Args{platform::helpViewerPath(), help})); });
  frm->tlbHelp.click();
  EXPECT_EQ(ui.calls().back().text, "\"" + platform::helpViewerPath() + "\" " + help);
  EXPECT_TRUE(frm->Help2.enabled());

  fs::remove(help);
  ui.clear();
  // Checked only where no viewer exists at helpViewerPath: then, with the help file gone too,
  // Help2 makes no call.
  if (!platform::fileExists(platform::helpViewerPath())) {
    frm->Help2.click();
    EXPECT_TRUE(ui.calls().empty()) << "neither viewer nor help file: nothing happens";
  }
}

TEST_F(ModifyTest, RunAndWaitReportsAMissingProgramAFailedStartAndATimeOut) {
  // allowProcesses sends these starts to real processes, while the calls are still logged.
  ui.allowProcesses();
  EXPECT_EQ(
      frm->RunAndWait("/no/such/editor", "\"/no/file\"", platform::kInfinite, platform::ShowCommand::Show),
      "Process file does not exist");
  // An existing file without execute permission fails to start, and the message ends with EACCES's
  // number.
  const std::string plain = home() + "/not a program";
  std::ofstream(plain) << "text";
  EXPECT_EQ(frm->RunAndWait(plain, "x", platform::kInfinite, platform::ShowCommand::Show),
            "Createproccess failed " + plain + " x " + std::to_string(EACCES));
  // sleep 30 under a 100 ms limit returns the timeout text, and finishing well within 5 seconds
  // shows that the process was ended rather than waited out; sleep 0 with no limit returns an
  // empty string.
  const std::string sleeper = platform::fileExists("/usr/bin/sleep") ? "/usr/bin/sleep" : "/bin/sleep";
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(frm->RunAndWait(sleeper, "30", 100, platform::ShowCommand::Show),
            "Timeout has occured in waiting for result from compiler.");
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5)) << "the process was ended";
  EXPECT_EQ(frm->RunAndWait(sleeper, "0", platform::kInfinite, platform::ShowCommand::Show), "");
}
