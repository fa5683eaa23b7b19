// Where the binary looks for its data: the environment, an installed tree, the source tree.
#include "app/data_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class DataRootTest : public ::testing::Test {
 protected:
  // In /tmp, not TMPDIR: the suite's TMPDIR lies inside the source tree, which a binary below it
  // would find.
  void SetUp() override {
    std::string pattern = "/tmp/forgeline_data_root.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Touch(const fs::path& relative) {
    const fs::path p = root_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
    return p;
  }

  fs::path root_;
};

TEST_F(DataRootTest, FindsTheEnvironmentTheInstalledTreeOrTheSourceTree) {
  Touch("prefix/bin/forgeline");
  Touch("prefix/share/forgeline/scenes/factory.json");
  Touch("src/CMakeLists.txt");
  Touch("src/scenes/factory.json");
  Touch("src/build/ci/app/forgeline");
  // Scenes without a CMakeLists.txt beside them are not a source tree.
  Touch("loose/scenes/factory.json");
  Touch("loose/bin/forgeline");
  struct Case {
    const char* binary;
    const char* environment;
    fs::path expected;
  };
  const Case cases[] = {
      {"prefix/bin/forgeline", nullptr, root_ / "prefix/share/forgeline"},
      {"src/build/ci/app/forgeline", nullptr, root_ / "src"},
      {"src/build/ci/app/forgeline", "", root_ / "src"},
      {"src/build/ci/app/forgeline", "/elsewhere", "/elsewhere"},
      {"loose/bin/forgeline", nullptr, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fs::path(app::DataRootFor((root_ / c.binary).string(), c.environment)), c.expected)
        << c.binary;
}

TEST_F(DataRootTest, BundledFontsWinOverTheSystemsOnlyWhenPresent) {
  Touch("share/fonts/Face.ttf");
  const std::string data = (root_ / "share").string();
  EXPECT_EQ(app::BundledOr(data, "/usr/share/fonts/x/Face.ttf"),
            (root_ / "share/fonts/Face.ttf").string());
  EXPECT_EQ(app::BundledOr(data, "/usr/share/fonts/x/Other.ttf"), "/usr/share/fonts/x/Other.ttf");
  EXPECT_EQ(app::BundledOr("", "/usr/share/fonts/x/Face.ttf"), "/usr/share/fonts/x/Face.ttf");
  EXPECT_EQ(app::BundledOr(data, ""), "");
}

}  // namespace
