#pragma once

// The argument recorder (tests/support/args_recorder.cpp) installed as a program, and what it received.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// Copies the recorder to path (its folders made) and answers path.
inline std::string installRecorder(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::copy_file(TESSALY_ARGS_RECORDER, path, std::filesystem::copy_options::overwrite_existing);
  return path;
}

// The arguments the recorder at program last received, its own path first; empty when it recorded nothing
// within ten seconds (a program started without waiting records when it gets round to it).
inline std::vector<std::string> recordedArgs(const std::string& program) {
  const std::string record = program + ".args";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::ifstream in(record, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> args;
  for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
    args.push_back(bytes.substr(start, end - start));
  return args;
}

}  // namespace testing_support
