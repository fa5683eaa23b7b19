// Mixdown: renders what the audio sources play into a mono 32-bit float WAV file in engine time,
// with no sound device, as fast as the simulation runs: the same input gives the same samples on
// any machine. It hears what a player hears from the sources (clip, start, volume, mute, pitch,
// loop), summed without the device's own processing: its peak is the peak of the mix before
// output, values above full scale kept (docs/audio.md, "The mix").
//
//   engine.Get<engine::AudioService>().StartMixdown("mix.wav");   // before the first frame
//   ... frames ...
//   std::string error = engine.Get<engine::AudioService>().FinishMixdown();
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioSource;

class Mixdown {
 public:
  // Creates (or truncates) the file; `error` says why when it cannot.
  Mixdown(const std::string& path, std::string& error);

  // Adds every playing source's samples from the end of the last call up to `frameTime` and
  // appends them to the file. `sources` may hold nulls (destroyed sources), which are skipped.
  void Advance(const std::vector<const AudioSource*>& sources, double frameTime);
  // Completes the file's header. Empty on success, else what went wrong with any write.
  std::string Finish();

  uint64_t frames() const { return written_; }
  float peak() const { return peak_; }  // the loudest sample so far, 1 = full scale

 private:
  void AddSource(const AudioSource& s);
  std::string path_;
  std::unique_ptr<FILE, int (*)(FILE*)> file_;
  bool failed_ = false;
  uint64_t written_ = 0;  // samples in the file
  float peak_ = 0;
  std::vector<float> span_;  // the samples of the frame being mixed, kept for their room
};

}  // namespace engine
