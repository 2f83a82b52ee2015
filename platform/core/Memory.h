#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The machine's physical memory in bytes; 0 when the system does not tell.
std::size_t physicalMemoryBytes();

// The memory limit the cgroups of a process set, from the text of its /proc/self/cgroup and the folder the
// cgroup file systems are mounted on (/sys/fs/cgroup): the smallest memory.max of its cgroup v2 and of every
// cgroup above it up to the root, since a parent's limit binds its children too, and likewise the smallest
// memory.limit_in_bytes on the path of its v1 memory cgroup. 0 when none sets one: "max", a v1 value no
// machine has (the kernel writes about 2^63 for none), a missing or unreadable file.
std::size_t cgroupMemoryLimitBytes(std::string_view procSelfCgroup, const std::string& cgroupRoot);

// The smallest of physical memory (0: not reported), the cgroup limits and an address-space limit
// (RLIMIT_AS; RLIM_INFINITY for none). 0 when none of them is reported.
std::size_t memoryLimitBytes(std::size_t physicalBytes, std::string_view procSelfCgroup,
                             const std::string& cgroupRoot, rlim_t addressSpaceLimit);

// The memory this process may really have: the figures above for this process, its RLIMIT_AS soft limit
// being the one the kernel enforces.
std::size_t memoryLimitBytes();

}  // namespace platform
