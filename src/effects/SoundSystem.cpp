/*
 * Loads the game's sound samples into a fixed table and plays them by name through a platform
 * sound device. Init opens the output, then reads the global sound list. Each room's sound
 * entities are later loaded into the slots after lastGlobalSound and dropped again by
 * DeleteRoomSounds, so global indices never move. Names stay in the table when there is no output
 * or a file cannot be decoded; such entries keep sample 0, which Play treats as silent. Placed
 * sounds refresh the listener from the room camera before they start, and Frame does the same each
 * time it is called.
 */
#include "effects/SoundSystem.h"

#include <algorithm>
#include <utility>

#include "engine/DataFiles.h"
#include "effects/SampleDecoder.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "world/MathService.h"
#include "world/Room.h"
#include "world/SoundEntity.h"

namespace pelra {

namespace {

constexpr float fullVolume = 255.0f;

}  // namespace

// With sound off, initialized stays false, so Active turns every later call into a no-op.
void SoundSystem::Init() {
    if (!soundOn) return;
    initialized = true;
    engine->LogLine("Initializing Sound System...");
    if (OpenOutput()) {
        // masterVolume uses a 0 to 255 scale: the default of 200 gives a gain of about 0.78.
        device->SetMasterGain(static_cast<float>(masterVolume) / fullVolume);
        engine->LogLine(" 3D Channels:" + Engine::FormatInt(device->ChannelCount()));
    }
    // The list is read even without output, so names resolve and Play stays quiet instead of
    // reporting missing sounds.
    LoadSoundList();
    engine->LogLine("Sound System Initialization complete!");
    engine->LogLine(" ");
}

bool SoundSystem::OpenOutput() {
    // A device given before Init is kept; otherwise an OpenAL device is created.
    if (!device) device = platform::CreateOpenAlDevice();
    std::string description;
    output = device->Open(mixRate, softwareChannels, description);
    if (output) {
        engine->LogLine(" Driver:     " + description);
    } else {
        // No sound card is no reason to stop the game.
        engine->LogLine(" No sound output (" + description + "): the game runs silent.");
    }
    return output;
}

void SoundSystem::LoadSoundList() {
    engine->LogLine("Loading sounds...");
    // Resetting lastSound makes the list fill the table from slot 0.
    lastSound = -1;
    const std::string path = engine->folders.sound + soundListFile;
    if (engine->FileExists(path, true)) {
        FileHandle list(path, "r");
        const FileIO& io = *engine->fileIO;
        io.ReadSections(list.get(), {{soundListKeyword, [&](std::FILE* in) {
                                          for (const std::string& name : io.ReadList(in)) {
                                              // Each name goes to the slot after lastSound; a
                                              // missing file does not raise lastSound, so the next
                                              // name reuses that slot.
                                              LoadSound(static_cast<std::int16_t>(lastSound + 1), name);
                                          }
                                      }}});
    }
    engine->LogLine(Engine::FormatInt(lastSound) + " Sounds loaded!");
    // Room sounds are placed after this mark.
    lastGlobalSound = lastSound;
}

void SoundSystem::LoadSound(std::int16_t index, const std::string& name) {
    if (index < 0 || index >= tableSize) {
        engine->ReportError(module, "Too many sounds (" + Engine::FormatInt(tableSize) + " at most), '" + name +
                                        "' not loaded!");
        return;
    }
    engine->LogLine(" Sound loaded: '" + name + "'");
    Entry& entry = sounds[static_cast<std::size_t>(index)];
    // Frees any sample a reused slot still holds before the slot takes the new name.
    FreeSample(entry);
    entry.name = name;
    std::string path = engine->folders.sound + name + extension::wav;
    // A .wav file is preferred; failing that, the .mp3 path is tried.
    if (!engine->FileExists(path, false)) path = engine->folders.sound + name + extension::mp3;
    if (!engine->FileExists(path, false)) {
        engine->ReportError(module, "Sound file '" + engine->folders.sound + name + "' not found!");
        return;
    }
    // lastSound is raised once the file exists, even if decoding fails later, so Find still
    // reaches the name.
    lastSound = std::max(lastSound, index);
    if (!output) return;
    DecodedSample decoded;
    if (const std::string problem = DecodeSample(path, decoded); !problem.empty()) {
        // The name stays known, so playing it is silent rather than an error.
        engine->LogLine(" Sound file '" + path + "' cannot be read (" + problem + "); it stays silent.");
        return;
    }
    entry.sample = device->CreateSample(decoded.frames.data(), decoded.frames.size(), decoded.rate);
}

void SoundSystem::LoadRoomSounds() {
    // With sound off no sample is looked for, so a room needs none.
    if (!Active()) return;
    engine->LogLine("Loading room sounds...");
    // Room sounds fill the slots after the global ones in entity order; the index is
    // pre-incremented, so the first lands at lastGlobalSound + 1.
    std::int16_t index = lastGlobalSound;
    Room& room = *engine->room;
    for (int slot = 0; slot <= room.lastEntity; ++slot) {
        const Entity& entity = room.Slot(slot);
        if (!entity.IsAlive() || entity.typus != TYPUS_SOUND) continue;
        // An entity with the sound typus that is not a SoundEntity is skipped by the checked cast.
        if (const auto* sound = dynamic_cast<const SoundEntity*>(&entity)) {
            LoadSound(++index, sound->soundName);
        }
    }
    engine->LogLine(Engine::FormatInt(lastSound - lastGlobalSound) + " Sounds loaded!");
}

void SoundSystem::DeleteRoomSounds() {
    if (!Active()) return;
    // Stopping every channel first means no freed sample is still playing.
    StopAll();
    for (int index = lastGlobalSound + 1; index <= lastSound; ++index) {
        Entry& entry = sounds[static_cast<std::size_t>(index)];
        FreeSample(entry);
        engine->LogLine(" Sound deleted: '" + entry.name + "'");
    }
    lastSound = lastGlobalSound;
}

void SoundSystem::FreeSample(Entry& entry) {
    if (entry.sample != 0 && device) device->FreeSample(entry.sample);
    entry.sample = 0;
}

int SoundSystem::Find(const std::string& name) const {
    for (int index = 0; index <= lastSound; ++index) {
        if (sounds[static_cast<std::size_t>(index)].name == name) return index;
    }
    return -1;
}

// Channels are taken lowest first; -1 means all are busy.
int SoundSystem::FreeChannel() {
    for (int channel = 0; channel < device->ChannelCount(); ++channel) {
        if (!device->IsPlaying(channel)) return channel;
    }
    return -1;
}

void SoundSystem::Play(const std::string& name, bool placed, Vec3 position, std::int16_t volume, float pitch) {
    if (!Active()) return;
    const int index = Find(name);
    if (index < 0) {
        engine->ReportError(module, "Sound '" + name + "' not found!");
        return;
    }
    // The name is recorded before the output check, so TakeStarted reports sounds even when the
    // game is silent.
    if (started.size() >= startedKept) started.erase(started.begin());
    started.push_back(name);
    const platform::SampleId sample = sounds[static_cast<std::size_t>(index)].sample;
    if (!output || sample == 0) return;
    // With every channel busy the new sound is dropped, as a full mixer would.
    const int channel = FreeChannel();
    if (channel < 0) return;
    platform::ChannelSettings settings;
    // Volume uses the same 0 to 255 scale as masterVolume and is clamped: 128 gives about 0.5, and
    // 300 gives 1.
    settings.gain = std::clamp(static_cast<float>(volume), 0.0f, fullVolume) / fullVolume;
    settings.pitch = pitch;
    settings.placed = placed;
    if (placed) {
        // Refreshing the listener first places the new sound relative to the current camera.
        UpdateListener();
        settings.position[0] = position.x;
        settings.position[1] = position.y;
        settings.position[2] = position.z;
    }
    device->Play(channel, sample, settings);
}

void SoundSystem::PlayFlat(const std::string& name, std::int16_t volume) { Play(name, false, {}, volume, 1.0f); }

void SoundSystem::PlayAt(const std::string& name, Vec3 position, std::int16_t volume) {
    Play(name, true, position, volume, 1.0f);
}

void SoundSystem::PlayAtPitched(const std::string& name, Vec3 position, std::int16_t volume, float pitch) {
    Play(name, true, position, volume, pitch);
}

void SoundSystem::StopAll() {
    if (output) device->StopAll();
}

void SoundSystem::UpdateListener() {
    // Without a room there is no camera, so the listener stays where it was.
    if (!output || engine->room == nullptr) return;
    const ViewCamera& camera = engine->room->camera;
    // The inverse of the view transform: the camera's own axes in the world.
    const Vec3 angles = camera.rotation;
    const Vec3 forward = MathService::Forward(angles);
    // Rotating the world's up axis by the camera angles gives the camera's own up.
    const Vec3 up = MathService::Rotate({0.0f, 1.0f, 0.0f}, angles);
    const float at[3] = {camera.eye.x, camera.eye.y, camera.eye.z};
    const float ahead[3] = {forward.x, forward.y, forward.z};
    const float top[3] = {up.x, up.y, up.z};
    device->SetListener(at, ahead, top);
}

void SoundSystem::Frame() { UpdateListener(); }

// exchange returns the collected names and leaves the list empty, so each name is handed over
// once.
std::vector<std::string> SoundSystem::TakeStarted() { return std::exchange(started, {}); }

void SoundSystem::Shutdown() {
    if (!Active()) return;
    // Clearing initialized first makes Active false, so a second Shutdown returns at once.
    initialized = false;
    engine->LogLine("Cleaning up Sounds...");
    StopAll();
    // Every table entry is freed, not only those up to lastSound; FreeSample skips entries whose
    // sample is 0.
    for (Entry& entry : sounds) FreeSample(entry);
    if (device) device->Close();
    output = false;
    engine->LogLine("Cleaning up Sounds complete!");
}

}  // namespace pelra
