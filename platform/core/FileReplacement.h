#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Files.h"

namespace platform {

// Files replaced together, all named when the set is made. Making the set checks every target before a
// byte is written: a target that exists must be a regular file (a symbolic link is followed to its file)
// the user may write, and either a new file can be made beside it, or it is written in place (its folder
// takes no new files). A target that fails is a FileError, and nothing has been written.
//
// A target with a new file beside it is written there, held locked. A target written in place is written
// aside first (in the journal folder, else to an unnamed scratch file), so that its old contents stay
// until every other file is complete. A set dropped without commit removes what it wrote.
//
// Given a journal folder (the user's own, which nobody else may write), a set of more than one target, or
// one written in place, is all or nothing also across a kill or a power cut: before the first target
// changes, every new byte is on disk together with a record of what goes where, held locked by this
// process until every target has its new contents. finishInterruptedReplacements completes what a record
// left. Targets are named in records by what they are (every link resolved), so a project reached through
// a link to its folder is the same project. A record that cannot be kept refuses the commit before any
// target changes; without a journal folder a kill during the renames or the copies can leave some
// targets new.
//
// New files are named .NAME.RRRRRR-CCCCCCCC.saving (see saving::fileName). Making the set removes, beside
// each target, the files of that form that a killed save left: regular files of the current user that no
// live save holds. A file the user named, even "NAME.backup.saving", is never taken for one. Whoever keeps
// a journal finishes what it records before the set is made, as the removal would take its files.
// Where a program keeps its records (none when empty), and the folders where other programs that write the
// same files keep theirs. Before a file is written or read, every record of it in any of them is finished:
// a write cut short must not be replayed later over a newer one, nor read torn by another program.
struct Journal {
  Journal(std::string own = {}, std::vector<std::string> others = {})  // NOLINT: a folder is a journal
      : folder(std::move(own)), others(std::move(others)) {}
  Journal(const char* own) : Journal(std::string(own)) {}  // NOLINT
  std::string folder;
  std::vector<std::string> others;
  // Every folder to finish records from, own first.
  std::vector<std::string> folders() const;
};

class FileReplacement {
 public:
  class Output {
   public:
    void write(const void* data, std::size_t size);
    // Writes size bytes at offset, for a writer that places its bytes out of order.
    void writeAt(std::uint64_t offset, const void* data, std::size_t size);

   private:
    friend class FileReplacement;
    std::string path_, target_, temp_;  // temp_ empty: written in place
    std::string aside_;                 // in place with a journal: its file in the journal folder
    int fd_ = -1;                       // the new file, or the scratch file of an in-place target
    int targetFd_ = -1;                 // in place: the target, opened for writing
    bool exists_ = false;
    unsigned mode_ = 0, uid_ = 0, gid_ = 0;
    std::uint64_t written_ = 0, oldSize_ = 0;
  };

  // Given a journal, what a write of any target that was cut short left is finished first (FileError when
  // it cannot be), so that it is never replayed over this one.
  explicit FileReplacement(const std::vector<std::string>& targets, const Journal& journal = {});
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // The output of the i-th target named.
  Output& output(std::size_t i) { return *files_.at(i); }
  // Gives every target its new contents, in these phases; a failure before the first target changes
  // leaves every target as it was.
  void commit();

 private:
  // Each new file beside its target is on disk with its target's owner and mode.
  void flushBeside();
  // Each in-place target holds the room its new contents need, its old contents unchanged: a full disk
  // stops here.
  void reserveInPlace();
  // The record of what goes where is on disk, after every byte and name it relies on.
  void writeRecord();
  // The new files take their targets' names back to back, in the order named, and the names are on disk.
  void renameOverTargets();
  // The in-place targets receive their new contents, in the order named.
  void copyInPlace();
  // Every target is new: the record goes.
  void retireRecord();
  // After a failure: what a record still finishes stays, the rest of what was written goes.
  void abandon();

  void open(const std::string& path);
  bool journaled() const;
  void prepareJournalFolder(const std::string& path) const;
  void discard();

  std::vector<std::unique_ptr<Output>> files_;
  std::string journalFolder_;
  std::string recordPath_;  // while it is written, with ".part"
  int record_ = -1;
  bool recordWhole_ = false;  // the record has its name, so finishing acts on it
  bool committed_ = false;    // a target changed: the record finishes the rest
  std::vector<Output*> reserved_;
};

// Removes, beside target, the new files of a killed save (as making a FileReplacement of it does), for a
// file a save does not write this time, or one about to be read.
void removeSaveLeftovers(const std::string& target);

// Completes every replacement recorded in the journal's folders that a kill or a crash cut short and that
// touches any of `files` (matched by what they are, every link resolved): the renames that did not happen yet
// happen, and the in-place targets receive their new contents again, whole. A record that fails its own
// check, or that names also other files or files not of its own making, is dropped; neither writes nor
// removes any other file. A record whose targets are all gone is dropped, touching nothing. Records of
// other files, and those a live replacement holds, stay. FileError naming the file and why when a record
// cannot be completed; it stays for the next try.
void finishInterruptedReplacements(const std::vector<std::string>& files, const Journal& journal);

// Completes every record in the journal's folders as above, whatever files it names, as a program does when it
// starts; one that cannot be completed stays, and the others are still done. A folder that is not
// the user's own, or that others may write, is not read.
void finishAllInterruptedReplacements(const Journal& journal);

}  // namespace platform
