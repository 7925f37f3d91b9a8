/*
 * File and shell helpers shared by the tests. Relative paths resolve against the process's current
 * directory, except in sourcePath, which puts KIV_SOURCE_DIR before them.
 */
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kiv::test {

std::string sourcePath(const std::string& relative) { return std::string(KIV_SOURCE_DIR) + "/" + relative; }

void writeFile(const std::string& path, const std::string& contents) {
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << contents;
}

// A missing file and an empty one both read as "".
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// symlink_status does not follow links, so a dangling symbolic link counts as existing.
bool exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

int run(const std::string& command) { return std::system(command.c_str()); }

}  // namespace kiv::test
