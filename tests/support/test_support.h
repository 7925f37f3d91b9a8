#ifndef KIV_TEST_SUPPORT_H
#define KIV_TEST_SUPPORT_H

#include <string>
#include <vector>

namespace kiv::test {

// An absolute path inside the source tree, for fixtures.
std::string sourcePath(const std::string& relative);

// The fresh working directory this test process runs in.
const std::string& workDirectory();

// Writes (or reads) a file relative to the working directory, creating parent directories.
void writeFile(const std::string& path, const std::string& contents);
std::string readFile(const std::string& path);
bool exists(const std::string& path);

// Runs a shell command; returns its exit status.
int run(const std::string& command);

}  // namespace kiv::test

#endif
