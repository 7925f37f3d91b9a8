// kivtalk stats: the learner's progress as text and as a page that a browser renders with a
// bar chart per character. The page is checked in headless Chromium.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>

#include "kivtalk_runner.h"
#include "support/test_support.h"

namespace kiv::test {
namespace {

struct Rgb {
  int r, g, b;
};

// Pixels of exactly this colour in a PNG file; -1 when it cannot be read.
long countPixels(const std::string& path, Rgb colour) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return -1;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return -1;
  long count = 0;
  for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
    if (pixels[i] == colour.r && pixels[i + 1] == colour.g && pixels[i + 2] == colour.b) ++count;
  }
  return count;
}

// Headless Chromium with a profile of its own and nothing fetched behind the page's back.
ProgramRun chromium(const std::vector<std::string>& extra, const std::string& page) {
  const std::string profile = std::filesystem::absolute("chromium-profile").string();
  std::filesystem::create_directories(profile);
  std::vector<std::string> args = {"chromium",
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + profile};
  // Chromium's sandbox refuses to start as root.
  if (::geteuid() == 0) args.emplace_back("--no-sandbox");
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back("file://" + std::filesystem::absolute(page).string());
  return runProgram(args);
}

class KivtalkStats : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = copySampleGame();
    // The learner's progress comes from a played conversation.
    const ProgramRun demo =
        runKivtalk({"--demo", "--game", game_, "--no-sound", "--character", "pablo", "--drill-words", "0"});
    ASSERT_EQ(demo.status, 0) << demo.out;
  }
  std::string game_;
};

TEST_F(KivtalkStats, PrintsTheSummaryOfEachCharacterAndTheScoresOfEachAnswer) {
  const ProgramRun run = runKivtalk({"stats", "--game", game_, "--profile", "javier", "--full"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("mission demo"), std::string::npos) << run.out;
  const std::vector<std::string> pablo = linesWith(run.out, "  pablo   ");
  ASSERT_EQ(pablo.size(), 1U) << run.out;
  EXPECT_EQ(pablo[0].find("   0%"), std::string::npos) << pablo[0];
  const std::vector<std::string> tomatoes = linesWith(run.out, "1x  Un kilo de tomates");
  ASSERT_EQ(tomatoes.size(), 1U) << run.out;
  // An answer never tried has no scores, not scores of 0.
  const std::vector<std::string> untried = linesWith(run.out, "0x  Solo estoy mirando");
  ASSERT_EQ(untried.size(), 1U) << run.out;
  EXPECT_EQ(untried[0],
            "         \xe2\x80\x93     \xe2\x80\x93       \xe2\x80\x93     0x  Solo estoy mirando");
  // Carmen was not talked to: no scores, not scores of 0.
  const std::vector<std::string> carmen = linesWith(run.out, "  carmen  ");
  ASSERT_EQ(carmen.size(), 1U) << run.out;
  EXPECT_EQ(carmen[0], "  carmen             \xe2\x80\x93     \xe2\x80\x93       \xe2\x80\x93       0%");
}

TEST_F(KivtalkStats, TheProgressPageRendersABarChartPerCharacterInChromium) {
  if (!std::filesystem::exists("/usr/bin/chromium"))
    GTEST_SKIP() << "chromium is not installed (scripts/setup.sh)";
  const ProgramRun written =
      runKivtalk({"stats", "--game", game_, "--profile", "javier", "--html", "progress.html"});
  ASSERT_EQ(written.status, 0) << written.out;
  const std::string page = readFile("progress.html");
  // Self-contained: nothing is fetched from elsewhere.
  EXPECT_EQ(page.find("http:"), page.find("http://www.w3.org/2000/svg"));
  EXPECT_EQ(page.find("https:"), std::string::npos);
  EXPECT_EQ(page.find("<link"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);

  // The browser's document holds a chart for each character, with bars for pablo's answers.
  const ProgramRun dom = chromium({"--dump-dom"}, "progress.html");
  ASSERT_EQ(dom.status, 0);
  for (const char* name : {"carmen", "luis", "pablo"}) {
    EXPECT_NE(dom.out.find(std::string("data-character=\"") + name + "\""), std::string::npos) << name;
  }
  // Each answer of the demo was tried once: one bar with the score of that try, and a legend
  // that names every kind of bar.
  EXPECT_NE(dom.out.find("<title>score of the only try 9"), std::string::npos) << dom.out;
  for (const char* kind : {"lowest score", "highest score", "average score", "score of the only try"})
    EXPECT_NE(dom.out.find(std::string("</svg> ") + kind + "</li>"), std::string::npos) << kind;

  // And it paints them: the single bars in their colour, and no three equal bars of one try.
  const std::string shot = std::filesystem::absolute("progress.png").string();
  const ProgramRun screenshot =
      chromium({"--screenshot=" + shot, "--window-size=1000,2400"}, "progress.html");
  ASSERT_EQ(screenshot.status, 0);
  const long single = countPixels(shot, {0, 150, 170});
  const long high = countPixels(shot, {0, 150, 60});
  // Four answers of pablo were scored at 60 or more: bars of 180 pixels or more, 9 high.
  EXPECT_GT(single, 4 * 150 * 8) << "bars of one try";
  // The highest-score colour is in the legend's swatch (12 by 12) alone.
  EXPECT_LT(high, 2 * 12 * 12) << "highest bars";
}

}  // namespace
}  // namespace kiv::test
