/*
 * Checks where log text ends up: on the standard streams, in a file, nowhere, or in a host's
 * callback. Text enters through writeLog, writeLogLine or asrLog and goes to the one destination
 * in force, which KIV_LOG sets at first and KivSetLogTarget or KivSetLogCallback can replace. A
 * callback receives whole lines without their newline. The destination is shared by the whole
 * process, so the tests rely on each starting in a fresh one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "asr/adapter.h"
#include "kivApi/log.h"
#include "platform/log_sink.h"
#include "support/test_support.h"

namespace {

using kiv::platform::writeLog;
using kiv::platform::writeLogLine;
using kiv::test::readFile;

using Lines = std::vector<std::pair<KivLogStream, std::string>>;

// The context is the test's own vector, which must live as long as this callback can be called.
// Each line is copied into a string, so the pointer is not needed after the return.
void collect(void* context, KivLogStream stream, const char* line) {
  static_cast<Lines*>(context)->emplace_back(stream, line);
}

struct Captured {
  std::string out;
  std::string err;
};

// What one library line and one engine-start style line leave on the two streams.
Captured writeBothKinds() {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // asrLog builds the whole line: "Info(asrCreate): " in front, a newline behind, and the output
  // stream as its place.
  asrLog("asrCreate", "Engine ready.", kAsrInfo);
  writeLog(KivLogStream::Error, "Voice Recognition Initialized.\n");
  Captured c;
  c.out = testing::internal::GetCapturedStdout();
  c.err = testing::internal::GetCapturedStderr();
  return c;
}

TEST(LogSink, ByDefaultEachLineGoesToItsOwnStreamWordForWord) {
  ::unsetenv("KIV_LOG");
  const Captured c = writeBothKinds();
  EXPECT_EQ(c.out, "Info(asrCreate): Engine ready.\n");
  EXPECT_EQ(c.err, "Voice Recognition Initialized.\n");
}

// Each test runs in a process of its own, so the environment is read afresh by each.
struct EnvironmentCase {
  const char* value;
  const char* out;
  const char* err;
  const char* file;  // what log.txt holds afterwards, null when it is not written
};

// GoogleTest finds this overload by the type of its argument and uses it to show the case in
// messages; without it the struct would appear as raw bytes.
void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << "KIV_LOG=" << c.value; }

class LogSinkEnvironment : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(LogSinkEnvironment, KivLogChoosesWhereTheLinesGo) {
  const EnvironmentCase& c = GetParam();
  ::setenv("KIV_LOG", c.value, 1);
  const Captured captured = writeBothKinds();
  EXPECT_EQ(captured.out, c.out);
  EXPECT_EQ(captured.err, c.err);
  if (c.file != nullptr) {
    EXPECT_EQ(readFile("log.txt"), c.file);
  } else {
    EXPECT_FALSE(kiv::test::exists("log.txt"));
  }
}

// With both kinds sent to one place, they stand there in the order they were written.
constexpr const char* kBoth = "Info(asrCreate): Engine ready.\nVoice Recognition Initialized.\n";

INSTANTIATE_TEST_SUITE_P(
    Values, LogSinkEnvironment,
    testing::Values(EnvironmentCase{"", "Info(asrCreate): Engine ready.\n",
                                    "Voice Recognition Initialized.\n", nullptr},
                    EnvironmentCase{"stdout", kBoth, "", nullptr},
                    EnvironmentCase{"stderr", "", kBoth, nullptr}, EnvironmentCase{"off", "", "", nullptr},
                    EnvironmentCase{"log.txt", "", "", kBoth},
                    // A file that cannot be opened loses no line: the default streams keep them.
                    EnvironmentCase{"no/such/dir/log.txt", "Info(asrCreate): Engine ready.\n",
                                    "Voice Recognition Initialized.\n", nullptr}));

TEST(LogSink, AFileTargetAppendsToWhatTheFileHeld) {
  kiv::test::writeFile("log.txt", "earlier\n");
  ASSERT_TRUE(KivSetLogTarget("log.txt"));
  writeLog(KivLogStream::Output, ">>> rosa-u1\n");
  // The file is closed before it is read, so no text can still be waiting in a buffer.
  ASSERT_TRUE(KivSetLogTarget("off"));  // closes the file
  EXPECT_EQ(readFile("log.txt"), "earlier\n>>> rosa-u1\n");
}

TEST(LogSink, TheHostsChoiceOverridesTheEnvironment) {
  ::setenv("KIV_LOG", "log.txt", 1);
  Lines lines;
  // The variable names a file, but the callback is set before the first line is written, so
  // log.txt is never created.
  KivSetLogCallback(collect, &lines);
  writeLog(KivLogStream::Output, "one\n");
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_FALSE(kiv::test::exists("log.txt"));
}

TEST(LogSink, ACallbackGetsEachLineWithoutItsNewlineAndItsStream) {
  Lines lines;
  KivSetLogCallback(collect, &lines);
  // A grammar echo comes as one block of rule lines; the last may lack its newline.
  writeLog(KivLogStream::Output, "<u1> : (rosa-u1) una barra de pan\n<u2> : (rosa-u2) nada gracias\n");
  writeLog(KivLogStream::Error, "Voice Recognition Initialized.\n");
  writeLog(KivLogStream::Output, "no newline");
  // Each call stands on its own: this newline does not complete the line before it but gives an
  // empty line.
  writeLog(KivLogStream::Output, "\n");
  const Lines expected = {{KivLogStream::Output, "<u1> : (rosa-u1) una barra de pan"},
                          {KivLogStream::Output, "<u2> : (rosa-u2) nada gracias"},
                          {KivLogStream::Error, "Voice Recognition Initialized."},
                          {KivLogStream::Output, "no newline"},
                          {KivLogStream::Output, ""}};
  EXPECT_EQ(lines, expected);
}

TEST(LogSink, ANullCallbackDropsEveryLine) {
  // A null callback means silence, unlike a null target, which brings back the default streams.
  KivSetLogCallback(nullptr, nullptr);
  const Captured c = writeBothKinds();
  EXPECT_EQ(c.out, "");
  EXPECT_EQ(c.err, "");
}

TEST(LogSink, AFileThatCannotBeOpenedLeavesTheSinkAsItWas) {
  Lines lines;
  KivSetLogCallback(collect, &lines);
  // The failed call must leave the callback in place, and the next line arriving there proves it.
  EXPECT_FALSE(KivSetLogTarget("no/such/dir/log.txt"));
  writeLog(KivLogStream::Output, "still here\n");
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(KivSetLogTarget(nullptr)) << "null is the default streams";
  EXPECT_EQ(writeBothKinds().out, "Info(asrCreate): Engine ready.\n");
}

TEST(LogSink, ALongLineIsCutAndStillEndsItsLine) {
  Lines lines;
  KivSetLogCallback(collect, &lines);
  const std::string word(2000, 'a');
  writeLogLine(KivLogStream::Output, ">>> %s\n", word.c_str());
  asrLog("asrDoRecognize", word.c_str(), kAsrWarning);
  writeLog(KivLogStream::Output, "next\n");
  ASSERT_EQ(lines.size(), 3u);
  // The prefix takes 4 characters and 506 letters remain, so the cut line has 510 characters
  // without its newline.
  EXPECT_EQ(lines[0].second, ">>> " + std::string(506, 'a'));
  EXPECT_EQ(lines[1].second.rfind("Warning(asrDoRecognize): aaa", 0), 0u);
  // asrLog cuts earlier than writeLogLine does: the same 2000 letters give fewer than 256
  // characters, prefix included.
  EXPECT_LT(lines[1].second.size(), 256u);
  EXPECT_EQ(lines[2].second, "next");
}

// A callback that calls back into the library must not hang on the sink's own lock.
void reenter(void* context, KivLogStream, const char* line) {
  static_cast<Lines*>(context)->emplace_back(KivLogStream::Output, line);
  // Text written from inside a callback is dropped; if it were delivered, this function would be
  // entered again and add more lines.
  writeLog(KivLogStream::Output, "from inside\n");
  // This call has no effect here. If it did, the line "two" would be dropped and the test would
  // see one line instead of two.
  KivSetLogCallback(nullptr, nullptr);
  EXPECT_FALSE(KivSetLogTarget("stdout"));
}

TEST(LogSink, ACallbackReachingBackIntoTheLibraryWritesNothingAndChangesNothing) {
  Lines lines;
  KivSetLogCallback(reenter, &lines);
  writeLog(KivLogStream::Output, "one\n");
  writeLog(KivLogStream::Output, "two\n");
  // Exactly two lines also show that neither "from inside" was delivered.
  ASSERT_EQ(lines.size(), 2u) << "the callback stayed in place";
  EXPECT_EQ(lines[1].second, "two");
}

TEST(LogSink, LinesOfTwoThreadsArriveWholeAndTheCallbackCanBeReplacedMeanwhile) {
  Lines first;
  Lines second;
  KivSetLogCallback(collect, &first);
  constexpr int kLines = 2000;
  // The recognizer writes one line per round while this thread writes two, so 2000 rounds give the
  // 6000 lines counted at the end.
  std::thread recognizer([] {
    for (int i = 0; i < kLines; ++i) asrLog("asrDoRecognize", "Speech detected.", kAsrInfo);
  });
  for (int i = 0; i < kLines; ++i) writeLog(KivLogStream::Output, ">>> pablo-u1\n>>> pablo-u2\n");
  KivSetLogCallback(collect, &second);
  // From here on `first` is no longer written: reading it while the thread logs is safe.
  const std::size_t kept = first.size();
  // The thread may add to `second` until it ends, so that vector is read only after the join.
  recognizer.join();
  EXPECT_EQ(first.size(), kept);
  // The sum shows that no line was lost or delivered twice while the callback was replaced.
  EXPECT_EQ(first.size() + second.size(), static_cast<std::size_t>(3 * kLines));
  for (const Lines* lines : {&first, &second}) {
    // Each line must match one of the three texts exactly, so two lines mixed into each other
    // would be found.
    for (const auto& [stream, line] : *lines) {
      EXPECT_TRUE(line == "Info(asrDoRecognize): Speech detected." || line == ">>> pablo-u1" ||
                  line == ">>> pablo-u2")
          << line;
    }
  }
}

}  // namespace
