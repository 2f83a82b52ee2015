/*
 * Checks platform::cgroupMemoryLimitBytes against cgroup trees that the tests write themselves.
 * SetUp makes a unique temporary folder and TearDown deletes it. Each case builds its own subtree
 * with tree() and passes that subtree's root with the case's /proc/self/cgroup text. The expected
 * result is the smallest limit along the cgroup paths, and 0 when none is found.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Memory.h"

namespace fs = std::filesystem;

namespace {

// One mebibyte, 1048576 bytes, so 1024 * kMiB is 1073741824, the text the first case writes.
constexpr std::size_t kMiB = std::size_t{1} << 20;

class CgroupLimit : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so it is handed the string's own buffer, and tmpl then
    // holds the created folder's name.
    std::string tmpl = (fs::temp_directory_path() / "memory_tests.XXXXXX").string();
    // On failure mkdtemp returns null, and the assert ends the test before dir_ is set.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  // Deleting the one temporary folder removes every case's subtree together.
  void TearDown() override { fs::remove_all(dir_); }

  // A made-up /sys/fs/cgroup holding these files, each a path under it and its text.
  std::string tree(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
    const fs::path root = dir_ / name;
    fs::create_directories(root);
    for (const auto& [path, text] : files) {
      // Paths such as memory/docker/c1/memory.limit_in_bytes nest, so each file's parent folders
      // are made first.
      fs::create_directories((root / path).parent_path());
      // The temporary stream closes at the end of the statement, so the file is complete before
      // the function reads it.
      std::ofstream(root / path) << text;
    }
    return root.string();
  }

  fs::path dir_;
};

}  // namespace

// Each case is a process's /proc/self/cgroup and the limit files on its paths.
TEST_F(CgroupLimit, TheSmallestLimitOnThePathOfTheProcesssCgroupsCounts) {
  const struct {
    const char* name;
    const char* cgroup;
    std::vector<std::pair<std::string, std::string>> files;
    // An expected 0 covers "max", missing files, text that is not a number, the v1 value for none,
    // and empty cgroup text.
    std::size_t limit;
  } cases[] = {
      {"v2: its own cgroup",
       "0::/user.slice/app\n",
       {{"user.slice/app/memory.max", "1073741824\n"}, {"user.slice/memory.max", "max\n"}},
       1024 * kMiB},
      {"v2: a parent's limit binds",
       "0::/user.slice/app\n",
       {{"user.slice/app/memory.max", "max\n"}, {"user.slice/memory.max", "536870912\n"}},
       512 * kMiB},
      {"v2: the root of a cgroup namespace", "0::/\n", {{"memory.max", "268435456\n"}}, 256 * kMiB},
      {"v2: a path leaving the root counts the root alone",
       "0::/../outside\n",
       {{"memory.max", "268435456\n"}},
       256 * kMiB},
      {"v2: max everywhere", "0::/a/b\n", {{"a/b/memory.max", "max\n"}, {"a/memory.max", "max\n"}}, 0},
      {"v2: no files", "0::/gone\n", {}, 0},
      {"v2: not a number", "0::/a\n", {{"a/memory.max", "12 MB\n"}}, 0},
      {"v1: memory among other controllers",
       "9:name=systemd:/\n5:cpu,memory:/docker/c1\n",
       {{"memory/docker/c1/memory.limit_in_bytes", "805306368\n"}},
       768 * kMiB},
      {"v1: a parent's limit binds",
       "4:memory:/docker/c1\n",
       {{"memory/docker/c1/memory.limit_in_bytes", "9223372036854771712\n"},
        {"memory/docker/memory.limit_in_bytes", "134217728\n"}},
       128 * kMiB},
      {"v1: the kernel's value for none",
       "4:memory:/docker/c1\n",
       {{"memory/docker/c1/memory.limit_in_bytes", "9223372036854771712\n"},
        {"memory/memory.limit_in_bytes", "9223372036854771712\n"}},
       0},
      {"v1: another controller's folder is not read",
       "8:pids:/p\n",
       {{"pids/p/memory.limit_in_bytes", "1048576\n"}, {"memory/p/memory.limit_in_bytes", "1048576\n"}},
       0},
      {"hybrid: the smaller of v1 and v2",
       "4:memory:/s/app\n0::/s/app\n",
       {{"memory/s/app/memory.limit_in_bytes", "1073741824\n"}, {"s/app/memory.max", "2147483648\n"}},
       1024 * kMiB},
      {"hybrid: v2 the smaller",
       "4:memory:/s/app\n0::/s/app\n",
       {{"memory/s/app/memory.limit_in_bytes", "1073741824\n"}, {"s/memory.max", "67108864\n"}},
       64 * kMiB},
      {"no cgroup text", "", {{"memory.max", "1048576\n"}}, 0},
  };
  // A counter gives each case its own subfolder, case0, case1 and so on, so no case sees another's
  // files.
  int n = 0;
  for (const auto& c : cases) {
    // SCOPED_TRACE adds the case's name to any failure inside the loop.
    SCOPED_TRACE(c.name);
    const std::string root = tree("case" + std::to_string(n++), c.files);
    EXPECT_EQ(platform::cgroupMemoryLimitBytes(c.cgroup, root), c.limit);
  }
}
