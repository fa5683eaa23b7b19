// AudioService: owns the sound device and, at the end of every frame (stage 10), hands each
// audio source's state to it: starts, stops, volume, pitch, loop. With no device the game runs
// silent; that is said once per process, in one line.
//
//   engine::AudioService::SetOutput(engine::AudioOutput::Off);  // headless runs, before use
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/service.h"

namespace engine {

class AudioDevice;
class AudioSource;
class Mixdown;

// Auto: open the default output. Off: never touch the sound system (and say nothing).
// The environment variable FORGELINE_AUDIO=off chooses Off as well.
enum class AudioOutput { Auto, Off };

class AudioService final : public Service {
 public:
  explicit AudioService(Engine& engine);
  ~AudioService() override;

  // Applies to services created afterwards.
  static void SetOutput(AudioOutput output);

  bool hasDevice() const { return device_ != nullptr; }
  // The output's name, or empty when silent.
  std::string deviceName() const;

  void Register(AudioSource& source);
  void CountPlay() { ++plays_; }
  // Clips the device started with a gain above 0 (muted sources start silently), by clip name:
  // what a listener heard begin, for tests and the debug overlay.
  int audibleStarts(const std::string& clip) const;

  void EndOfFrame() override;
  void SceneUnloading() override;
  void ReportStats(std::vector<std::pair<std::string, double>>& out) const override;

  // Blocks up to `maxSeconds` of wall time until the device has finished every voice (the end
  // of a run that wants its last sound heard; the tests that read the device's output). True
  // when all are done. Never call from frame code.
  bool WaitForSilence(double maxSeconds);

  // From the end of this frame on, renders what the sources play into a WAV file in engine
  // time, whether or not a device is open (docs/audio.md, "The mix"). Empty on success, else
  // why the file cannot be written.
  std::string StartMixdown(const std::string& path);
  // Completes the file; empty on success. The mix's peak so far, 1 = full scale.
  std::string FinishMixdown();
  float mixdownPeak() const;

 private:
  struct Voice {
    Ref<AudioSource> source;
    uint32_t id = 0;
    uint64_t playedSerial = 0;
    bool sounding = false;  // started on the device and not stopped since
    float gain = -1, pitch = -1;
    int loop = -1;
  };
  void Sync(Voice& v, const AudioSource& s);
  void Release(Voice& v);

  std::unique_ptr<AudioDevice> device_;
  std::unique_ptr<Mixdown> mixdown_;
  std::vector<const AudioSource*> mixSources_;  // the mixdown's scratch list, kept for its room
  std::vector<Voice> voices_;
  int plays_ = 0;
  std::unordered_map<std::string, int> audibleStarts_;
};

}  // namespace engine
