// AudioService: end-of-frame hand-over of source states to the device.
#include "engine/audio/audio_service.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixdown.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Shared by the whole process and read only while an AudioService is being constructed.
AudioOutput gOutput = AudioOutput::Auto;

// The environment wins over SetOutput, but only with the exact text "off"; "OFF" or an empty value
// falls through to gOutput.
AudioOutput ChosenOutput() {
  const char* env = std::getenv("FORGELINE_AUDIO");
  if (env && std::strcmp(env, "off") == 0) return AudioOutput::Off;
  return gOutput;
}

}  // namespace

void AudioService::SetOutput(AudioOutput output) {
  gOutput = output;
}

AudioService::AudioService(Engine& engine) : Service(engine) {
  if (ChosenOutput() == AudioOutput::Off) return;
  std::string reason;
  device_ = AudioDevice::Open(reason);
  // Static, so a second service that also fails to open a device adds no second warning.
  static bool told = false;
  if (!device_ && !told) {
    told = true;
    Log::Warning("Audio: " + reason + "; the game runs silent.");
  }
}

AudioService::~AudioService() {
  for (Voice& v : voices_) Release(v);
}

std::string AudioService::deviceName() const {
  return device_ ? device_->name() : std::string();
}

int AudioService::audibleStarts(const std::string& clip) const {
  auto it = audibleStarts_.find(clip);
  return it == audibleStarts_.end() ? 0 : it->second;
}

void AudioService::Register(AudioSource& source) {
  voices_.push_back(Voice{Ref<AudioSource>(&source)});
}

// Clearing the id makes a repeated call harmless. Every path that drops a Voice record comes
// through here first, because erasing the record alone would not hand its id back to the device.
void AudioService::Release(Voice& v) {
  if (device_ && v.id) device_->FreeVoice(v.id);
  v.id = 0;
  v.sounding = false;
}

// Compares the source with what the device was last told and sends only the differences. A new
// play shows as a changed serial, not as isPlaying turning true, so a replay while sounding
// restarts the clip. Two Plays in one frame (serial 3 to 5) give one Start. Needs an open device.
void AudioService::Sync(Voice& v, const AudioSource& s) {
  const bool wanted = s.isPlaying();
  if (wanted && v.playedSerial != s.playSerial()) {
    if (!v.id) v.id = device_->NewVoice();
    // effectiveVolume is never below 0, so -1 always differs and the Set below runs even when
    // nothing changed since the last play.
    v.gain = -1;  // force the settings before the start
  }
  const float gain = s.effectiveVolume(), pitch = s.effectivePitch();
  const int loop = s.loop ? 1 : 0;
  if (v.id && (gain != v.gain || pitch != v.pitch || loop != v.loop)) {
    device_->Set(v.id, gain, pitch, s.loop);
    v.gain = gain;
    v.pitch = pitch;
    v.loop = loop;
  }
  if (wanted && v.playedSerial != s.playSerial()) {
    device_->Start(v.id, s.clip.shared());
    v.sounding = true;
    if (gain > 0) ++audibleStarts_[s.clip->name];
  } else if (!wanted && v.sounding) {
    device_->Stop(v.id);
    v.sounding = false;
  }
  // Recorded even when nothing was started, so a play that was stopped or ran out within its own
  // frame counts as handled.
  v.playedSerial = s.playSerial();
}

void AudioService::EndOfFrame() {
  // Destroyed sources are already gone here (destroys run before this hook).
  for (Voice& v : voices_) {
    const AudioSource* s = v.source.get();
    if (!s) {
      Release(v);
      continue;
    }
    if (device_) Sync(v, *s);
  }
  // Must follow the loop above, which frees the device voices of these entries, and precede the
  // mixdown, which then gets live sources only.
  std::erase_if(voices_, [](const Voice& v) { return !v.source; });
  if (mixdown_) {
    mixSources_.clear();
    for (const Voice& v : voices_) mixSources_.push_back(v.source.get());
    mixdown_->Advance(mixSources_, engine().time().frameTime);
  }
}

std::string AudioService::StartMixdown(const std::string& path) {
  std::string error;
  mixdown_ = std::make_unique<Mixdown>(path, error);
  if (!error.empty()) mixdown_.reset();
  return error;
}

std::string AudioService::FinishMixdown() {
  if (!mixdown_) return {};
  std::string error = mixdown_->Finish();
  mixdown_.reset();
  return error;
}

float AudioService::mixdownPeak() const {
  return mixdown_ ? mixdown_->peak() : 0.0f;
}

void AudioService::SceneUnloading() {
  // Voices go before the clips: ForgetClips needs every voice stopped.
  for (Voice& v : voices_) Release(v);
  voices_.clear();
  if (device_) device_->ForgetClips();
}

void AudioService::ReportStats(std::vector<std::pair<std::string, double>>& out) const {
  out.emplace_back("audio.device", device_ ? 1 : 0);
  out.emplace_back("audio.plays", plays_);
}

bool AudioService::WaitForSilence(double maxSeconds) {
  if (!device_) return true;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  // The voices are checked before the deadline, so a maxSeconds of 0 still gives one true answer
  // about the present state. No Sync runs in here, so source changes do not reach the device while
  // it waits.
  for (;;) {
    bool busy = false;
    for (const Voice& v : voices_) busy |= v.sounding && device_->Playing(v.id);
    if (!busy) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace engine
