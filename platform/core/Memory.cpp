#include "platform/core/Memory.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>

namespace platform {

namespace {

// A v1 cgroup without a limit reads as the kernel's page-counter maximum, about 2^63; nothing below 2^62
// is that, and no machine has so much.
constexpr std::uint64_t kNoLimitFrom = std::uint64_t{1} << 62;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The number a limit file holds; nothing for "max", a value meaning none or any other text.
std::optional<std::size_t> limitIn(const std::string& path) {
  const std::string text = readText(path);
  const char* first = text.data();
  const char* last = first + text.size();
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end == first || value >= kNoLimitFrom) return std::nullopt;
  if (std::any_of(end, last, [](char c) { return c != '\n' && c != ' '; })) return std::nullopt;
  return static_cast<std::size_t>(value);
}

void takeSmaller(std::size_t& smallest, std::size_t value) {
  if (value != 0 && (smallest == 0 || value < smallest)) smallest = value;
}

bool leavesItsRoot(const std::string& path) {
  for (std::size_t at = path.find("/.."); at != std::string::npos; at = path.find("/..", at + 1))
    if (at + 3 == path.size() || path[at + 3] == '/') return true;
  return false;
}

// The smallest limit in `file` of the cgroup at `path` under `root` and of each one above it, the root's own
// included. A path that leaves its root (a cgroup outside the reader's cgroup namespace shows as "/..")
// counts only the root.
std::size_t smallestOnPath(const std::string& root, std::string path, const char* file) {
  if (path.empty() || path.front() != '/' || leavesItsRoot(path)) path = "/";
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::size_t smallest = 0;
  for (;;) {
    if (const auto limit = limitIn(root + (path == "/" ? "" : path) + "/" + file))
      takeSmaller(smallest, *limit);
    if (path == "/") return smallest;
    path.erase(std::max<std::size_t>(path.rfind('/'), 1));
  }
}

bool namesController(std::string_view controllers, std::string_view name) {
  while (!controllers.empty()) {
    const std::size_t comma = controllers.find(',');
    if (controllers.substr(0, comma) == name) return true;
    if (comma == std::string_view::npos) break;
    controllers.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

std::size_t physicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

std::size_t cgroupMemoryLimitBytes(std::string_view procSelfCgroup, const std::string& cgroupRoot) {
  std::size_t smallest = 0;
  // Lines are "hierarchy:controllers:path"; the v2 hierarchy is 0 with no controllers named. A machine in
  // the hybrid layout lists both kinds, and each binds.
  while (!procSelfCgroup.empty()) {
    const std::size_t end = procSelfCgroup.find('\n');
    const std::string_view line = procSelfCgroup.substr(0, end);
    procSelfCgroup.remove_prefix(end == std::string_view::npos ? procSelfCgroup.size() : end + 1);
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view hierarchy = line.substr(0, first);
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string path(line.substr(second + 1));
    if (hierarchy == "0" && controllers.empty())
      takeSmaller(smallest, smallestOnPath(cgroupRoot, path, "memory.max"));
    else if (namesController(controllers, "memory"))
      takeSmaller(smallest, smallestOnPath(cgroupRoot + "/memory", path, "memory.limit_in_bytes"));
  }
  return smallest;
}

std::size_t memoryLimitBytes(std::size_t physicalBytes, std::string_view procSelfCgroup,
                             const std::string& cgroupRoot, rlim_t addressSpaceLimit) {
  std::size_t smallest = physicalBytes;
  takeSmaller(smallest, cgroupMemoryLimitBytes(procSelfCgroup, cgroupRoot));
  if (addressSpaceLimit != RLIM_INFINITY) takeSmaller(smallest, static_cast<std::size_t>(addressSpaceLimit));
  return smallest;
}

std::size_t memoryLimitBytes() {
  rlimit addressSpace{RLIM_INFINITY, RLIM_INFINITY};
  if (getrlimit(RLIMIT_AS, &addressSpace) != 0) addressSpace.rlim_cur = RLIM_INFINITY;
  return memoryLimitBytes(physicalMemoryBytes(), readText("/proc/self/cgroup"), "/sys/fs/cgroup",
                          addressSpace.rlim_cur);
}

}  // namespace platform
