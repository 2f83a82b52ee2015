#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/BmpFile.h"
#include "platform/core/FileReplacement.h"
#include "platform/core/Files.h"
#include "platform/core/ReplacementRecord.h"
#include "tests/support/BmpBytes.h"

using namespace platform;
namespace fs = std::filesystem;

// The calls by which a save makes its files' contents and names durable, whichever code runs them. A
// test may end the process after any of them, as a kill there would, or fail a folder's flush.
namespace {
std::function<bool(const char* call, const char* path)> stopAfter;  // set in a stopped child only
bool failFolderFlush = false;
std::vector<std::string> flushedFolders;
template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
void called(const char* call, const char* path) {
  if (stopAfter && stopAfter(call, path ? path : "")) _exit(7);
}
std::string pathOf(int fd) {
  char link[PATH_MAX];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  return n > 0 ? std::string(link, static_cast<std::size_t>(n)) : "";
}
}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto next = real<int (*)(const char*, const char*)>("rename");
  const int result = next(from, to);
  called("rename", to);
  return result;
}
extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  static const auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  const ssize_t result = next(fd, data, size, offset);
  called("pwrite", nullptr);
  return result;
}
extern "C" int unlinkat(int dir, const char* path, int flags) noexcept {
  static const auto next = real<int (*)(int, const char*, int)>("unlinkat");
  const int result = next(dir, path, flags);
  called("unlink", path);
  return result;
}
extern "C" int unlink(const char* path) noexcept {
  static const auto next = real<int (*)(const char*)>("unlink");
  const int result = next(path);
  called("unlink", path);
  return result;
}
extern "C" int fsync(int fd) {
  static const auto next = real<int (*)(int)>("fsync");
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    flushedFolders.push_back(pathOf(fd));
    if (failFolderFlush) {
      errno = EIO;
      return -1;
    }
  }
  const int result = next(fd);
  called("fsync", nullptr);
  return result;
}

namespace {

class Files : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "files_tests.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void make(const std::string& name, const std::string& text, mode_t mode = 0644) const {
    std::ofstream(path(name)) << text;
    chmod(path(name).c_str(), mode);
  }
  static std::string read(const std::string& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static mode_t modeOf(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }
  static void write(const std::string& p, const std::string& text) {
    FileReplacement files({p});
    files.output(0).write(text.data(), text.size());
    files.commit();
  }

  fs::path dir_;
};

// Runs f and returns the FileError's text, or "" when nothing was thrown.
template <typename F>
std::string errorOf(F f) {
  try {
    f();
  } catch (const FileError& e) {
    return e.what();
  }
  return "";
}

TEST_F(Files, NewFilesTakeTheUmask) {
  const mode_t old = umask(027);
  write(path("new.txt"), "abc");
  umask(old);
  EXPECT_EQ(read(path("new.txt")), "abc");
  EXPECT_EQ(modeOf(path("new.txt")), 0640u);
  EXPECT_TRUE(fileExists(path("new.txt")));
  EXPECT_FALSE(fileExists(dir_.string()));
  EXPECT_FALSE(fileExists(path("absent")));
}

TEST_F(Files, ReplacingKeepsThePermissions) {
  for (const mode_t mode : {0600u, 0640u, 0755u, 0604u}) {
    make("keep.txt", "old", mode);
    write(path("keep.txt"), "new contents");
    EXPECT_EQ(read(path("keep.txt")), "new contents");
    EXPECT_EQ(modeOf(path("keep.txt")), mode);
    EXPECT_EQ(entries(), 1u);
  }
}

TEST_F(Files, WritesThroughSymbolicLinks) {
  fs::create_directory(dir_ / "real");
  make("real/target.txt", "old", 0640);
  fs::create_symlink("real/target.txt", dir_ / "relative");
  fs::create_symlink(dir_ / "relative", dir_ / "chained");
  write(path("chained"), "via link");
  EXPECT_TRUE(fs::is_symlink(dir_ / "chained"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "relative"));
  EXPECT_EQ(read(path("real/target.txt")), "via link");
  EXPECT_EQ(modeOf(path("real/target.txt")), 0640u);
  // A dangling link is written as a plain write would: its target is created.
  fs::create_symlink("real/made.txt", dir_ / "dangling");
  write(path("dangling"), "made");
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));
  EXPECT_EQ(read(path("real/made.txt")), "made");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), {}), 2);
}

// Root passes every permission check, so a file nobody may write stands for a read-only one: it is refused
// for root too.
TEST_F(Files, ReadOnlyFilesAreRefusedAndKept) {
  make("locked.txt", "precious", 0444);
  const std::string error = errorOf([&] { write(path("locked.txt"), "lost"); });
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  EXPECT_NE(error.find(path("locked.txt")), std::string::npos) << error;
  EXPECT_EQ(read(path("locked.txt")), "precious");
  EXPECT_EQ(entries(), 1u);
}

// A write that fails half way (here the file-size limit, which binds root as well) leaves the old file
// whole and no partial file.
TEST_F(Files, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  make("big.txt", "old contents");
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string error = errorOf([&] { write(path("big.txt"), std::string(4096, 'x')); });
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  EXPECT_EQ(read(path("big.txt")), "old contents");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(Files, FoldersThatCannotHoldTheFileAreRefused) {
  make("plain.txt", "x");
  fs::create_directory(dir_ / "folder");
  struct Case {
    std::string target, error;
  };
  std::vector<Case> cases = {
      {path("missing/new.txt"), "No such file or directory"},
      {path("plain.txt/new.txt"), "Not a directory"},
      {path("folder"), "Is a directory"},
  };
  // A folder nobody may write holds no new file, for root too.
  fs::create_directory(dir_ / "locked");
  make("locked/old.txt", "old");
  chmod((dir_ / "locked").c_str(), 0555);
  cases.push_back({path("locked/new.txt"), "Permission denied"});
  for (const auto& c : cases) {
    const std::string error = errorOf([&] { write(c.target, "data"); });
    EXPECT_NE(error.find(c.error), std::string::npos) << c.target << ": " << error;
    EXPECT_NE(error.find(c.target), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  EXPECT_EQ(entries(), 3u);
  EXPECT_EQ(read(path("locked/old.txt")), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "locked"), {}), 1);
  chmod((dir_ / "locked").c_str(), 0755);
}

// A shared folder the user may not write, holding a file the user may: no new file can be made beside it,
// so the file itself is written. Root ignores the bits on folders, so for root the writer runs as
// "nobody" in a child process, and the folder belongs to root as a shared folder would.
TEST_F(Files, AWritableFileInAReadOnlyFolderIsWrittenInPlace) {
  fs::create_directory(dir_ / "shared");
  make("shared/tile.bmp", "the old and longer contents", 0664);
  const bool root = geteuid() == 0;
  const uid_t nobody = 65534;
  if (root) {
    chmod(dir_.c_str(), 0755);
    ASSERT_EQ(chown(path("shared/tile.bmp").c_str(), nobody, nobody), 0);
  }
  chmod((dir_ / "shared").c_str(), 0555);
  const auto saveTile = [&] {
    Bitmap b(2, 2);
    b.setPixel(1, 1, clBlack);
    saveBmpFile(path("shared/tile.bmp"), b);
  };
  if (root) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
      try {
        saveTile();
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  } else {
    saveTile();
  }
  EXPECT_EQ(loadBmpFile(path("shared/tile.bmp")).pixel(1, 1), clBlack);
  EXPECT_EQ(fs::file_size(path("shared/tile.bmp")), testing_support::bmpBytes(Bitmap(2, 2)).size());
  EXPECT_EQ(modeOf(path("shared/tile.bmp")), 0664u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "shared"), {}), 1);
  chmod((dir_ / "shared").c_str(), 0755);
}

// A save that was killed leaves its new file; the next save of the same file removes it, but not one a
// live save holds, nor the user's own files, however much their names look like ours.
TEST_F(Files, ASaveRemovesOnlyWhatAKilledSaveLeftBesideItsTarget) {
  make("level.prj", "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileReplacement killed({path("level.prj")});
    killed.output(0).write("lost", 4);
    _exit(0);  // no clean-up runs, as when the program is killed
  }
  waitpid(child, nullptr, 0);
  const auto ours = [&] {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind(".level.prj.", 0) == 0) found.push_back(e.path().filename());
    return found;
  };
  const std::vector<std::string> left = ours();
  ASSERT_EQ(left.size(), 1u) << "a killed save leaves its new file";
  const std::vector<std::string> users = {"level.prj.backup.saving", "level.prj.a1B2c3.saving",
                                          ".level.prj.a1B2c3-0badc0de.saving", "other.prj.a1B2c3.saving"};
  for (const auto& name : users) make(name, "mine");
  FileReplacement live({path("level.prj")});
  write(path("level.prj"), "new");
  EXPECT_EQ(read(path("level.prj")), "new");
  EXPECT_FALSE(fs::exists(path(left[0])));
  EXPECT_EQ(ours().size(), 2u) << "the live save's file and the user's look-alike stay";
  for (const auto& name : users) EXPECT_EQ(read(path(name)), "mine") << name;
}

// A FIFO or a device is neither written nor replaced by a file, also through a link: the save is refused
// before anything is made.
TEST_F(Files, TargetsThatAreNoRegularFilesAreRefusedAndKept) {
  ASSERT_EQ(mkfifo(path("pipe.bmp").c_str(), 0666), 0);
  fs::create_symlink(dir_ / "pipe.bmp", dir_ / "linked.bmp");
  fs::create_symlink("/dev/null", dir_ / "null.bmp");
  for (const char* name : {"pipe.bmp", "linked.bmp", "null.bmp"}) {
    const std::string error = errorOf([&] { saveBmpFile(path(name), Bitmap(2, 2)); });
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << name << ": " << error;
    EXPECT_NE(error.find(path(name)), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.bmp"));
  EXPECT_EQ(fs::read_symlink(dir_ / "null.bmp"), "/dev/null");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(entries(), 3u);
}

// Where a folder takes no new file the target is written in place, and only when nothing else can fail:
// every target is checked first, the files beside their targets are complete first, and the new size is
// reserved first. Root ignores the bits on folders but not here: a folder nobody may write is closed to
// every save.
TEST_F(Files, AnInPlaceTargetIsTouchedOnlyOnceNothingElseCanFail) {
  fs::create_directory(dir_ / "shared");
  fs::create_directory(dir_ / "open");
  const std::string old(1000, 'o'), grown(64 << 10, 'n');
  make("shared/level.bmp", old);
  make("shared/level.prj", "text", 0444);
  const auto limitFileSize = [](rlim_t bytes) {
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
  };
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  chmod((dir_ / "shared").c_str(), 0555);
  const struct {
    const char* what;
    std::vector<std::string> targets;
    bool limitBeside, limitAtCommit;
    const char* error;
  } cases[] = {
      {"a target that cannot be made",
       {path("shared/level.bmp"), path("shared/level.vid")},
       false,
       false,
       "Permission denied"},
      {"a read-only target",
       {path("shared/level.bmp"), path("shared/level.prj")},
       false,
       false,
       "Permission denied"},
      {"a file beside its target that fails",
       {path("shared/level.bmp"), path("open/level.prj")},
       true,
       false,
       "File too large"},
      {"a disk too full for the new size", {path("shared/level.bmp")}, false, true, "File too large"},
  };
  for (const auto& c : cases) {
    const std::string error = errorOf([&] {
      FileReplacement files(c.targets);
      files.output(0).write(grown.data(), grown.size());
      if (c.limitBeside) limitFileSize(4096);
      if (c.targets.size() > 1) files.output(1).write(grown.data(), grown.size());
      if (c.limitAtCommit) limitFileSize(4096);
      files.commit();
    });
    limitFileSize(RLIM_INFINITY);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(read(path("shared/level.bmp")), old) << c.what;
  }
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "shared"), {}), 2);
  EXPECT_TRUE(fs::is_empty(dir_ / "open"));

  FileReplacement files({path("shared/level.bmp"), path("open/level.prj")});
  files.output(0).write("short", 5);
  files.output(1).write(grown.data(), grown.size());
  files.commit();
  EXPECT_EQ(read(path("shared/level.bmp")), "short");
  EXPECT_EQ(read(path("open/level.prj")), grown);
  chmod((dir_ / "shared").c_str(), 0755);
}

// The three files of a project, some in a folder that takes no new files (written in place) and some in
// one that does (renamed), with a journal folder of their own.
class Journal : public Files {
 protected:
  void SetUp() override {
    Files::SetUp();
    journal_ = path("cache/Halvorn/test/");
  }
  void TearDown() override {
    failFolderFlush = false;
    if (fs::exists(dir_ / "shared")) chmod((dir_ / "shared").c_str(), 0755);
    Files::TearDown();
  }

  // Old contents in every target; folders[i] is "open" or "shared" (read-only), for level.bmp, .vid, .prj.
  std::vector<std::string> lay(const std::vector<std::string>& folders) {
    if (fs::exists(dir_ / "shared")) chmod((dir_ / "shared").c_str(), 0755);
    for (const char* f : {"open", "shared"}) {
      fs::remove_all(dir_ / f);
      fs::create_directory(dir_ / f);
    }
    std::vector<std::string> targets;
    for (std::size_t i = 0; i < folders.size(); ++i) {
      targets.push_back(path(folders[i] + "/level." + kExt[i]));
      make(folders[i] + "/level." + kExt[i], oldOf(i));
    }
    chmod((dir_ / "shared").c_str(), 0555);
    return targets;
  }
  static constexpr const char* kExt[] = {"bmp", "vid", "prj"};
  // Longer than the copy's band in place, so that a copy can stop half way.
  static std::string oldOf(std::size_t i) { return "old " + std::string(1200000 + i, 'a' + i); }
  static std::string newOf(std::size_t i) { return "new " + std::string(2600000 - i * 700000, 'A' + i); }

  // 'o' when every target is old, 'n' when every one is new, else 'x'.
  static char state(const std::vector<std::string>& targets) {
    int olds = 0, news = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const std::string now = read(targets[i]);
      olds += now == oldOf(i);
      news += now == newOf(i);
    }
    return olds == int(targets.size()) ? 'o' : news == int(targets.size()) ? 'n' : 'x';
  }

  // Runs f in a child that ends after the call `when` picks, as a kill there would; whether f ran to
  // its end.
  static bool runStopped(const std::function<bool(const char*, const char*)>& when,
                         const std::function<void()>& f) {
    const pid_t child = fork();
    if (child == 0) {
      stopAfter = when;
      try {
        f();
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 7)) << status;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // ... after its stop-th durable call.
  static bool runStopped(int stop, const std::function<void()>& f) {
    return runStopped([stop, calls = 0](const char*, const char*) mutable { return ++calls == stop; }, f);
  }
  static bool isRecord(const std::string& p) {
    return p.size() > 8 && p.compare(p.size() - 8, 8, ".journal") == 0;
  }
  // ... once its record is on disk, before any target changes.
  static bool runStoppedAtTheRecord(const std::function<void()>& f) {
    return runStopped(
        [](const char* call, const char* p) { return std::string(call) == "rename" && isRecord(p); }, f);
  }
  std::size_t records() const {
    const auto names = journalEntries();
    return static_cast<std::size_t>(std::count_if(names.begin(), names.end(), isRecord));
  }

  void save(const std::vector<std::string>& targets) const {
    FileReplacement files(targets, journal_);
    for (std::size_t i = 0; i < targets.size(); ++i) files.output(i).write(newOf(i).data(), newOf(i).size());
    files.commit();
  }
  std::vector<std::string> journalEntries() const {
    std::vector<std::string> found;
    if (fs::exists(journal_))
      for (const auto& e : fs::directory_iterator(journal_)) found.push_back(e.path().filename());
    return found;
  }
  std::string recordFile() const {
    for (const auto& name : journalEntries())
      if (name.size() > 8 && name.compare(name.size() - 8, 8, ".journal") == 0) return journal_ + name;
    return "";
  }

  std::string journal_;
};

// A save stopped after each of its steps, on each path, and then finished as the next start or Open
// does: every target is old, or every one is new; once the record is on disk, every one is new.
TEST_F(Journal, ASaveStoppedAtAnyStepIsFinishedWholeOrNotAtAll) {
  // A save through a link to the folder is finished by the folder's real path, and the other way round.
  fs::create_directory_symlink(dir_, dir_ / "link");
  const auto through = [&](std::vector<std::string> targets, const char* from, const char* to) {
    for (auto& t : targets) t.replace(t.find(from), std::strlen(from), to);
    return targets;
  };
  const std::string real = dir_.string() + "/", linked = dir_.string() + "/link/";
  const struct {
    const char* what;
    std::vector<std::string> folders;
    std::string savedBy, finishedBy;
  } layouts[] = {
      {"renames", {"open", "open", "open"}, real, real},
      {"in place", {"shared", "shared", "shared"}, real, real},
      {"split", {"shared", "open", "shared"}, real, real},
      {"renames through a link, finished by the real path", {"open", "open", "open"}, linked, real},
      {"split by the real path, finished through a link", {"shared", "open", "shared"}, real, linked},
  };
  for (const auto& layout : layouts) {
    bool mixed = false;
    int stop = 1;
    for (;; ++stop) {
      SCOPED_TRACE(testing::Message() << layout.what << ", stopped at step " << stop);
      const std::vector<std::string> targets = lay(layout.folders);
      fs::remove_all(journal_);
      const bool ended =
          runStopped(stop, [&] { save(through(targets, real.c_str(), layout.savedBy.c_str())); });
      const bool recorded = !recordFile().empty();
      const char before = state(targets);
      mixed |= before == 'x';
      EXPECT_TRUE(recorded || before != 'x') << "a mix without a record";
      const std::vector<std::string> finished = through(targets, real.c_str(), layout.finishedBy.c_str());
      finishInterruptedReplacements(finished, journal_);
      EXPECT_EQ(state(targets), recorded ? 'n' : before);
      finishInterruptedReplacements(finished, journal_);
      EXPECT_EQ(state(targets), recorded ? 'n' : before);
      EXPECT_TRUE(journalEntries().empty()) << journalEntries().front();
      if (ended) break;
    }
    EXPECT_GT(stop, 6) << layout.what;
    EXPECT_TRUE(mixed) << layout.what << ": no stop came between the first target and the last";
  }
}

// The finishing is itself stopped at each of its steps, in place: the next one still ends whole and new.
TEST_F(Journal, FinishingStoppedAtAnyStepCanBeFinishedAgain) {
  const std::vector<std::string> folders = {"shared", "open", "shared"};
  for (int stop = 1;; ++stop) {
    SCOPED_TRACE(testing::Message() << "finishing stopped at step " << stop);
    const std::vector<std::string> targets = lay(folders);
    fs::remove_all(journal_);
    runStoppedAtTheRecord([&] { save(targets); });
    ASSERT_FALSE(recordFile().empty());
    const bool ended = runStopped(stop, [&] { finishInterruptedReplacements(targets, journal_); });
    finishInterruptedReplacements(targets, journal_);
    EXPECT_EQ(state(targets), 'n');
    EXPECT_TRUE(journalEntries().empty());
    if (ended) break;
  }
}

// A record is acted on only when it is whole and names only the files being finished, renames only files
// of our own form beside their own targets, and copies only from our own files in the journal folder.
// Any other is dropped with nothing written or removed; a record of other files waits for them.
TEST_F(Journal, ATornOrForeignRecordChangesNothing) {
  const std::vector<std::string> folders = {"open", "open", "open"};
  make("victim.txt", "the user's");
  make("open.backup", "the user's");
  const struct {
    const char* what;
    std::function<std::string(const std::string& record)> edit;  // the record's new bytes
    bool stays;
  } cases[] = {
      {"torn", [](const std::string& r) { return r.substr(0, r.size() / 2); }, false},
      {"a byte changed",
       [](const std::string& r) {
         std::string t = r;
         t[t.find("level.prj") + 6] ^= 1;
         return t;
       },
       false},
      {"also naming another file",
       [&](const std::string& r) {
         std::vector<ReplacementStep> steps = ReplacementRecord::read(r)->steps();
         steps.push_back({false, path("open/.level.bmp.AAAAAA-00000000.saving"), path("victim.txt"), 0});
         return ReplacementRecord(steps).text();
       },
       false},
      {"renaming a file not of our form",
       [&](const std::string&) {
         return ReplacementRecord({{false, path("open.backup"), path("open/level.prj"), 0}}).text();
       },
       false},
      {"copying from outside the journal folder",
       [&](const std::string&) {
         return ReplacementRecord({{true, "../../../victim.txt", path("open/level.bmp"), 10}}).text();
       },
       false},
      {"of another project",
       [&](const std::string& r) {
         std::vector<ReplacementStep> steps = ReplacementRecord::read(r)->steps();
         for (auto& step : steps)
           for (std::string* t : {&step.from, &step.target})
             for (std::size_t at; (at = t->find("/level.")) != std::string::npos;) t->replace(at, 7, "/other.");
         return ReplacementRecord(steps).text();
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> targets = lay(folders);
    fs::remove_all(journal_);
    runStoppedAtTheRecord([&] { save(targets); });
    const std::string record = recordFile();
    ASSERT_FALSE(record.empty());
    const std::string edited = c.edit(read(record));
    std::ofstream(record, std::ios::trunc) << edited;
    const auto listed = [&] {
      std::vector<std::string> found;
      for (const auto& e : fs::recursive_directory_iterator(dir_)) found.push_back(e.path());
      std::sort(found.begin(), found.end());
      return found;
    };
    std::vector<std::string> before = listed();
    finishInterruptedReplacements(targets, journal_);
    EXPECT_EQ(state(targets), 'o');
    EXPECT_EQ(read(path("victim.txt")), "the user's");
    EXPECT_EQ(read(path("open.backup")), "the user's");
    const std::vector<std::string> after = listed();
    if (!c.stays) before.erase(std::find(before.begin(), before.end(), record));
    EXPECT_EQ(after, before);
  }
}

// Where no record can be kept (no cache folder can be made, it is full, or others may write in it), the save is
// refused with a message saying so, on either path, before any target changes.
TEST_F(Journal, ASaveWithoutRoomForItsRecordIsRefusedAndChangesNothing) {
  const std::string full = path("full");
  fs::create_directory(full);
  const bool mounted = mount("tmpfs", full.c_str(), "tmpfs", 0, "size=8k,mode=0700") == 0;
  if (mounted) {
    std::ofstream filler(full + "/filler");
    filler << std::string(64 << 10, 'f');
  }
  make("not a folder", "x");
  struct Case {
    std::string what, journal, error;
  };
  fs::create_directory(path("everyone's"));
  chmod(path("everyone's").c_str(), 0777);
  std::vector<Case> cases = {
      {"the cache folder is a file", path("not a folder") + "/Halvorn/", "Not a directory"},
      {"others may write in the cache folder", path("everyone's") + "/", "others may write in the folder"}};
  if (mounted) cases.push_back({"the cache folder is full", full + "/", "No space left on device"});
  for (const auto& c : cases) {
    for (const auto& folders : {std::vector<std::string>{"open", "open", "open"},
                                std::vector<std::string>{"shared", "open", "shared"}}) {
      SCOPED_TRACE(c.what + (folders[0] == "open" ? ", renames" : ", in place"));
      const std::vector<std::string> targets = lay(folders);
      journal_ = c.journal;
      const std::string error = errorOf([&] { save(targets); });
      EXPECT_NE(error.find("no record of the save can be kept in \"" + c.journal + "\": " + c.error),
                std::string::npos)
          << error;
      EXPECT_EQ(state(targets), 'o');
      EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "open"), {}), folders[0] == "open" ? 3 : 1);
      EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "shared"), {}), folders[0] == "open" ? 0 : 2);
    }
  }
  if (mounted) {
    EXPECT_EQ(std::distance(fs::directory_iterator(full), {}), 1);
    umount(full.c_str());
  } else {
    GTEST_LOG_(INFO) << "no tmpfs could be mounted: the full cache folder is not tried";
  }
}

// A program's start finishes every record its saves left, whatever files they name, but never one a save
// still running in another process holds: that save ends as it would have.
TEST_F(Journal, AStartFinishesEveryRecordButOneALiveSaveHolds) {
  const std::vector<std::string> targets = lay({"open", "open", "open"});
  fs::create_directory(path("other"));
  std::vector<std::string> others;
  for (std::size_t i = 0; i < 3; ++i) {
    others.push_back(path(std::string("other/b.") + kExt[i]));
    make(std::string("other/b.") + kExt[i], oldOf(i));
  }
  // A killed save of the other files, cut short after its first rename.
  runStopped([renames = 0](const char* call,
                           const char*) mutable { return std::string(call) == "rename" && ++renames == 2; },
             [&] { save(others); });
  ASSERT_EQ(state(others), 'x');
  // A live save, held just after its record is on disk until the parent lets it go on.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const pid_t live = fork();
  if (live == 0) {
    stopAfter = [&](const char* call, const char* p) {
      if (std::string(call) == "rename" && isRecord(p)) {
        char c;
        stopAfter = nullptr;
        if (::read(go[0], &c, 1) != 1) _exit(3);
      }
      return false;
    };
    save(targets);
    _exit(0);
  }
  for (int i = 0; i < 500 && records() < 2; ++i) usleep(10000);
  ASSERT_EQ(records(), 2u);
  finishAllInterruptedReplacements(journal_);
  EXPECT_EQ(state(others), 'n') << "the killed save is finished";
  EXPECT_EQ(state(targets), 'o') << "the live save's files are its own";
  EXPECT_FALSE(recordFile().empty());
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  int status = 0;
  waitpid(live, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(state(targets), 'n');
  EXPECT_TRUE(journalEntries().empty());
  close(go[0]);
  close(go[1]);
}

// A write killed after its record is finished before the next write of the same file, by the same program or
// by another that names the first one's folder, and before that program reads it: it is never replayed over
// a newer write, nor read torn.
TEST_F(Journal, AWriteCutShortIsFinishedBeforeTheNextWriteOrReadOfItsFile) {
  const std::string other = path("cache/Halvorn/other/");
  const struct {
    const char* what;
    platform::Journal next;  // the journal of whoever writes or reads next
    bool reads;
  } cases[] = {
      {"written again by a second copy of the program", platform::Journal(journal_), false},
      {"written by another program", platform::Journal(other, {journal_}), false},
      {"read by another program", platform::Journal(other, {journal_}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> targets = lay({"shared"});
    fs::remove_all(journal_);
    // Killed during its copy: the file is torn and only the record makes it whole.
    runStopped(
        [seen = false](const char* call, const char* p) mutable {
          if (std::string(call) == "rename" && isRecord(p)) seen = true;
          return seen && std::string(call) == "pwrite";
        },
        [&] { save(targets); });
    ASSERT_EQ(state(targets), 'x');
    if (c.reads) {
      finishInterruptedReplacements(targets, c.next);
      EXPECT_EQ(state(targets), 'n');
      continue;
    }
    const std::string newest = "newest";
    FileReplacement files(targets, c.next);
    files.output(0).write(newest.data(), newest.size());
    files.commit();
    finishAllInterruptedReplacements(journal_);
    finishAllInterruptedReplacements(other);
    EXPECT_EQ(read(targets[0]), newest);
    EXPECT_TRUE(journalEntries().empty());
  }
}

// A record that cannot be finished says which file and why, and stays for a later try with everything as
// it was; one whose files are all gone is dropped, creating nothing.
TEST_F(Journal, ARecordThatCannotBeFinishedSaysWhyAndOneWithNothingLeftIsDropped) {
  const struct {
    const char* what;
    std::vector<std::string> folders;
    std::function<void(const std::vector<std::string>&)> after;  // done to the files once the save is killed
    std::string error;                                           // "" when finishing drops the record
  } cases[] = {
      {"an in-place target made read-only",
       {"shared", "open", "shared"},
       [](const std::vector<std::string>& t) { chmod(t[0].c_str(), 0444); },
       "level.bmp\": Permission denied"},
      {"the folder gone",
       {"open", "open", "open"},
       [&](const std::vector<std::string>&) { fs::remove_all(dir_ / "open"); },
       ""},
      {"every in-place target gone",
       {"shared", "shared", "shared"},
       [&](const std::vector<std::string>& t) {
         chmod((dir_ / "shared").c_str(), 0755);
         for (const auto& f : t) fs::remove(f);
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> targets = lay(c.folders);
    fs::remove_all(journal_);
    runStoppedAtTheRecord([&] { save(targets); });
    ASSERT_FALSE(recordFile().empty());
    c.after(targets);
    const std::string error = errorOf([&] { finishInterruptedReplacements(targets, journal_); });
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
      EXPECT_TRUE(journalEntries().empty());
      for (const auto& t : targets) EXPECT_FALSE(fs::exists(t)) << t;
      continue;
    }
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_FALSE(recordFile().empty()) << "kept for a later try";
    finishAllInterruptedReplacements(journal_);
    EXPECT_FALSE(recordFile().empty()) << "a start leaves it too";
    chmod(targets[0].c_str(), 0644);
    finishInterruptedReplacements(targets, journal_);
    EXPECT_EQ(state(targets), 'n');
  }
}

// A folder whose names cannot be flushed fails the save: before the record nothing changes; after the
// renames the record stays and finishes the rest.
TEST_F(Journal, AFolderFlushThatFailsFailsTheSave) {
  const struct {
    const char* what;
    std::vector<std::string> folders;
    char left;
  } cases[] = {
      {"before the record", {"open", "open", "open"}, 'o'},
      {"after the renames", {"open", "shared", "shared"}, 'n'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> targets = lay(c.folders);
    fs::remove_all(journal_);
    std::string error;
    if (c.left == 'o') {
      failFolderFlush = true;
      error = errorOf([&] { save(targets); });
    } else {
      FileReplacement files(targets, journal_);
      for (std::size_t i = 0; i < targets.size(); ++i) files.output(i).write(newOf(i).data(), newOf(i).size());
      flushedFolders.clear();
      error = errorOf([&] {
        // Every folder flush fails from the first target's rename on.
        stopAfter = [](const char* call, const char* p) {
          if (std::string(call) == "rename" && !isRecord(p)) failFolderFlush = true;
          return false;
        };
        files.commit();
      });
      stopAfter = nullptr;
    }
    failFolderFlush = false;
    EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
    EXPECT_EQ(recordFile().empty(), c.left == 'o');
    finishInterruptedReplacements(targets, journal_);
    EXPECT_EQ(state(targets), c.left);
    EXPECT_TRUE(journalEntries().empty());
  }
}

// The folders made for the records are flushed into their parents, and records in a folder others may
// write are never acted on.
TEST_F(Journal, TheCacheFolderIsDurableAndTheUsersOwn) {
  const std::vector<std::string> targets = lay({"open", "open", "open"});
  flushedFolders.clear();
  save(targets);
  for (const char* parent : {"", "/cache", "/cache/Halvorn"})
    EXPECT_NE(std::find(flushedFolders.begin(), flushedFolders.end(), dir_.string() + parent),
              flushedFolders.end())
        << parent;

  lay({"open", "open", "open"});
  fs::remove_all(journal_);
  runStoppedAtTheRecord([&] { save(targets); });
  chmod(journal_.c_str(), 0777);
  finishAllInterruptedReplacements(journal_);
  finishInterruptedReplacements(targets, journal_);
  EXPECT_EQ(state(targets), 'o');
  EXPECT_FALSE(recordFile().empty());
  chmod(journal_.c_str(), 0700);
  finishInterruptedReplacements(targets, journal_);
  EXPECT_EQ(state(targets), 'n');
}

// Opening a FIFO waits for a writer and a device never ends: both are refused at once, before opening.
TEST_F(Files, OnlyRegularFilesAreRead) {
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
  for (const std::string& p : {path("pipe"), std::string("/dev/zero"), dir_.string()}) {
    const std::string error = errorOf([&] { RegularFile file(p); });
    EXPECT_NE(error.find(p), std::string::npos) << error;
    EXPECT_TRUE(error.find("not a regular file") != std::string::npos ||
                error.find("Is a directory") != std::string::npos)
        << error;
    EXPECT_THROW(loadBmpFile(p), FileError) << p;
  }
}

// Saving writes a band of rows at a time; the file is the bitmap's file form byte for byte, also across
// bands and in every format.
TEST_F(Files, SavedBitmapsHoldTheirFileFormAcrossBands) {
  struct Case {
    int w, h;
    PixelFormat f;
  };
  const Case cases[] = {{5, 3, PixelFormat::pf1bit},       {5, 3, PixelFormat::pf4bit},
                        {5, 3, PixelFormat::pf15bit},      {5, 3, PixelFormat::pf16bit},
                        {5, 3, PixelFormat::pf24bit},      {5, 3, PixelFormat::pf32bit},
                        {1027, 1500, PixelFormat::pf8bit}, {300000, 1, PixelFormat::pf24bit}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", " << bitsPerPixelOf(c.f) << " bits");
    Bitmap b(c.w, c.h, c.f);
    for (int y = 0; y < c.h; y += 7)
      for (int x = y % 5; x < c.w; x += 3) b.setPixel(x, y, rgb(x * 37, y * 11, x ^ y));
    saveBmpFile(path("saved.bmp"), b);
    const std::vector<std::uint8_t> expected = testing_support::bmpBytes(b);
    EXPECT_EQ(read(path("saved.bmp")), std::string(expected.begin(), expected.end()));
  }
  EXPECT_EQ(entries(), 1u);
}

TEST_F(Files, BitmapFilesNameThemselvesInErrors) {
  Bitmap b(3, 2, PixelFormat::pf4bit);
  b.setPixel(1, 1, clBlack);
  saveBmpFile(path("tile.bmp"), b);
  EXPECT_EQ(loadBmpFile(path("tile.bmp")), b);
  make("bad.bmp", "BMnot really");
  try {
    loadBmpFile(path("bad.bmp"));
    FAIL() << "read";
  } catch (const BitmapError& e) {
    EXPECT_NE(std::string(e.what()).find(path("bad.bmp")), std::string::npos) << e.what();
  }
  EXPECT_NE(errorOf([&] { loadBmpFile(path("missing.bmp")); }).find(path("missing.bmp")), std::string::npos);
}

}  // namespace
