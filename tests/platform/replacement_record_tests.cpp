/*
 * Tests ReplacementRecord, whose text() writes a list of ReplacementStep values and whose read()
 * parses them back. Tests also cover belongsTo and the saving:: helpers that build and recognize
 * the names of the program's own files. A step holds a copy flag, a source name, a target path and
 * a number. read() must give back equal steps for unchanged text and nothing for any altered text.
 * belongsTo accepts a step only for a listed target and a source name that saving:: made for that
 * target.
 */
#include <gtest/gtest.h>

#include "platform/core/ReplacementRecord.h"

using namespace platform;

namespace {

// Keeps the target's folder up to its last slash and replaces the file name, so "/p/level.bmp"
// gives "/p/" plus fileName("level.bmp", "AbC123"). With no slash, rfind gives npos, npos + 1
// wraps to 0, and the whole target becomes the name.
std::string besideOf(const std::string& target, const std::string& random = "AbC123") {
  const auto slash = target.rfind('/');
  return target.substr(0, slash + 1) + saving::fileName(target.substr(slash + 1), random);
}

// A record reads back exactly as it was written, and any change to its text makes it unreadable.
TEST(ReplacementRecord, ReadsBackWholeAndNothingElse) {
  const ReplacementRecord record(
      {{false, besideOf("/p/level.bmp"), "/p/level.bmp", 0},
       {true, saving::fileName("level.vid", "Zz9Zz9"), "/q/a b/level.vid", 123456789012},
       {false, besideOf("/p/lev:el 7.prj"), "/p/lev:el 7.prj", 0}});
  const std::string text = record.text();
  // The result of read() tests as false when the text is refused, and otherwise gives access to
  // the parsed steps.
  const auto back = ReplacementRecord::read(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->steps(), record.steps());

  const struct {
    const char* what;
    std::string text;
  } refused[] = {
      {"empty", ""},
      {"torn", text.substr(0, text.size() / 2)},
      {"without its last byte", text.substr(0, text.size() - 1)},
      {"a byte changed",
       [&] {
         std::string t = text;
         // Flipping the lowest bit of the first letter of "level.vid" changes exactly one byte of
         // the text.
         t[t.find("level.vid")] ^= 1;
         return t;
       }()},
      {"with a line added", text + "R 1:a 1:b 0\n"},
      {"without steps", ReplacementRecord({}).text()},
      {"of another header", "file replacement record 2\n" + text.substr(text.find('\n') + 1)},
      {"larger than a record may be", text + std::string(ReplacementRecord::kMaxBytes, ' ')},
  };
  // Every variant, including an otherwise valid record with no steps, must be refused.
  for (const auto& c : refused) EXPECT_FALSE(ReplacementRecord::read(c.text)) << c.what;
}

// A record may touch only the targets asked for, rename only our new file beside its own target, and copy
// only from our new file of its target's name, named without a folder.
TEST(ReplacementRecord, BelongsOnlyToItsOwnTargetsAndOurOwnFiles) {
  // The allowed targets are absolute paths in one folder, so a relative target or another folder's
  // file does not match.
  const std::vector<std::string> targets = {"/p/level.bmp", "/p/level.vid", "/p/level.prj"};
  const struct {
    const char* what;
    ReplacementStep step;
    bool belongs;
  } cases[] = {
      {"a rename beside its target", {false, besideOf("/p/level.bmp"), "/p/level.bmp", 0}, true},
      {"a copy from the journal folder",
       {true, saving::fileName("level.prj", "q1W2e3"), "/p/level.prj", 9},
       true},
      {"another target", {false, besideOf("/p/other.bmp"), "/p/other.bmp", 0}, false},
      {"a target named relatively", {false, besideOf("p/level.bmp"), "p/level.bmp", 0}, false},
      {"a new file of another target", {false, besideOf("/p/level.vid"), "/p/level.bmp", 0}, false},
      {"a new file in another folder", {false, besideOf("/q/level.bmp"), "/p/level.bmp", 0}, false},
      {"a file the user named", {false, "/p/.level.bmp.backup.saving", "/p/level.bmp", 0}, false},
      {"a copy from a path", {true, "../" + saving::fileName("level.prj", "q1W2e3"), "/p/level.prj", 9}, false},
      {"a check that is not ours", {false, "/p/.level.bmp.AbC123-00000000.saving", "/p/level.bmp", 0}, false},
  };
  // Each step is wrapped in a one-step record, so the result depends on that step alone.
  for (const auto& c : cases) EXPECT_EQ(ReplacementRecord({c.step}).belongsTo(targets), c.belongs) << c.what;
}

TEST(ReplacementRecord, NamesOfOurFilesAreKnownByTheirCheck) {
  // The file name and the record name are built from the same random text.
  const std::string file = saving::fileName("level.bmp", "AbC123"), record = saving::recordName("AbC123");
  EXPECT_TRUE(saving::isFileOf(file, "level.bmp"));
  EXPECT_FALSE(saving::isFileOf(file, "level.vid"));
  EXPECT_TRUE(saving::isAnyFile(file));
  EXPECT_TRUE(saving::isRecordName(record));
  EXPECT_TRUE(saving::isPartialRecordName(record + ".part"));
  // Each of these names resembles one of ours but must not be taken for one: a fixed backup name,
  // our name with its first byte changed, our name without its last byte, and a journal-style
  // name.
  for (const std::string& user : {std::string(".level.bmp.backup.saving"), "x" + file.substr(1),
                                  file.substr(0, file.size() - 1), std::string("AbC123-00000000.journal")}) {
    EXPECT_FALSE(saving::isAnyFile(user)) << user;
    EXPECT_FALSE(saving::isRecordName(user)) << user;
  }
  // A long name is cut to fit one file name, and still known.
  const std::string longName(300, 'n');
  // A 300-byte name is cut so the result fits in 255 bytes, one file name's limit.
  EXPECT_LE(saving::fileName(longName, "AbC123").size(), 255u);
  // Even after cutting, isFileOf still ties the shortened name to its full-length target name.
  EXPECT_TRUE(saving::isFileOf(saving::fileName(longName, "AbC123"), longName));
}

}  // namespace
