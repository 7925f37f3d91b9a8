/*
 * Checks three small platform services: named values read from a text file, the millisecond clock
 * with its sleep, and starting a thread with one argument.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <string>

#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/threads.h"
#include "support/test_support.h"

namespace {

using namespace kiv::platform;

TEST(Registry, ReadsNamedValuesFromTheFileTheEnvironmentNames) {
  // The lines differ on purpose: a comment, a carriage return at the end, spaces around the entry,
  // and a line without an equals sign.
  kiv::test::writeFile("registry.txt",
                       "# the game's key\n"
                       "InstallPath = C:\\Games\\Vorlant\r\n"
                       "  Version=1.2  \n"
                       "broken line\n");
  ::setenv(kRegistryFileVariable, "registry.txt", 1);
  std::string value;
  // Names are matched without regard to case, and the value comes back without its carriage
  // return.
  ASSERT_TRUE(readRegistryValue("installpath", &value));
  EXPECT_EQ(value, "C:\\Games\\Vorlant");
  ASSERT_TRUE(readRegistryValue("Version", &value));
  EXPECT_EQ(value, "1.2");
  EXPECT_FALSE(readRegistryValue("Missing", &value));
  EXPECT_FALSE(readRegistryValue("broken line", &value));
}

TEST(Registry, NoFileMeansNoValue) {
  std::string value;
  ::unsetenv(kRegistryFileVariable);
  EXPECT_FALSE(readRegistryValue("Version", &value));
  ::setenv(kRegistryFileVariable, "absent.txt", 1);
  EXPECT_FALSE(readRegistryValue("Version", &value));
}

TEST(Clock, TickMovesForwardAcrossASleep) {
  const std::uint32_t before = tickMilliseconds();
  sleepMilliseconds(20);
  // The unsigned difference stays right even if the counter wraps between the readings. One
  // millisecond less than the sleep is allowed for rounding.
  EXPECT_GE(static_cast<std::uint32_t>(tickMilliseconds() - before), 19u);
}

TEST(Threads, StartThreadRunsTheFunctionWithItsArgument) {
  std::atomic<int> value{0};
  ASSERT_TRUE(startThread([](void* arg) { static_cast<std::atomic<int>*>(arg)->store(42); }, &value));
  // The thread is not joined here, so the test polls for at most 500 waits of 2 ms, about a
  // second.
  for (int i = 0; i < 500 && value.load() == 0; ++i) sleepMilliseconds(2);
  EXPECT_EQ(value.load(), 42);
}

}  // namespace
