// Kills a real save at random moments, each time over an older version of what it writes, and then does
// what the program does next (an Open of the project, or a start): every trial must give exactly the old
// or the new version, and leave nothing behind. Too slow for the normal test run; run it by hand:
//   build/bin/save_kill [TRIALS] [FOLDER] [LAYOUT] [MS]
// The save is of a 262,144-tile project (8 x 8 tiles, a 512 x 512 work space, frames). The layouts:
//   renamed: the project's folder takes new files, and the save renames them over its files;
//   inplace: the folder takes none, so the files are written in place;
//   split: the same, but the tile strip is a link to a file in a folder that does take new files, so that
//     one is renamed and the other two written in place;
//   link: as renamed, but saved through a link to the folder and opened by the folder's real path;
//   other: Save As over an older project of another name, then a start that reopens a third project, then
//     an Open of the target;
//   newname: Save As to a name that has no files yet, then a start that reopens that name: it finds nothing
//     of the project, nor anything beside it, or the whole new project;
//   export: the 4096 x 4096 8-bit export of the work space into a folder that takes no new files, so the
//     file is written in place; after a start it is the old file or the new one, byte for byte.
// MS holds every rename of the saving process that long, so that kills land between them.
#include <dlfcn.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/controls/Application.h"
#include "platform/core/Bitmap.h"
#include "platform/core/ReplacementRecord.h"
#include "platform/dialogs/QtServices.h"
#include "platform/qtbase/Settings.h"
#include "workspace/Tlwkmain.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
useconds_t renameHold = 0;  // set in the saving child only
// When a file dialog last answered, in memory shared with the child processes: an operation that asks
// for its file does so after its other work, just before it writes.
std::atomic<Clock::rep>* chosenAt = nullptr;
}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
  const int result = real(from, to);
  if (renameHold > 0) usleep(renameHold);
  return result;
}

namespace {

// Questions (whether to overwrite, whether to look for a missing project) get `answer`, and every file
// dialog chooses `chosenFile`; a box that tells of a refusal or an error is the trial's failure.
class RecordingServices : public platform::QtServices {
 public:
  std::string failure;
  std::vector<std::string> asked;
  platform::ModalResult answer = platform::mrNo;
  std::string chosenFile;

  void clear() {
    failure.clear();
    asked.clear();
  }
  platform::ModalResult messageBox(const std::string& text, platform::MsgType,
                                   platform::MsgButtons buttons) override {
    if (buttons == platform::MsgButtons::Ok) {
      failure = text;
      return platform::mrOk;
    }
    asked.push_back(text);
    return answer;
  }
  void exceptionBox(const std::string& text) override { failure = text; }
  std::optional<std::string> fileDialog(const platform::FileDialogRequest&) override {
    chosenAt->store(Clock::now().time_since_epoch().count());
    return chosenFile;
  }
};

// A project whose tiles, cells and frames all depend on seed; its work space is 512 cells wide.
void build(tlwk::TfrmMain& f, int seed, int frames, int rows = 512, int tiles = 512 * 512) {
  platform::Bitmap sheet(4096, 4096);
  for (int y = 0; y < sheet.height(); ++y) {
    std::uint32_t* row = sheet.wordRow(y);
    for (int x = 0; x < sheet.width(); ++x)
      row[x] = 0xFF000000u | static_cast<std::uint32_t>((x * 31 + y * 17 + seed * 101) & 0xFFFFFF);
  }
  f.imagelist1.clear();
  f.imagelist1.setSize(8, 8);
  f.imagelist1.appendTiles(sheet, 512, tiles);
  f.grdImage.setColCount(512);
  f.grdImage.setRowCount(rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 512; ++c) f.grdImage.setCell(c, r, std::to_string((r * 512 + c) * (seed + 1) % tiles));
  f.AniImageList.clear();
  f.AniImageList.setSize(8, 8);
  if (frames > 0) f.AniImageList.appendTiles(sheet, frames, frames);
  f.framesPerSecond = 3 + seed;
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 1099511628211ull; }

// What a load gives, as one number.
std::uint64_t fingerprint(const tlwk::TfrmMain& f) {
  std::uint64_t h = 14695981039346656037ull;
  for (const auto* list : {&f.imagelist1, &f.AniImageList}) {
    h = mix(h, list->count());
    if (list->count() == 0) continue;  // an empty list's tile size is whatever it was before
    h = mix(mix(h, list->width()), list->height());
    const std::size_t words = static_cast<std::size_t>(list->count()) * list->width() * list->height();
    for (std::size_t i = 0; i < words; ++i) h = mix(h, list->words(0)[i]);
  }
  h = mix(mix(mix(h, f.grdImage.colCount()), f.grdImage.rowCount()), f.framesPerSecond);
  for (int r = 0; r < f.grdImage.rowCount(); ++r)
    for (int c = 0; c < f.grdImage.colCount(); ++c)
      for (const char ch : f.grdImage.cell(c, r) + "\n") h = mix(h, static_cast<unsigned char>(ch));
  return h;
}

std::optional<std::uint64_t> load(tlwk::TfrmMain& f, RecordingServices& services, const std::string& prj) {
  services.clear();
  f.imagelist1.clear();
  f.AniImageList.clear();
  f.cdlOpenFile.setFileName(prj);
  try {
    f.LoadProject();
  } catch (const std::exception& e) {
    services.failure = e.what();
  }
  if (!services.failure.empty() || !services.asked.empty()) return std::nullopt;
  return fingerprint(f);
}

// Each file's bytes, or nothing for a file that is not there.
using Contents = std::vector<std::optional<std::string>>;

Contents contentsOf(const std::vector<std::string>& files) {
  Contents all;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      all.emplace_back();
      continue;
    }
    std::string bytes(fs::file_size(file), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    all.emplace_back(std::move(bytes));
  }
  return all;
}

std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code missing;
  for (const auto& e : fs::directory_iterator(folder, missing)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

int leftovers(const std::string& folder) {
  const auto names = entriesOf(folder);
  return static_cast<int>(std::count_if(names.begin(), names.end(), [](const std::string& name) {
    return name.find(".saving") != std::string::npos;
  }));
}

int records(const std::string& journal) {
  const auto names = entriesOf(journal);
  return static_cast<int>(std::count_if(names.begin(), names.end(), platform::saving::isRecordName));
}

// What a folder holds, for a trial's report: each entry with its size or where it links, and the text of
// every record.
std::string listing(const std::string& folder) {
  std::string text = folder + ":\n";
  for (const auto& name : entriesOf(folder)) {
    const fs::path path = fs::path(folder) / name;
    text += "  " + name;
    std::error_code gone;
    if (fs::is_symlink(path, gone)) {
      text += " -> " + fs::read_symlink(path, gone).string();
    } else if (fs::is_regular_file(path, gone)) {
      text += " (" + std::to_string(fs::file_size(path, gone)) + " bytes)";
    }
    text += "\n";
    if (platform::saving::isRecordName(name) || platform::saving::isPartialRecordName(name))
      if (const auto record = contentsOf({path.string()})[0]) text += *record;
  }
  return text;
}

// The files of folder, links as links, into a new folder whatever the first one's mode.
void copyFolder(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  for (const auto& name : entriesOf(from))
    fs::copy(fs::path(from) / name, fs::path(to) / name, fs::copy_options::copy_symlinks);
}

long statusKiB(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long value = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::string(line).rfind(key, 0) == 0) value = std::atol(line + std::strlen(key));
  std::fclose(f);
  return value;
}

struct Run {
  bool killed = false;  // by the kill, not ended by itself first
  long addedKiB = 0;    // without a kill: the memory the operation added to the process at its peak
  std::chrono::microseconds writing{0};  // from choosing its file, or from its start, to its end
};

// Runs operation in a child process, which answers every question Yes; unless `after` is empty, kills it
// that long after it chose its file (when choosesFile) or after its start.
Run runInChild(const std::function<void()>& operation, RecordingServices& services,
               std::optional<std::chrono::microseconds> after, bool choosesFile) {
  int pipe[2];
  if (::pipe(pipe) != 0) std::exit(2);
  chosenAt->store(0);
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (const char* hold = std::getenv("SAVE_KILL_RENAME_MS")) renameHold = std::atoi(hold) * 1000;
    close(pipe[0]);
    services.clear();
    services.answer = platform::mrYes;
    // Starts the peak anew at what the process holds now.
    if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", clear);
      std::fclose(clear);
    }
    const long before = statusKiB("VmRSS:");
    try {
      operation();
    } catch (const std::exception& e) {
      services.failure = e.what();
    }
    if (!services.failure.empty()) {
      std::fprintf(stderr, "%s\n", services.failure.c_str());
      _exit(1);
    }
    const long added = statusKiB("VmHWM:") - before;
    if (write(pipe[1], &added, sizeof added) != sizeof added) _exit(1);
    _exit(0);
  }
  close(pipe[1]);
  int status = 0;
  bool ended = false;  // and reaped: its id may be another process's now
  if (after) {
    while (choosesFile && chosenAt->load() == 0 && !ended) {
      ended = waitpid(child, &status, WNOHANG) == child;
      usleep(100);
    }
    usleep(static_cast<useconds_t>(after->count()));
    if (!ended) kill(child, SIGKILL);
  }
  Run run;
  if (read(pipe[0], &run.addedKiB, sizeof run.addedKiB) != sizeof run.addedKiB) run.addedKiB = 0;
  close(pipe[0]);
  if (!ended) waitpid(child, &status, 0);
  const auto end = Clock::now();
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (!after && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
    std::fprintf(stderr, "the operation failed\n");
    std::exit(2);
  }
  const Clock::rep chosen = chosenAt->load();
  run.writing = std::chrono::duration_cast<std::chrono::microseconds>(
      end - (choosesFile && chosen != 0 ? Clock::time_point(Clock::duration(chosen)) : start));
  return run;
}

void storeStartup(const std::string& project) {
  platform::Settings s("Halvorn", "tlwkproj");
  s.writeString("Startup", project);
  s.sync();
}

// A new window, shown and activated as the program starts it.
std::unique_ptr<tlwk::TfrmMain> startProgram(RecordingServices& services) {
  services.clear();
  auto f = std::make_unique<tlwk::TfrmMain>();
  f->activate();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int trials = argc > 1 ? std::atoi(argv[1]) : 60;
  // Absolute, as a relative cache or settings folder would be passed over for the user's own.
  fs::path folderPath =
      fs::absolute(argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "tessaly-save-kill")
          .lexically_normal();
  if (!folderPath.has_filename()) folderPath = folderPath.parent_path();
  const std::string folder = folderPath.string();
  const std::string layout = argc > 3 ? argv[3] : "renamed";
  if (argc > 4) setenv("SAVE_KILL_RENAME_MS", argv[4], 1);
  const std::vector<std::string> layouts{"renamed", "inplace", "split", "link", "other", "newname", "export"};
  if (std::find(layouts.begin(), layouts.end(), layout) == layouts.end()) {
    std::fprintf(stderr, "the layout is renamed, inplace, split, link, other, newname or export\n");
    return 2;
  }
  // The folder is emptied first, so only one this tool made, or an empty one, is taken.
  const std::string marker = folder + "/.save_kill";
  if (fs::is_directory(folder) && !fs::is_empty(folder) && !fs::exists(marker)) {
    std::fprintf(stderr, "%s holds files that are not this tool's; give a new or empty folder\n",
                 folder.c_str());
    return 2;
  }
  const bool exporting = layout == "export", savingAs = layout == "other" || layout == "newname";
  const bool choosesFile = exporting || savingAs;
  // A folder nobody may write takes no new files, for root too.
  const mode_t targetMode = layout == "inplace" || layout == "split" || exporting ? 0555 : 0755;

  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string targetFolder = folder + "/target", openFolder = folder + "/open";
  if (fs::exists(targetFolder)) chmod(targetFolder.c_str(), 0755);
  fs::remove_all(folder);
  for (const char* sub : {"/old", "/target", "/open", "/third", "/home"}) fs::create_directories(folder + sub);
  std::ofstream{marker};
  // Settings and records stay in the folder, and nothing reaches the user's own.
  setenv("HOME", (folder + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
  void* shared = mmap(nullptr, sizeof *chosenAt, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return 2;
  chosenAt = new (shared) std::atomic<Clock::rep>(0);
  platform::Application app(argc, argv, platform::realServices());
  app.setTitle("Tessaly");
  RecordingServices services;
  platform::setServices(&services);
  const std::string journal = tlwk::TfrmMain::journal().folder;

  const std::string name = layout == "other" ? "other" : layout == "newname" ? "fresh" : "level";
  const std::string oldPrj = folder + "/old/level.prj", thirdPrj = folder + "/third/third.prj";
  const std::string base = targetFolder + "/" + name + ".", target = base + "prj";
  const std::string sheetFile = targetFolder + "/sheet.bmp";
  if (layout == "split") fs::create_symlink("../open/level.bmp", targetFolder + "/level.bmp");
  if (layout == "link") fs::create_directory_symlink("target", folder + "/link");
  const std::vector<std::string> files =
      exporting ? std::vector<std::string>{sheetFile} : std::vector{base + "bmp", base + "vid", target};
  std::vector<std::string> beside{targetFolder};
  if (layout == "split") beside.push_back(openFolder);

  tlwk::TfrmMain saver, loader;
  std::optional<std::uint64_t> oldPrint, thirdPrint;
  std::vector<Contents> olds;  // what the trials start from, in turn
  if (exporting) {
    // One a little smaller and one a little larger than the new file, so that the copy in place both
    // grows its file and cuts it.
    for (const int rows : {480, 544}) {
      build(saver, 0, 0, rows);
      services.chosenFile = folder + "/old/sheet" + std::to_string(rows) + ".bmp";
      saver.mnuFile_ExportClick();
      olds.push_back(contentsOf({services.chosenFile}));
    }
  } else {
    build(saver, 0, 4);
    saver.projectName = oldPrj;
    saver.mnuFile_SaveClick();
    oldPrint = load(loader, services, oldPrj);
    const std::string oldBase = folder + "/old/level.";
    olds.push_back(layout == "newname" ? Contents(3)
                                       : contentsOf({oldBase + "bmp", oldBase + "vid", oldBase + "prj"}));
  }
  if (layout == "other") {
    build(saver, 2, 0, 4, 16);
    saver.projectName = thirdPrj;
    saver.mnuFile_SaveClick();
    thirdPrint = load(loader, services, thirdPrj);
  }
  build(saver, 1, 6);
  services.chosenFile = exporting ? sheetFile : target;
  saver.projectName = savingAs ? oldPrj : layout == "link" ? folder + "/link/level.prj" : target;
  const auto operation = [&] {
    if (exporting) {
      saver.mnuFile_ExportClick();
    } else if (savingAs) {
      saver.mnuFile_SaveAsClick();
    } else {
      saver.mnuFile_SaveClick();
    }
  };
  const auto oldOf = [&](int trial) -> const Contents& { return olds[trial % olds.size()]; };
  const auto restoreOld = [&](int trial) {
    chmod(targetFolder.c_str(), 0755);
    if (layout == "newname") {
      for (const auto& entry : entriesOf(targetFolder)) fs::remove_all(targetFolder + "/" + entry);
    } else if (exporting) {
      std::ofstream(sheetFile, std::ios::binary | std::ios::trunc) << *oldOf(trial)[0];
    } else {
      for (const char* ext : {"prj", "bmp", "vid"}) {
        const bool linked = layout == "split" && std::string(ext) == "bmp";
        fs::copy_file(folder + "/old/level." + ext, (linked ? openFolder + "/level." : base) + ext,
                      fs::copy_options::overwrite_existing);
      }
    }
    chmod(targetFolder.c_str(), targetMode);
  };

  // Three whole runs set the span of the kills.
  std::chrono::microseconds writeTime{0};
  long added = 0;
  for (int i = 0; i < 3; ++i) {
    restoreOld(i);
    const Run run = runInChild(operation, services, std::nullopt, choosesFile);
    added = std::max(added, run.addedKiB);
    writeTime = std::max(writeTime, run.writing);
  }
  std::optional<std::uint64_t> newPrint;
  if (!exporting) newPrint = load(loader, services, target);
  const Contents newSet = contentsOf(files);
  if ((!exporting && (!newPrint || newPrint == oldPrint)) ||
      std::find(olds.begin(), olds.end(), newSet) != olds.end() || (layout == "other" && !thirdPrint)) {
    std::fprintf(stderr, "the old and the new version do not load apart: %s\n", services.failure.c_str());
    return 2;
  }
  const char* what = exporting ? "export" : "save";
  std::printf("the longest of three whole %ss takes %.0f ms%s; one adds at most %ld KiB to its process\n", what,
              writeTime.count() / 1000.0, choosesFile ? " from choosing its file" : "", added);

  std::mt19937 random(std::random_device{}());
  // Up to half past the operation's own time, so that some kills come after it ended.
  std::uniform_int_distribution<long> moment(0, writeTime.count() * 3 / 2);
  int kills = 0, recorded = 0, torn = 0, oldCount = 0, newCount = 0, bad = 0, leftBehind = 0, untidy = 0;
  for (int t = 0; t < trials; ++t) {
    restoreOld(t);
    const auto when = std::chrono::microseconds(moment(random));
    const Run run = runInChild(operation, services, when, choosesFile);
    // What the kill left, before anything finishes it.
    std::string left;
    for (const auto& f : beside) left += listing(f);
    left += listing(journal);
    const bool mid = records(journal) > 0;
    const Contents killedSet = contentsOf(files);
    kills += run.killed;
    recorded += mid;
    torn += killedSet != oldOf(t) && killedSet != newSet;
    if (std::any_of(beside.begin(), beside.end(), [](const std::string& f) { return leftovers(f) > 0; }))
      ++leftBehind;

    // What the program does next: opens the project, or starts (and, after a Save As over another
    // project, opens that one).
    std::string fault, mess;
    std::optional<std::uint64_t> print;
    std::unique_ptr<tlwk::TfrmMain> started;
    if (!exporting && !savingAs) {
      print = load(loader, services, target);
      if (!print) fault = "the Open refused: " + services.failure;
    } else {
      storeStartup(layout == "other" ? thirdPrj : layout == "newname" ? target : "nostartup");
      started = startProgram(services);
      if (!entriesOf(journal).empty()) mess = "the start left records or their files";
      if (layout == "other") {
        if (!services.failure.empty() || !services.asked.empty() || started->projectName != thirdPrj ||
            fingerprint(*started) != thirdPrint)
          fault = "the start did not reopen the third project: " + services.failure;
        print = load(*started, services, target);
        if (!print && fault.empty()) fault = "the Open refused: " + services.failure;
      } else if (layout == "newname") {
        if (started->projectName == target && services.failure.empty() && services.asked.empty()) {
          print = fingerprint(*started);
        } else if (!services.failure.empty() || services.asked.size() != 1 || !started->projectName.empty()) {
          fault = "the start neither reopened the project nor found it missing: " + services.failure;
        }
      } else if (!services.failure.empty() || !services.asked.empty()) {
        fault = "the start: " + services.failure;
      }
    }
    if (mess.empty() && !entriesOf(journal).empty()) mess = "the Open left records or their files";
    if (std::any_of(beside.begin(), beside.end(), [](const std::string& f) { return leftovers(f) > 0; }))
      mess += std::string(mess.empty() ? "" : "; ") + "new files stayed beside the project";
    const Contents now = contentsOf(files);
    // A project found missing leaves nothing of it, nor anything beside it.
    const bool gaveOld = layout == "newname" ? fault.empty() && !print && entriesOf(targetFolder).empty()
                                             : now == oldOf(t) && print == oldPrint;
    if (fault.empty() && gaveOld) {
      ++oldCount;
    } else if (fault.empty() && now == newSet && print == newPrint) {
      ++newCount;
    } else {
      ++bad;
      if (fault.empty()) fault = "neither version:";
      for (std::size_t i = 0; i < files.size(); ++i)
        fault += " " + fs::path(files[i]).filename().string() +
                 (!now[i]                 ? " missing"
                  : now[i] == oldOf(t)[i] ? " old"
                  : now[i] == newSet[i]   ? " new"
                                          : " torn");
      if (!exporting)
        fault += print == oldPrint   ? ", loads as the old"
                 : print == newPrint ? ", loads as the new"
                                     : ", loads as neither";
    }
    if (!mess.empty()) ++untidy;
    if (fault.empty() && mess.empty()) continue;
    std::printf("trial %d, %s %.1f ms into a %.0f ms %s%s: %s%s%s\nwhat the kill left:\n%s", t,
                run.killed ? "killed" : "ended before the kill", when.count() / 1000.0,
                writeTime.count() / 1000.0, what, choosesFile ? " from choosing its file" : "", fault.c_str(),
                fault.empty() || mess.empty() ? "" : "; ", mess.c_str(), left.c_str());
    if (!fault.empty()) {
      const std::string keep = folder + "/bad" + std::to_string(t);
      for (const auto& f : beside) copyFolder(f, keep + "/" + fs::path(f).filename().string());
      copyFolder(journal, keep + "/journal");
    }
  }
  runInChild(operation, services, std::nullopt, choosesFile);
  int remaining = records(journal);
  for (const auto& f : beside) remaining += leftovers(f);
  std::printf(
      "%s, %d trials: %d kills, %d of them while a record was on disk, %d leaving the files neither version; "
      "after the next %s: %d old, %d new, %d neither; %d left new files behind, %d untidy after it, %d remain "
      "after a later %s\n",
      layout.c_str(), trials, kills, recorded, torn, exporting || savingAs ? "start" : "open", oldCount,
      newCount, bad, leftBehind, untidy, remaining, what);
  platform::setServices(nullptr);
  chmod(targetFolder.c_str(), 0755);
  const bool passed = bad == 0 && untidy == 0 && remaining == 0;
  if (passed) fs::remove_all(folder);
  return passed ? 0 : 1;
}
