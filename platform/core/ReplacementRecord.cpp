/*
 * Makes and recognizes the names of the new files and records a file replacement leaves, and
 * writes and reads the record of its steps. Each name ends in a keyed hash of its head, so a
 * recognizer rebuilds the whole name from the entry's random part and compares every byte. A
 * record closes with a 64-bit keyed hash of all the text before it, which read checks before it
 * parses a single step.
 */
#include "platform/core/ReplacementRecord.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/core/Paths.h"

namespace platform {

namespace saving {

namespace {

constexpr std::size_t kRandomLength = 6, kCheckLength = 8;
constexpr const char* kSuffix = ".saving";
constexpr std::size_t kSuffixLength = 7;
constexpr const char* kRecordSuffix = ".journal";
// Room in a 255-byte name for ".", ".", the random part, "-", the check and the suffix.
constexpr std::size_t kMaxNamePart = 255 - 3 - kRandomLength - kCheckLength - kSuffixLength;

// A hash of a name's head under a key of our own, which no name a user types matches by chance.
std::string check(const std::string& head) {
  // A 32-bit xor-then-multiply hash over the key and then the head, printed as eight zero-padded
  // hex digits.
  std::uint32_t h = 2166136261u;
  for (const char c : std::string("Halvorn saving mark 1\n") + head) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  char hex[kCheckLength + 1];
  std::snprintf(hex, sizeof hex, "%08x", h);
  return hex;
}

bool isRandomPart(const std::string& text) {
  return text.size() == kRandomLength &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c); });
}

}  // namespace

std::string fileName(const std::string& name, const std::string& random) {
  // Cutting the name to 231 bytes keeps the entry within 255: 1 + 231 + 1 + 6 + 1 + 8 + 7.
  const std::string head = "." + name.substr(0, kMaxNamePart) + "." + random;
  return head + "-" + check(head) + kSuffix;
}

bool isFileOf(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name.substr(0, kMaxNamePart) + ".";
  // Length first, so only an entry of exactly the size this name gives is cut apart.
  if (entry.size() != prefix.size() + kRandomLength + 1 + kCheckLength + kSuffixLength ||
      entry.compare(0, prefix.size(), prefix) != 0)
    return false;
  // The entry counts only if the name rebuilt from its random part matches it whole, check
  // included.
  const std::string random = entry.substr(prefix.size(), kRandomLength);
  return isRandomPart(random) && entry == fileName(name, random);
}

bool isAnyFile(const std::string& entry) {
  // After the name come "." plus six random characters, "-", eight check digits and ".saving", 23
  // bytes, and before it one "."; an entry of 24 bytes or fewer holds no name, else the bytes
  // between are tried as the name.
  const std::size_t tail = 1 + kRandomLength + 1 + kCheckLength + kSuffixLength;
  if (entry.size() <= tail + 1 || entry[0] != '.') return false;
  return isFileOf(entry, entry.substr(1, entry.size() - tail - 1));
}

std::string recordName(const std::string& random) {
  return random + "-" + check("journal " + random) + kRecordSuffix;
}

bool isRecordName(const std::string& entry) {
  // Six random characters, "-", eight check digits and ".journal" give 23 bytes.
  const std::size_t length = kRandomLength + 1 + kCheckLength + std::strlen(kRecordSuffix);
  return entry.size() == length && isRandomPart(entry.substr(0, kRandomLength)) &&
         entry == recordName(entry.substr(0, kRandomLength));
}

bool isPartialRecordName(const std::string& entry) {
  return entry.size() > 5 && entry.compare(entry.size() - 5, 5, ".part") == 0 &&
         isRecordName(entry.substr(0, entry.size() - 5));
}

std::string randomPart() {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::string out;
  for (std::size_t i = 0; i < kRandomLength; ++i) out += letters[device() % (sizeof letters - 1)];
  return out;
}

}  // namespace saving

namespace {

constexpr const char* kHead = "file replacement record 1\n";
constexpr std::size_t kRecordCheckLength = 16;

// A 64-bit hash of the same kind under another key, printed as 16 hex digits.
std::string recordCheck(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : std::string("Halvorn replacement record\n") + text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  char hex[kRecordCheckLength + 1];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

}  // namespace

std::vector<std::string> ReplacementRecord::targets() const {
  std::vector<std::string> out;
  for (const auto& s : steps_) out.push_back(s.target);
  return out;
}

std::string ReplacementRecord::text() const {
  std::string text = kHead;
  for (const ReplacementStep& s : steps_) {
    // Fields carry their byte lengths, so paths may hold blanks, colons or newlines: copying "x"
    // into "/a b" of 12 bytes gives "C 1:x 4:/a b 12".
    text += s.copy ? "C " : "R ";
    text += std::to_string(s.from.size()) + ":" + s.from + " " + std::to_string(s.target.size()) + ":" +
            s.target + " " + std::to_string(s.size) + "\n";
  }
  return text + "check " + recordCheck(text) + "\n";
}

std::optional<ReplacementRecord> ReplacementRecord::read(const std::string& bytes) {
  const std::string head = kHead;
  const std::size_t checkAt = bytes.rfind("check ");
  // The text must end in "check ", 16 hex digits and a newline, the digits being the hash of
  // everything before; any torn or changed byte fails here.
  if (bytes.size() > kMaxBytes || bytes.compare(0, head.size(), head) != 0 || checkAt == std::string::npos ||
      bytes.size() != checkAt + 6 + kRecordCheckLength + 1 || bytes.back() != '\n' ||
      bytes.compare(checkAt + 6, kRecordCheckLength, recordCheck(bytes.substr(0, checkAt))) != 0)
    return std::nullopt;
  std::size_t at = head.size();
  const auto field = [&](std::string& out) {
    const std::size_t colon = bytes.find(':', at);
    // A length has one to six digits, and its field must end in a blank before the check line.
    if (colon == std::string::npos || colon == at || colon - at > 6) return false;
    const std::string digits = bytes.substr(at, colon - at);
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
      return false;
    const std::size_t length = std::strtoul(digits.c_str(), nullptr, 10);
    if (colon + 1 + length + 1 > checkAt || bytes[colon + 1 + length] != ' ') return false;
    out = bytes.substr(colon + 1, length);
    at = colon + 1 + length + 1;
    return true;
  };
  std::vector<ReplacementStep> steps;
  while (at < checkAt) {
    ReplacementStep s;
    if (bytes.compare(at, 2, "C ") != 0 && bytes.compare(at, 2, "R ") != 0) return std::nullopt;
    s.copy = bytes[at] == 'C';
    at += 2;
    if (!field(s.from) || !field(s.target)) return std::nullopt;
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos || end >= checkAt || end == at || end - at > 20) return std::nullopt;
    const std::string size = bytes.substr(at, end - at);
    if (!std::all_of(size.begin(), size.end(), [](unsigned char c) { return std::isdigit(c); }))
      return std::nullopt;
    s.size = std::strtoull(size.c_str(), nullptr, 10);
    at = end + 1;
    steps.push_back(std::move(s));
  }
  // A header and check with no step between them do not read.
  if (steps.empty()) return std::nullopt;
  return ReplacementRecord(std::move(steps));
}

bool ReplacementRecord::belongsTo(const std::vector<std::string>& targets) const {
  // A copy's source must be a bare name, as it lies in the journal folder; a rename's source must
  // share its target's folder.
  return std::all_of(steps_.begin(), steps_.end(), [&](const ReplacementStep& s) {
    if (s.target.empty() || s.target[0] != '/' ||
        std::find(targets.begin(), targets.end(), s.target) == targets.end())
      return false;
    if (s.copy)
      return s.from.find('/') == std::string::npos && saving::isFileOf(s.from, extractFileName(s.target));
    return extractFileDir(s.from) == extractFileDir(s.target) &&
           saving::isFileOf(extractFileName(s.from), extractFileName(s.target));
  });
}

}  // namespace platform
