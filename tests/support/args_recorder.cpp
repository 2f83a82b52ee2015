// Stands in for any started program: writes the arguments it received, its own path first, each ended by a
// NUL byte, to its path + ".args", so a test sees exactly what a start handed over, whatever bytes they hold.
// The record is written beside that name and then renamed, so a test never reads half of it from a program
// that nobody waits for.
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 1) return 2;
  const std::string record = std::string(argv[0]) + ".args";
  const std::string part = record + ".part";
  std::FILE* f = std::fopen(part.c_str(), "wb");
  if (!f) return 2;
  for (int i = 0; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
  if (std::fclose(f) != 0) return 2;
  return std::rename(part.c_str(), record.c_str()) == 0 ? 0 : 2;
}
