#include "platform/core/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>

#include "platform/core/Paths.h"
#include "platform/core/ReplacementRecord.h"

namespace platform {

namespace {

[[noreturn]] void failWrite(const std::string& path, int error) {
  throw FileError("Cannot write \"" + path + "\": " + std::strerror(error));
}
[[noreturn]] void failIrregular(const std::string& path) {
  throw FileError("Cannot write \"" + path + "\": it is not a regular file");
}
[[noreturn]] void failJournal(const std::string& path, const std::string& folder, const std::string& why) {
  throw FileError("Cannot write \"" + path + "\": no record of the save can be kept in \"" + folder +
                  "\": " + why);
}
[[noreturn]] void failJournal(const std::string& path, const std::string& folder, int error) {
  failJournal(path, folder, std::strerror(error));
}

// The file a write to path lands in: links are followed, also a dangling one, whose target a plain write
// would create.
std::string resolveTarget(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    char link[PATH_MAX];
    const ssize_t n = readlink(current.c_str(), link, sizeof link - 1);
    if (n < 0) failWrite(path, errno);
    link[n] = '\0';
    current = link[0] == '/' ? std::string(link) : extractFileDir(current) + "/" + link;
  }
  failWrite(path, ELOOP);
}

// What a path names, spelt one way only: its file's folder with every link resolved, and its name. A
// record and the files asked for are matched by it, however each was reached.
std::string identityOf(const std::string& path) {
  const std::string file = resolveTarget(path);
  char real[PATH_MAX];
  if (realpath(extractFileDir(file).c_str(), real) != nullptr) {
    const std::string folder = real;
    return (folder == "/" ? "" : folder) + "/" + extractFileName(file);
  }
  if (!file.empty() && file[0] == '/') return file;
  char here[PATH_MAX];
  return getcwd(here, sizeof here) != nullptr ? std::string(here) + "/" + file : file;
}

mode_t currentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  // Without /proc the mask can only be read by setting it.
  const mode_t mask = umask(022);
  umask(mask);
  return mask;
}

// A file of the journal folder, or beside a target, that may be acted on: a regular file of the current
// user with one name.
bool ownFile(int dir, const std::string& name, struct stat& st) {
  return fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
         st.st_uid == geteuid() && st.st_nlink == 1;
}

// Removes a file of ours that a killed save left: a regular file of the user's with one link that no live
// save holds locked.
void removeIfUnheld(int dir, const std::string& entry) {
  const int fd = openat(dir, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1 &&
      flock(fd, LOCK_EX | LOCK_NB) == 0)
    unlinkat(dir, entry.c_str(), 0);
  close(fd);
}

std::vector<std::string> entriesOf(int dir) {
  std::vector<std::string> found;
  if (DIR* list = fdopendir(dup(dir))) {
    while (const dirent* e = readdir(list)) found.push_back(e->d_name);
    closedir(list);
  }
  return found;
}

// Removes the new files that a killed save left beside a target: names of our form that no live save holds.
void removeLeftovers(const std::string& folder, const std::string& name) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  for (const auto& entry : entriesOf(dir))
    if (saving::isFileOf(entry, name)) removeIfUnheld(dir, entry);
  close(dir);
}

// An unnamed file that holds what an in-place target of a set without a journal receives until it is
// written, in the temporary folder. Nothing of it stays when the program ends, however it ends.
int openScratch(const std::string& path) {
  std::vector<std::string> folders;
  if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/') folders.push_back(tmp);
  folders.push_back("/tmp");
  int error = ENOENT;
  for (const auto& folder : folders) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    error = errno;
    if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) continue;
    std::string name = folder + "/.scratch.XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) {
      unlink(name.c_str());
      return fd;
    }
    error = errno;
  }
  throw FileError("Cannot write \"" + path + "\": no scratch file can be made: " + std::strerror(error));
}

// Makes a new file of ours in dir, named by name() with a fresh random part each try, held locked so
// that no other save takes it for a leftover; its path, or "" with errno set.
template <typename Name>
std::pair<int, std::string> createLocked(const std::string& folder, const Name& name) {
  for (int tries = 0;; ++tries) {
    const std::string path = folder + name(saving::randomPart());
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      flock(fd, LOCK_EX | LOCK_NB);
      return {fd, path};
    }
    if (errno != EEXIST || tries == 100) return {-1, ""};
  }
}

// Flushes a folder's names; 0 or the error.
int syncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  const int error = fsync(dir) == 0 ? 0 : errno;
  close(dir);
  return error;
}

// Flushes the folders of paths, each once; FileError naming the first path of a folder that fails.
void syncFoldersOf(const std::vector<std::string>& paths, const std::vector<std::string>& names) {
  std::vector<std::string> done;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string folder = extractFileDir(paths[i]);
    if (std::find(done.begin(), done.end(), folder) != done.end()) continue;
    done.push_back(folder);
    if (const int error = syncFolder(folder)) failWrite(names[i], error);
  }
}

// Why a journal folder may not hold records, or "": it must be the user's own, and nobody else may write
// in it, as a record there decides what replaces the user's files.
std::string journalFolderFault(int dir) {
  struct stat st;
  if (fstat(dir, &st) != 0) return std::strerror(errno);
  if (st.st_uid != geteuid()) return "the folder belongs to another user";
  if ((st.st_mode & 022) != 0) return "others may write in the folder";
  return "";
}

// Gives an in-place target back the room a reservation took past its end; its contents are whole anyway.
void restoreSize(int fd, std::uint64_t size) {
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
  }
}

// Takes the room an in-place target's new contents need past its old end, without changing its length:
// a kill before the copy leaves the old file exactly.
int reserve(int fd, std::uint64_t oldSize, std::uint64_t newSize) {
  if (newSize <= oldSize) return 0;
  // A reservation that keeps the length is not held to the file-size limit, which the copy would meet.
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && newSize > limit.rlim_cur)
    return EFBIG;
  if (fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(oldSize), static_cast<off_t>(newSize - oldSize)) ==
      0)
    return 0;
  return errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL ? 0 : errno;
}

void copyInto(const std::string& path, int from, int to, std::uint64_t size) {
  std::vector<std::uint8_t> buffer(std::size_t{1} << 20);
  for (std::uint64_t offset = 0; offset < size;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - offset));
    const ssize_t n = pread(from, buffer.data(), want, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failWrite(path, n < 0 ? errno : EIO);
    for (ssize_t done = 0; done < n;) {
      const ssize_t m = pwrite(to, buffer.data() + done, static_cast<std::size_t>(n - done),
                               static_cast<off_t>(offset) + done);
      if (m < 0 && errno == EINTR) continue;
      if (m < 0) failWrite(path, errno);
      done += m;
    }
    offset += static_cast<std::uint64_t>(n);
  }
  if (ftruncate(to, static_cast<off_t>(size)) != 0) failWrite(path, errno);
  if (fsync(to) != 0) failWrite(path, errno);
}

}  // namespace

// ---- Finishing what a record left ----

namespace {

std::optional<ReplacementRecord> readRecordFile(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size < 0 ||
      static_cast<std::uint64_t>(st.st_size) > ReplacementRecord::kMaxBytes)
    return std::nullopt;
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    done += static_cast<std::size_t>(n);
  }
  return ReplacementRecord::read(bytes);
}

bool missing(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// A step with nothing left to act on: its target is gone, and so is the new file a rename would bring.
bool moot(const ReplacementStep& s) { return missing(s.target) && (s.copy || missing(s.from)); }

// Whether each copy's file is ours in the journal folder, whole.
bool copiesWhole(int journal, const ReplacementRecord& record) {
  return std::all_of(record.steps().begin(), record.steps().end(), [&](const ReplacementStep& s) {
    struct stat st;
    return !s.copy || (ownFile(journal, s.from, st) && static_cast<std::uint64_t>(st.st_size) == s.size);
  });
}

// Does what a whole record says that is not done yet. A new file that is gone was renamed already; a
// copy is made again whole; a step whose target is gone is left.
void redo(int journal, const ReplacementRecord& record) {
  std::vector<std::string> renamed;
  for (const ReplacementStep& s : record.steps()) {
    if (s.copy || moot(s)) continue;
    const int dir = ::open(extractFileDir(s.from).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) failWrite(s.target, errno);
    struct stat st;
    const bool pending = ownFile(dir, extractFileName(s.from), st);
    close(dir);
    if (pending && rename(s.from.c_str(), s.target.c_str()) != 0) failWrite(s.target, errno);
    renamed.push_back(s.target);
  }
  syncFoldersOf(renamed, renamed);
  for (const ReplacementStep& s : record.steps()) {
    if (!s.copy || moot(s)) continue;
    const int from = openat(journal, s.from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (from < 0) failWrite(s.target, errno);
    const int to = ::open(s.target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    // A file made read-only meanwhile is not written behind the user's back, as a save would not.
    if (to < 0 || fstat(to, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) {
      const int e = to < 0 ? errno : S_ISREG(st.st_mode) ? EACCES : EINVAL;
      close(from);
      if (to >= 0) close(to);
      failWrite(s.target, e);
    }
    try {
      copyInto(s.target, from, to, s.size);
    } catch (...) {
      close(from);
      close(to);
      throw;
    }
    close(from);
    close(to);
  }
}

// Finishes the records of the journal folder that touch `files` (every record, when there are none);
// throws the first failure when `stopAtFailure`, else leaves the record that failed for the next try.
void finishRecords(const std::string& journalFolder, const std::vector<std::string>* files,
                   bool stopAtFailure) {
  const int journal = ::open(journalFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (journal < 0) return;
  if (!journalFolderFault(journal).empty()) {
    close(journal);
    return;
  }
  std::vector<std::string> targets;
  if (files) {
    for (const auto& f : *files) {
      try {
        targets.push_back(identityOf(f));
      } catch (const FileError&) {
        // A link that cannot be followed names no file a record could hold.
      }
    }
  }
  const std::vector<std::string> entries = entriesOf(journal);
  std::vector<std::string> kept;  // the files of the journal folder that records still name
  const auto keep = [&](const ReplacementRecord& record) {
    for (const auto& s : record.steps()) kept.push_back(s.from);
  };
  try {
    for (const auto& entry : entries) {
      struct stat st;
      if (!saving::isRecordName(entry) || !ownFile(journal, entry, st)) continue;
      const int fd = openat(journal, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      // A record a live replacement holds is its own business; one that is gone was finished meanwhile.
      if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &st) != 0 || st.st_nlink == 0) {
        if (const auto record = readRecordFile(fd)) keep(*record);
        close(fd);
        continue;
      }
      const auto record = readRecordFile(fd);
      if (!record) {
        unlinkat(journal, entry.c_str(), 0);
        close(fd);
        continue;
      }
      const std::vector<std::string> named = record->targets();
      const bool touches = !files || std::any_of(named.begin(), named.end(), [&](const std::string& t) {
        return std::find(targets.begin(), targets.end(), t) != targets.end();
      });
      if (!touches) {
        keep(*record);
        close(fd);
        continue;
      }
      // A record of files that are not its own, or not of our making, is dropped untouched.
      if (record->belongsTo(files ? targets : named) && copiesWhole(journal, *record)) {
        try {
          redo(journal, *record);
        } catch (const FileError&) {
          close(fd);
          if (stopAtFailure) throw;
          keep(*record);
          continue;
        }
      }
      unlinkat(journal, entry.c_str(), 0);
      fsync(journal);
      close(fd);
    }
  } catch (...) {
    close(journal);
    throw;
  }
  // What a killed replacement made in the journal folder and no record names.
  for (const auto& entry : entries) {
    if (!saving::isPartialRecordName(entry) && !saving::isAnyFile(entry)) continue;
    if (std::find(kept.begin(), kept.end(), entry) != kept.end()) continue;
    removeIfUnheld(journal, entry);
  }
  close(journal);
}

}  // namespace

void removeSaveLeftovers(const std::string& target) {
  try {
    const std::string file = identityOf(target);
    removeLeftovers(extractFileDir(file), extractFileName(file));
  } catch (const FileError&) {
    // A link that cannot be followed has nothing beside it to tidy.
  }
}

std::vector<std::string> Journal::folders() const {
  std::vector<std::string> all;
  if (!folder.empty()) all.push_back(folder);
  for (const auto& f : others)
    if (!f.empty()) all.push_back(f);
  return all;
}

void finishInterruptedReplacements(const std::vector<std::string>& files, const Journal& journal) {
  for (const auto& folder : journal.folders()) finishRecords(folder, &files, true);
}

void finishAllInterruptedReplacements(const Journal& journal) {
  for (const auto& folder : journal.folders()) finishRecords(folder, nullptr, false);
}

// ---- The replacement ----

void FileReplacement::Output::write(const void* data, std::size_t size) { writeAt(written_, data, size); }

void FileReplacement::Output::writeAt(std::uint64_t offset, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (!aside_.empty()) failJournal(path_, extractFileDir(aside_) + "/", errno);
      failWrite(path_, errno);
    }
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
    written_ = std::max(written_, offset);
  }
}

FileReplacement::FileReplacement(const std::vector<std::string>& targets, const Journal& journal)
    : journalFolder_(journal.folder) {
  if (!journalFolder_.empty() && journalFolder_.back() != '/') journalFolder_ += '/';
  if (!journalFolder_.empty()) finishInterruptedReplacements(targets, journal);
  try {
    for (const auto& target : targets) open(target);
  } catch (...) {
    discard();
    throw;
  }
}

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::discard() {
  for (auto& f : files_) {
    if (f->fd_ >= 0) close(f->fd_);
    if (f->targetFd_ >= 0) close(f->targetFd_);
    if (!f->temp_.empty()) unlink(f->temp_.c_str());
    if (!f->aside_.empty()) unlink(f->aside_.c_str());
  }
  files_.clear();
  if (record_ >= 0) close(record_);
  record_ = -1;
}

bool FileReplacement::journaled() const {
  return !journalFolder_.empty() &&
         (files_.size() > 1 ||
          std::any_of(files_.begin(), files_.end(), [](const auto& f) { return f->targetFd_ >= 0; }));
}

void FileReplacement::prepareJournalFolder(const std::string& path) const {
  if (const int error = detail::makeFolders(journalFolder_)) failJournal(path, journalFolder_, error);
  const int dir = ::open(journalFolder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) failJournal(path, journalFolder_, errno);
  const std::string fault = journalFolderFault(dir);
  close(dir);
  if (!fault.empty()) failJournal(path, journalFolder_, fault);
}

void FileReplacement::open(const std::string& path) {
  if (path.empty()) failWrite(path, ENOENT);
  auto out = std::make_unique<Output>();
  Output& f = *out;
  files_.push_back(std::move(out));
  f.path_ = path;
  f.target_ = identityOf(path);
  struct stat st;
  f.exists_ = stat(f.target_.c_str(), &st) == 0;
  if (f.exists_) {
    if (S_ISDIR(st.st_mode)) failWrite(path, EISDIR);
    // A FIFO or a device is not replaced by a file, nor written, as the readers do not read them.
    if (!S_ISREG(st.st_mode)) failIrregular(path);
    if (access(f.target_.c_str(), W_OK) != 0) failWrite(path, errno);
    // A file nobody may write is not replaced behind the user's back, even by a user whom the
    // permission bits do not stop.
    if ((st.st_mode & 0222) == 0) failWrite(path, EACCES);
    f.mode_ = st.st_mode & 07777;
    f.uid_ = st.st_uid;
    f.gid_ = st.st_gid;
  } else {
    f.mode_ = 0666 & ~currentUmask();
  }

  const std::string folder = extractFileDir(f.target_), name = extractFileName(f.target_);
  struct stat folderStat;
  bool inPlace =
      stat(folder.c_str(), &folderStat) == 0 && S_ISDIR(folderStat.st_mode) && !folderWritable(folder);
  if (!inPlace) {
    removeLeftovers(folder, name);
    auto [fd, temp] =
        createLocked(folder + "/", [&](const std::string& r) { return saving::fileName(name, r); });
    if (fd >= 0) {
      f.fd_ = fd;
      f.temp_ = temp;
    } else if (errno == EACCES || errno == EPERM) {
      inPlace = true;
    } else {
      failWrite(path, errno);
    }
  }
  if (!inPlace) return;
  // The user's permission on the file says it may be written, though no new file can be made.
  if (!f.exists_) failWrite(path, EACCES);
  f.targetFd_ = ::open(f.target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (f.targetFd_ < 0) failWrite(path, errno);
  // The name may have been given to something else since it was looked at.
  if (fstat(f.targetFd_, &st) != 0) failWrite(path, errno);
  if (!S_ISREG(st.st_mode)) failIrregular(path);
  f.oldSize_ = static_cast<std::uint64_t>(st.st_size);
  if (journalFolder_.empty()) {
    f.fd_ = openScratch(path);
    return;
  }
  // Named and on disk, so that a kill during the copy into the target can be made good from it.
  prepareJournalFolder(path);
  auto [fd, aside] =
      createLocked(journalFolder_, [&](const std::string& r) { return saving::fileName(name, r); });
  if (fd < 0) failJournal(path, journalFolder_, errno);
  f.fd_ = fd;
  f.aside_ = aside;
}

void FileReplacement::commit() {
  try {
    flushBeside();
    reserveInPlace();
    if (journaled()) writeRecord();
    renameOverTargets();
    copyInPlace();
  } catch (...) {
    abandon();
    throw;
  }
  retireRecord();
  discard();
}

void FileReplacement::flushBeside() {
  for (auto& f : files_) {
    if (f->temp_.empty()) continue;
    if (fsync(f->fd_) != 0) failWrite(f->path_, errno);
    if (f->exists_ && (f->uid_ != geteuid() || f->gid_ != getegid())) {
      if (fchown(f->fd_, f->uid_, f->gid_) != 0) {
        // Keeping the owner is best effort: only a privileged writer can give the file away.
      }
    }
    // After fchown, which clears set-id bits.
    if (fchmod(f->fd_, static_cast<mode_t>(f->mode_)) != 0) failWrite(f->path_, errno);
  }
}

void FileReplacement::reserveInPlace() {
  for (auto& f : files_) {
    if (f->targetFd_ < 0) continue;
    if (!f->aside_.empty() && fsync(f->fd_) != 0) failWrite(f->path_, errno);
    reserved_.push_back(f.get());
    if (const int e = reserve(f->targetFd_, f->oldSize_, f->written_)) failWrite(f->path_, e);
  }
}

void FileReplacement::writeRecord() {
  const std::string& first = files_.front()->path_;
  // The new files' names must be on disk before a record that relies on them.
  std::vector<std::string> beside, names;
  std::vector<ReplacementStep> steps;
  for (auto& f : files_) {
    if (f->temp_.empty()) continue;
    beside.push_back(f->target_);
    names.push_back(f->path_);
    steps.push_back({false, f->temp_, f->target_, 0});
  }
  syncFoldersOf(beside, names);
  for (auto& f : files_)
    if (f->targetFd_ >= 0) steps.push_back({true, extractFileName(f->aside_), f->target_, f->written_});
  const std::string text = ReplacementRecord(std::move(steps)).text();
  prepareJournalFolder(first);
  // Written under a name no reader takes, and renamed whole, held locked until it is removed.
  auto [fd, part] =
      createLocked(journalFolder_, [](const std::string& r) { return saving::recordName(r) + ".part"; });
  if (fd < 0) failJournal(first, journalFolder_, errno);
  record_ = fd;
  recordPath_ = part;
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(record_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failJournal(first, journalFolder_, errno);
    done += static_cast<std::size_t>(n);
  }
  const std::string whole = recordPath_.substr(0, recordPath_.size() - 5);
  if (fsync(record_) != 0 || rename(recordPath_.c_str(), whole.c_str()) != 0)
    failJournal(first, journalFolder_, errno);
  recordPath_ = whole;
  recordWhole_ = true;
  if (const int error = syncFolder(journalFolder_)) failJournal(first, journalFolder_, error);
}

void FileReplacement::renameOverTargets() {
  // Back to back: nothing that can wait or fail for long stands between the first rename and the last.
  // The replaced files are held open meanwhile, so that freeing their blocks waits until all are done.
  std::vector<int> replaced;
  std::vector<std::string> renamed, names;
  for (auto& f : files_)
    if (!f->temp_.empty() && f->exists_)
      replaced.push_back(::open(f->target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  int error = 0;
  std::string failedPath;
  for (auto& f : files_) {
    if (f->temp_.empty()) continue;
    if (rename(f->temp_.c_str(), f->target_.c_str()) != 0) {
      error = errno;
      failedPath = f->path_;
      break;
    }
    f->temp_.clear();
    renamed.push_back(f->target_);
    names.push_back(f->path_);
    // Once a target is new, the record finishes the rest; before, the set is dropped whole.
    committed_ = recordWhole_;
  }
  for (const int fd : replaced)
    if (fd >= 0) close(fd);
  if (error != 0) failWrite(failedPath, error);
  syncFoldersOf(renamed, names);
}

void FileReplacement::copyInPlace() {
  for (auto& f : files_) {
    if (f->targetFd_ < 0) continue;
    committed_ = recordWhole_;
    copyInto(f->path_, f->fd_, f->targetFd_, f->written_);
  }
}

void FileReplacement::retireRecord() {
  if (!recordWhole_) return;
  // Not flushed: a record that comes back after a power cut finds its renames done, and its files in the
  // journal folder gone or whole, and is only removed again.
  unlink(recordPath_.c_str());
  recordWhole_ = false;
}

void FileReplacement::abandon() {
  if (committed_) {
    // The record, and the files it names, finish the save later.
    for (auto& f : files_) f->temp_.clear(), f->aside_.clear();
  } else {
    for (Output* f : reserved_) restoreSize(f->targetFd_, f->oldSize_);
    if (!recordPath_.empty()) unlink(recordPath_.c_str());
  }
  discard();
}

}  // namespace platform
