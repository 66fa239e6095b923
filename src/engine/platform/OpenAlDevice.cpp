#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <vector>

#include "engine/platform/SoundDevice.h"

namespace pelra::platform {

namespace {

// Sounds are full strength within this distance of the listener and fade
// with the inverse of the distance beyond it.
constexpr float referenceDistance = 4.0f;
constexpr float maxDistance = 60.0f;
// The pitch range every OpenAL implementation accepts.
constexpr float minimumPitch = 0.01f;
constexpr float maximumPitch = 8.0f;

// Owns the OpenAL device, its context and its sources, and closes them once:
// a copy would close them twice, and as the context is made current a moved
// one has nothing left to gain, so it is neither copied nor moved.
class OpenAlDevice : public SoundDevice {
public:
    OpenAlDevice() = default;
    ~OpenAlDevice() override { Close(); }
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    bool Open(int mixRate, int channels, std::string& description) override {
        device = alcOpenDevice(nullptr);
        if (device == nullptr) {
            description = "no audio device";
            return false;
        }
        const ALCint attributes[] = {ALC_FREQUENCY, mixRate, ALC_MONO_SOURCES, channels, 0};
        context = alcCreateContext(device, attributes);
        if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
            description = "the audio device refused a context";
            Close();
            return false;
        }
        // As many channels as the device grants, up to the number asked for.
        for (int i = 0; i < channels; ++i) {
            ALuint source = 0;
            alGetError();
            alGenSources(1, &source);
            if (alGetError() != AL_NO_ERROR) break;
            alSourcef(source, AL_REFERENCE_DISTANCE, referenceDistance);
            alSourcef(source, AL_MAX_DISTANCE, maxDistance);
            sources.push_back(source);
        }
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
        description = name != nullptr ? name : "OpenAL";
        return true;
    }

    int ChannelCount() const override { return static_cast<int>(sources.size()); }

    SampleId CreateSample(const std::int16_t* frames, std::size_t count, int rate) override {
        if (context == nullptr) return 0;
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(buffer, AL_FORMAT_MONO16, frames, static_cast<ALsizei>(count * sizeof(std::int16_t)), rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        return buffer;
    }

    void FreeSample(SampleId sample) override {
        if (context == nullptr || sample == 0) return;
        // A buffer still attached to a source cannot be deleted.
        for (const ALuint source : sources) {
            ALint attached = 0;
            alGetSourcei(source, AL_BUFFER, &attached);
            if (static_cast<SampleId>(attached) != sample) continue;
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
        }
        const ALuint buffer = sample;
        alDeleteBuffers(1, &buffer);
    }

    bool IsPlaying(int channel) override {
        if (!ValidChannel(channel)) return true;
        ALint state = AL_STOPPED;
        alGetSourcei(sources[static_cast<std::size_t>(channel)], AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    void Play(int channel, SampleId sample, const ChannelSettings& settings) override {
        if (!ValidChannel(channel)) return;
        const ALuint source = sources[static_cast<std::size_t>(channel)];
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(sample));
        alSourcef(source, AL_GAIN, std::clamp(settings.gain, 0.0f, 1.0f));
        alSourcef(source, AL_PITCH, std::clamp(settings.pitch, minimumPitch, maximumPitch));
        if (settings.placed) {
            alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcefv(source, AL_POSITION, settings.position);
        } else {
            // Flat sounds sit on the listener and keep full strength.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        }
        alSourcePlay(source);
    }

    void SetListener(const float position[3], const float forward[3], const float up[3]) override {
        if (context == nullptr) return;
        const ALfloat orientation[6] = {forward[0], forward[1], forward[2], up[0], up[1], up[2]};
        alListenerfv(AL_POSITION, position);
        alListenerfv(AL_ORIENTATION, orientation);
    }

    void SetMasterGain(float gain) override {
        if (context != nullptr) alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    }

    void StopAll() override {
        for (const ALuint source : sources) alSourceStop(source);
    }

    void Close() override {
        if (context != nullptr) {
            StopAll();
            if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
            sources.clear();
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
            context = nullptr;
        }
        if (device != nullptr) {
            alcCloseDevice(device);
            device = nullptr;
        }
    }

private:
    bool ValidChannel(int channel) const { return channel >= 0 && channel < static_cast<int>(sources.size()); }

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<ALuint> sources;
};

}  // namespace

std::unique_ptr<SoundDevice> CreateOpenAlDevice() { return std::make_unique<OpenAlDevice>(); }

}  // namespace pelra::platform
