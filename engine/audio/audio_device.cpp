// AudioDevice over OpenAL Soft. The library reads its environment once, at its first alc call,
// so the defaults below are set before that call and never override what the user set.
#include "engine/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace engine {
namespace {

// True when ALSA lists at least one sound card ("/proc/asound/cards" lines start with its index).
bool HasAlsaCard() {
  std::ifstream cards("/proc/asound/cards");
  std::string line;
  while (std::getline(cards, line)) {
    size_t i = line.find_first_not_of(' ');
    if (i != std::string::npos && std::isdigit(static_cast<unsigned char>(line[i]))) return true;
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec))
    if (entry.path().filename().string().rfind("pcmC", 0) == 0) return true;
  return false;
}

constexpr float kCentreCompensation = 1.188f;

void PrepareEnvironment() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
  // With no card, ALSA would fail anyway after printing a screenful; PulseAudio (or PipeWire's
  // pulse server) may still reach a sound server. A user's own choice always wins.
  if (!std::getenv("ALSOFT_DRIVERS") && !std::getenv("ALSOFT_CONF") && !HasAlsaCard())
    setenv("ALSOFT_DRIVERS", "pulse", 1);
}

}  // namespace

struct AudioDevice::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::string name;
  // Keeps each uploaded clip alive so that its address is never reused for another clip.
  std::map<const AudioClip*, std::pair<std::shared_ptr<const AudioClip>, ALuint>> buffers;

  ~Impl() {
    if (context) {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }
};

AudioDevice::AudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AudioDevice::~AudioDevice() {
  ForgetClips();
}

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string& reason) {
  PrepareEnvironment();
  auto impl = std::make_unique<Impl>();
  impl->device = alcOpenDevice(nullptr);
  if (!impl->device) {
    reason = "no sound output device could be opened";
    return nullptr;
  }
  impl->context = alcCreateContext(impl->device, nullptr);
  if (!impl->context || !alcMakeContextCurrent(impl->context)) {
    reason = "the sound device refused a playback context";
    return nullptr;
  }
  // OpenAL Soft pans a sound at the listener to each stereo channel at about -4.5 dB, which
  // loses 1.5 dB of the mix's loudness; this gain puts each channel at -3 dB, so the stereo
  // output carries the mono mix's loudness (docs/audio.md, "The mix").
  alListenerf(AL_GAIN, kCentreCompensation);
  const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
  impl->name = name ? name : "unnamed device";
  alGetError();  // start with a clean error state
  return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

const std::string& AudioDevice::name() const {
  return impl_->name;
}

AudioDevice::Voice AudioDevice::NewVoice() {
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;       // out of sources: that source stays silent
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);  // flat: at the listener
  alSource3f(source, AL_POSITION, 0, 0, 0);
  return source;
}

void AudioDevice::FreeVoice(Voice voice) {
  if (voice == 0) return;
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, 0);
  alDeleteSources(1, &voice);
}

void AudioDevice::Start(Voice voice, const std::shared_ptr<const AudioClip>& clip) {
  if (voice == 0 || !clip || clip->samples().empty()) return;
  auto it = impl_->buffers.find(clip.get());
  if (it == impl_->buffers.end()) {
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const auto& pcm = clip->samples();
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), kAudioSampleRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &buffer);
      return;
    }
    it = impl_->buffers.emplace(clip.get(), std::make_pair(clip, buffer)).first;
  }
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, static_cast<ALint>(it->second.second));
  alSourcePlay(voice);
}

void AudioDevice::Stop(Voice voice) {
  if (voice != 0) alSourceStop(voice);
}

void AudioDevice::Set(Voice voice, float gain, float pitch, bool loop) {
  if (voice == 0) return;
  alSourcef(voice, AL_GAIN, gain);
  alSourcef(voice, AL_PITCH, pitch);
  alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool AudioDevice::Playing(Voice voice) const {
  if (voice == 0) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void AudioDevice::ForgetClips() {
  for (auto& [clip, entry] : impl_->buffers) alDeleteBuffers(1, &entry.second);
  impl_->buffers.clear();
  alGetError();
}

}  // namespace engine
