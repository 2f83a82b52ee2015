#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The names of the files a replacement makes, and the record that carries it across a kill. Only this
// code makes names that pass these checks, so a file the user named is never taken for one of ours.
namespace saving {

// ".NAME.RRRRRR-CCCCCCCC.saving": the new file of a target named NAME, beside it or in the journal
// folder; CCCCCCCC is a keyed check of the rest of the name.
std::string fileName(const std::string& name, const std::string& random);
bool isFileOf(const std::string& entry, const std::string& name);
// A new file of any target.
bool isAnyFile(const std::string& entry);

// "RRRRRR-CCCCCCCC.journal", a record; the same with ".part" while it is written.
std::string recordName(const std::string& random);
bool isRecordName(const std::string& entry);
bool isPartialRecordName(const std::string& entry);

// Six letters or digits from the system's random source.
std::string randomPart();

}  // namespace saving

// What goes where, in the order it is done. A rename takes a new file beside its target over it; a copy
// writes a file of the journal folder into its target and cuts the target to that size.
struct ReplacementStep {
  bool copy = false;
  std::string from, target;  // a copy's `from` is a name in the journal folder; the rest are whole paths
  std::uint64_t size = 0;
  bool operator==(const ReplacementStep&) const = default;
};

// A record is its steps and a check over all of them: a torn record or one any other writer made does not
// read.
class ReplacementRecord {
 public:
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

  explicit ReplacementRecord(std::vector<ReplacementStep> steps) : steps_(std::move(steps)) {}
  const std::vector<ReplacementStep>& steps() const { return steps_; }
  std::vector<std::string> targets() const;

  // The record's text, check included.
  std::string text() const;
  // The record a text holds, or nothing when it is torn, altered or empty.
  static std::optional<ReplacementRecord> read(const std::string& text);

  // Whether every step is one a replacement of these targets makes: each target whole and among them, a
  // rename only of a new file beside its own target, a copy only from a new file of its target's name.
  // Whether the copy's file is really in the journal folder, whole, is the finisher's to check.
  bool belongsTo(const std::vector<std::string>& targets) const;

 private:
  std::vector<ReplacementStep> steps_;
};

}  // namespace platform
