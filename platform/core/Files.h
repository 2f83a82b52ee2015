#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The error of a read that did not get every byte it asked for.
inline FileError readFailed(const std::string& path) {
  return FileError("Cannot read \"" + path + "\": the file ended early or could not be read");
}

bool fileExists(const std::string& path);

// Whether new files may be made in a folder. A folder nobody may write is taken as closed also to a user
// whom the permission bits do not stop, as with targets that FileReplacement refuses.
bool folderWritable(const std::string& folder);

// The current user's cache folder for one program, ending in "/" ($XDG_CACHE_HOME, else ~/.cache, then
// ORGANISATION/APPLICATION/). userCachePath only names it (FileError without HOME); userCacheFolder also
// makes what is missing of it, mode 0700 (FileError when it cannot be made).
std::string userCachePath(const std::string& organisation, const std::string& application);
std::string userCacheFolder(const std::string& organisation, const std::string& application);
namespace detail {
// Makes folder and what is missing above it, each new one for the user alone; 0 or the error.
int makeFolders(const std::string& folder);
}  // namespace detail

// A file opened for reading only when it is a regular file: a FIFO or a device could block the open or
// the read for ever, and a folder has no contents, so anything else is refused at once (FileError naming
// the path).
class RegularFile {
 public:
  explicit RegularFile(const std::string& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  std::uint64_t size() const { return size_; }
  // Reads count bytes at offset; false when the file ends before them or the read fails.
  bool readAt(std::uint64_t offset, void* out, std::size_t count) const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace platform
