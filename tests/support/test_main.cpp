// Every test process works in a fresh temporary directory of its own: the library reads and
// writes fixed relative paths, so tests must not see each other's files. The directory is
// removed when the process ends, unless KIV_KEEP_TEST_DIRS is set.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace kiv::test {
namespace {
std::string g_workDirectory;
}
const std::string& workDirectory() { return g_workDirectory; }
}  // namespace kiv::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kivtest-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) {
    std::perror("kivtest: cannot make a working directory");
    return 2;
  }
  kiv::test::g_workDirectory = pattern;
  const int status = RUN_ALL_TESTS();
  if (std::getenv("KIV_KEEP_TEST_DIRS") == nullptr) {
    std::error_code ignored;
    if (::chdir("/") == 0) std::filesystem::remove_all(pattern, ignored);
  }
  return status;
}
