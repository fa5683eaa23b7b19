// WAV parsing: the formats the engine reads, and every malformed file refused with a reason.
#include "engine/audio/wav.h"

#include <gtest/gtest.h>

#include "wav_bytes.h"

using namespace engine;
using namespace audio_test;

// Feeds byte arrays built in memory to ParseWav and checks either the decoded samples or the
// reason for refusal. An empty string from ParseWav means success. Several cases start from a
// plain file made by WavBytes and alter it at fixed offsets: its fmt chunk starts at byte 12, its
// data chunk at 36, the data size at 40 and the samples at 44.
TEST(WavTest, ReadsEachSampleFormatToTheSameValues) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"pcm16", WavBytes({}, Pcm16({0, 16384, -32768}))},
      {"pcm8", WavBytes({.bits = 8}, {128, 192, 0})},
      {"pcm24", WavBytes({.bits = 24}, {0, 0, 0, 0, 0, 0x40, 0, 0, 0x80})},
      {"float", WavBytes({.format = 3, .bits = 32}, Float32({0, 0.5f, -1}))},
      {"extensible float",
       WavBytes({.format = 3, .bits = 32, .extensible = true}, Float32({0, 0.5f, -1}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PcmData pcm;
    ASSERT_EQ(ParseWav(c.file, pcm), "");
    EXPECT_EQ(pcm.sampleRate, 44100);
    EXPECT_EQ(pcm.channels, 1);
    // Exact comparison works because the scales are powers of two: 16384 / 32768, (192 - 128) /
    // 128 and 0x400000 / 0x800000 are all 0.5. 8-bit samples are unsigned around 128, so 0 stands
    // for -1.
    EXPECT_EQ(pcm.samples, (std::vector<float>{0, 0.5f, -1}));
  }
}

TEST(WavTest, StereoFramesAndOddChunksBeforeData) {
  std::vector<uint8_t> file = WavBytes({.channels = 2, .rate = 22050}, Pcm16({1, 2, 3, 4}));
  // An odd-sized chunk before "data" is padded to an even size.
  std::vector<uint8_t> extra;
  PutTag(extra, "LIST");
  Put(extra, 3, 4);
  extra.insert(extra.end(), {'a', 'b', 'c', 0});
  // Byte 36 is where the data chunk begins. The RIFF size is not raised for the 12 inserted bytes,
  // and parsing must succeed all the same.
  file.insert(file.begin() + 36, extra.begin(), extra.end());
  PcmData pcm;
  ASSERT_EQ(ParseWav(file, pcm), "");
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_EQ(pcm.frames(), 2u);
}

TEST(WavTest, MalformedFilesAreRefusedWithTheReason) {
  std::vector<uint8_t> good = WavBytes({}, Pcm16({1, 2, 3, 4}));
  auto truncated = good;
  // Leaves 5 of the 8 sample bytes while the data chunk still declares 8.
  truncated.resize(truncated.size() - 3);
  auto hugeChunk = good;
  hugeChunk[40] = hugeChunk[41] = hugeChunk[42] = hugeChunk[43] = 0xFF;  // data size
  // Keeps the 12-byte RIFF header and continues directly with the data chunk, so no fmt chunk
  // comes before it.
  auto dataFirst = std::vector<uint8_t>(good.begin(), good.begin() + 12);
  dataFirst.insert(dataFirst.end(), good.begin() + 36, good.end());
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* reason;
  } cases[] = {
      {"empty", {}, "not a RIFF"},
      {"not wave", std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '},
       "not WAVE"},
      {"truncated data", truncated, "runs past the end"},
      {"size beyond the file", hugeChunk, "runs past the end"},
      {"data before fmt", dataFirst, "before the fmt"},
      {"adpcm", WavBytes({.format = 2, .bits = 4}, {0, 0}), "neither PCM nor float"},
      {"12-bit", WavBytes({.bits = 12}, {0, 0}), "not supported"},
      {"no channels", WavBytes({.channels = 0}, {}), "channels"},
      {"absurd rate", WavBytes({.rate = 5}, Pcm16({0})), "sample rate"},
      {"no data", std::vector<uint8_t>(good.begin(), good.begin() + 36), "no data chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PcmData pcm;
    std::string error = ParseWav(c.file, pcm);
    // Only a fragment of the message is matched, so its wording may change around that. An empty
    // error fails here too, since the fragment is not in it.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(pcm.samples.empty());
  }
}
