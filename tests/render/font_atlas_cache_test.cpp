// The font atlas's saved bake: it reads back as the very bake it was, it is refused whole when it
// is anything else (other fonts, truncated, damaged), and the cache folder is filled on the first
// start, used on the next and mended when its file is bad.
#include "render/font_atlas_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace render {
namespace {

namespace fs = std::filesystem;

// The bytes are taken in binary mode because the tests compare whole files exactly. A file that
// cannot be opened gives an empty string rather than an error, so a missing file shows up at the
// caller's own check.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The stream is a temporary, closed at the end of the statement, so the
// bytes are on disk before the next load looks at them.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Compares a sample, not the whole atlas: plain letters plus two characters outside ASCII (U+011F
// and U+20BA) in the default face, and one digit in the display face. Equal uv corners mean that
// each glyph was also packed at the same place.
void ExpectSameGlyphs(const FontAtlas& a, const FontAtlas& b) {
  for (uint32_t cp : {uint32_t{'A'}, uint32_t{'?'}, uint32_t{'g'}, 0x011Fu, 0x20BAu}) {
    const Glyph& x = a.Find(cp);
    const Glyph& y = b.Find(cp);
    EXPECT_EQ(x.advance, y.advance) << cp;
    EXPECT_EQ(x.offset, y.offset) << cp;
    EXPECT_EQ(x.size, y.size) << cp;
    EXPECT_EQ(x.uvMin, y.uvMin) << cp;
    EXPECT_EQ(x.uvMax, y.uvMax) << cp;
  }
  EXPECT_EQ(a.Find('7', FontFace::Display).uvMin, b.Find('7', FontFace::Display).uvMin);
}

// baked_ is the reference for each test here: an atlas baked straight from the fonts, with no
// saved file involved.
class FontAtlasCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    folder_ =
        (fs::temp_directory_path() / ("font-atlas-cache-" + std::to_string(getpid()))).string();
    // Clears what an earlier run may have left. The folder is not created again, so the code under
    // test has to make it.
    fs::remove_all(folder_);
    baked_ = FontAtlas::Load(FontFiles{}, error_);
    ASSERT_NE(baked_, nullptr) << error_;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string folder_;
  std::string error_;
  std::unique_ptr<FontAtlas> baked_;
};

TEST_F(FontAtlasCacheTest, ASavedBakeReadsBackAsTheSameAtlasAndAnythingElseIsRefused) {
  const std::string bytes = baked_->SaveBaked();
  // The cache test below compares file contents with a fresh SaveBaked(), which only works while
  // saving is repeatable.
  EXPECT_EQ(bytes, baked_->SaveBaked()) << "the same bake gives the same bytes";

  // ReadFaces opens the fonts without baking their characters, so the glyphs found after
  // RestoreBaked come from the saved bytes.
  auto restored = FontAtlas::ReadFaces(FontFiles{}, error_);
  ASSERT_NE(restored, nullptr) << error_;
  ASSERT_TRUE(restored->RestoreBaked(bytes));
  EXPECT_EQ(restored->pixels(), baked_->pixels());
  ExpectSameGlyphs(*restored, *baked_);
  // Characters baked later still find room where the bake left off.
  EXPECT_EQ(restored->Find(0x0416).uvMin, baked_->Find(0x0416).uvMin);

  std::string flipped = bytes;
  // Flips one bit and keeps the length, so a size check alone would let this case through.
  flipped[bytes.size() / 2] ^= 0x10;
  std::string badGlyph = bytes;
  // 48 skips the header, the same length that the header-alone case keeps.
  badGlyph[48 + 8] ^= 0x40;  // inside the first glyph's advance
  struct Case {
    const char* what;
    std::string bytes;
  } refused[] = {
      {"nothing", ""},
      {"a header alone", bytes.substr(0, 48)},
      {"truncated", bytes.substr(0, bytes.size() - 1)},
      {"one byte longer", bytes + "x"},
      {"a flipped pixel bit", flipped},
      {"a damaged glyph", badGlyph},
  };
  for (const Case& c : refused) {
    // A fresh atlas for each case, so that nothing restored by one can hide in the next.
    auto atlas = FontAtlas::ReadFaces(FontFiles{}, error_);
    ASSERT_NE(atlas, nullptr) << error_;
    EXPECT_FALSE(atlas->RestoreBaked(c.bytes)) << c.what;
    const auto& pixels = atlas->pixels();
    // A refusal must leave the atlas as ReadFaces made it, with 16 lit pixels. More would mean
    // that part of the refused bake had been copied in.
    EXPECT_EQ(std::count_if(pixels.begin(), pixels.end(), [](uint8_t p) { return p != 0; }), 16)
        << c.what << ": nothing but the solid block";
  }

  // Another set of faces (the body face alone) has another key.
  FontFiles bodyOnly;
  bodyOnly.display.clear();
  bodyOnly.icons.clear();
  auto other = FontAtlas::ReadFaces(bodyOnly, error_);
  ASSERT_NE(other, nullptr) << error_;
  EXPECT_NE(other->sourceKey(), baked_->sourceKey());
  EXPECT_FALSE(other->RestoreBaked(bytes));
}

TEST_F(FontAtlasCacheTest, TheCacheIsFilledOnceUsedAfterwardsAndMendedWhenBad) {
  const FontAtlasSources sources{"", folder_};
  auto first = LoadFontAtlas(FontFiles{}, sources, error_);
  ASSERT_NE(first, nullptr) << error_;
  const std::string cached = AtlasCachePath(folder_, *first);
  ASSERT_TRUE(fs::exists(cached));
  // The cached file holds exactly what SaveBaked returns, with nothing added around it.
  EXPECT_EQ(ReadFile(cached), baked_->SaveBaked());
  EXPECT_EQ(fs::directory_iterator(folder_)->path(), fs::path(cached)) << "no temporary left";

  // The next start reads the file and leaves it as it is.
  const auto written = fs::last_write_time(cached);
  auto second = LoadFontAtlas(FontFiles{}, sources, error_);
  ASSERT_NE(second, nullptr) << error_;
  ExpectSameGlyphs(*second, *baked_);
  // An unchanged write time shows that the second start did not save the file again.
  EXPECT_EQ(fs::last_write_time(cached), written);

  // Both bad contents are built before the loop body runs, so the 1000 bytes are cut from the good
  // file and not from "junk".
  for (const std::string& bad : {std::string("junk"), ReadFile(cached).substr(0, 1000)}) {
    WriteFile(cached, bad);
    auto mended = LoadFontAtlas(FontFiles{}, sources, error_);
    ASSERT_NE(mended, nullptr) << error_;
    ExpectSameGlyphs(*mended, *baked_);
    EXPECT_EQ(ReadFile(cached), baked_->SaveBaked()) << "a bad cache file is baked again";
  }
  // Far too large to be a bake (sparse, so the test writes nothing): not read, baked again.
  fs::resize_file(cached, 64u << 20);
  ASSERT_NE(LoadFontAtlas(FontFiles{}, sources, error_), nullptr) << error_;
  // The 64 MiB file is back to the exact size of a bake, so it was replaced and not merely passed
  // over.
  EXPECT_EQ(fs::file_size(cached), baked_->SaveBaked().size());
}

TEST_F(FontAtlasCacheTest, ABakedFileComesFirstAndABadOneFallsBackToTheCache) {
  const std::string bakedFile = folder_ + "/built.bin";
  ASSERT_TRUE(BakeFontAtlasFile(FontFiles{}, bakedFile, error_)) << error_;
  const std::string cacheFolder = folder_ + "/cache";
  auto fromBake = LoadFontAtlas(FontFiles{}, {bakedFile, cacheFolder}, error_);
  ASSERT_NE(fromBake, nullptr) << error_;
  ExpectSameGlyphs(*fromBake, *baked_);
  EXPECT_FALSE(fs::exists(cacheFolder)) << "a good build bake needs no cache";

  WriteFile(bakedFile, "stale");
  auto fallback = LoadFontAtlas(FontFiles{}, {bakedFile, cacheFolder}, error_);
  ASSERT_NE(fallback, nullptr) << error_;
  ExpectSameGlyphs(*fallback, *baked_);
  EXPECT_TRUE(fs::exists(AtlasCachePath(cacheFolder, *fallback)));
  EXPECT_EQ(ReadFile(bakedFile), "stale") << "the build's file is the build's to replace";

  // The cache folder holds a good bake by now, yet a font that cannot be read still fails the
  // load: saved pixels do not stand in for the faces.
  EXPECT_EQ(
      LoadFontAtlas(FontFiles{"/nonexistent/font.ttf", "", ""}, {bakedFile, cacheFolder}, error_),
      nullptr);
  EXPECT_NE(error_.find("/nonexistent/font.ttf"), std::string::npos);
}

// The build's own bake is one of today's fonts: a stale or broken bake step shows here.
TEST(FontAtlasBuildBake, TheBuildsBakeMatchesTheInstalledFonts) {
  const FontAtlasSources sources = DefaultFontAtlasSources();
  ASSERT_FALSE(sources.bakedFile.empty());
  std::string error;
  auto atlas = FontAtlas::ReadFaces(FontFiles{}, error);
  ASSERT_NE(atlas, nullptr) << error;
  // A missing file reads as no bytes, which RestoreBaked refuses, so this fails for an absent bake
  // as well as an outdated one.
  EXPECT_TRUE(atlas->RestoreBaked(ReadFile(sources.bakedFile))) << sources.bakedFile;
}

TEST(FontAtlasBuildBake, TheCacheFolderFollowsXdgThenHome) {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  // The values are copied because setenv may invalidate what getenv returned. Afterwards the two
  // pointers serve only to tell whether each variable was set.
  const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
  setenv("XDG_CACHE_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(UserCacheFolder(), "/tmp/xdg/forgeline");
  // A variable that is set but empty counts as not set, so HOME decides.
  setenv("XDG_CACHE_HOME", "", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(UserCacheFolder(), "/home/player/.cache/forgeline");
  unsetenv("HOME");
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(UserCacheFolder(), "");
  // Both variables are unset at this point, so one that was absent at the start needs no
  // restoring.
  if (xdg) setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
  if (home) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace render
