#include "effects/SoundSystem.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "NoSoundOutput.h"
#include "RoomTestSupport.h"
#include "actors/Enemies.h"
#include "world/SoundEntity.h"

namespace pelra {
namespace {

// OpenAL Soft writes what it mixes into this file instead of playing it. The
// configuration must be in place before the library reads it.
const std::string& OutputFile() {
    static const std::string output = [] {
        const std::string base = "/tmp/pelra-sound-test-" + std::to_string(getpid());
        std::ofstream(base + ".conf") << "[general]\ndrivers=wave\nchannels=stereo\nfrequency=44100\n"
                                         "hrtf=false\n[wave]\nfile=" + base + ".wav\n";
        setenv("ALSOFT_CONF", (base + ".conf").c_str(), 1);
        return base + ".wav";
    }();
    return output;
}
const bool outputConfigured = !OutputFile().empty();

constexpr int sampleRate = 22050;

void WriteTone(const std::filesystem::path& path, float frequency, float seconds) {
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << path;
    std::vector<float> frames(static_cast<std::size_t>(seconds * sampleRate));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i] = 0.8f * std::sin(2.0f * 3.14159265f * frequency * static_cast<float>(i) / sampleRate);
    }
    sf_writef_float(file, frames.data(), static_cast<sf_count_t>(frames.size()));
    sf_close(file);
}

// What the device wrote: each channel's loudness and the left channel's
// pitch, over the frames that are not silent.
struct Heard {
    double left = 0.0;
    double right = 0.0;
    double frequency = 0.0;
    // The loudest sample of either channel, which does not depend on how long
    // the device ran.
    double peak = 0.0;
};

Heard Listen() {
    SF_INFO info{};
    SNDFILE* file = sf_open(OutputFile().c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr);
    Heard heard;
    if (file == nullptr) return heard;
    EXPECT_EQ(info.channels, 2);
    std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    double left = 0.0, right = 0.0;
    long loud = 0, crossings = 0;
    float previous = 0.0f;
    for (sf_count_t i = 0; i < info.frames; ++i) {
        const float l = frames[static_cast<std::size_t>(i * 2)];
        const float r = frames[static_cast<std::size_t>(i * 2 + 1)];
        left += l * l;
        right += r * r;
        const float mono = l + r;
        if (std::fabs(mono) > 1e-3f) ++loud;
        heard.peak = std::max<double>(heard.peak, std::max(std::fabs(l), std::fabs(r)));
        if ((previous < 0.0f) != (mono < 0.0f) && std::fabs(mono - previous) > 1e-4f) ++crossings;
        previous = mono;
    }
    heard.left = std::sqrt(left / static_cast<double>(std::max<sf_count_t>(info.frames, 1)));
    heard.right = std::sqrt(right / static_cast<double>(std::max<sf_count_t>(info.frames, 1)));
    heard.frequency = loud > 0 ? crossings / 2.0 / (static_cast<double>(loud) / info.samplerate) : 0.0;
    return heard;
}

// A game folder with a sound list of test tones, and the sound system with
// its output in the file above.
class SoundSystemTest : public test::RoomFixture {
protected:
    SoundSystemTest() {
        WriteList({"test/low", "test/high"});
        WriteTone(folder.path / "sound/test/low.wav", 440.0f, 0.3f);
        WriteTone(folder.path / "sound/test/high.wav", 1320.0f, 0.3f);
        sound.engine = &engine;
        // The view camera at head height looking along -z.
        TheRoom().camera.eye = {0.0f, 2.0f, 0.0f};
        TheRoom().camera.rotation = {};
    }
    ~SoundSystemTest() override { sound.Shutdown(); }

    void WriteList(const std::vector<std::string>& names) {
        std::string list = "Sounds\n[SOUND_FILENAME]\n";
        for (const std::string& name : names) list += name + "\n";
        std::filesystem::create_directories(folder.path / "sound");
        folder.Write("sound/loadsound.ini", list + "\n");
    }
    // Lets the device mix what was started, then closes it so the file is whole.
    Heard PlayedOut() {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        sound.Shutdown();
        return Listen();
    }

    SoundSystem& sound = *engine.soundSystem;
};

struct PlaceCase {
    const char* name;
    Vec3 eye;
    float cameraYaw;
    Vec3 at;
    bool rightLouder;
};

class SoundPlaceTest : public SoundSystemTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(SoundPlaceTest, ASoundBesideTheCameraIsLouderOnItsSide) {
    TheRoom().camera.eye = GetParam().eye;
    TheRoom().camera.rotation = {0.0f, GetParam().cameraYaw, 0.0f};
    sound.Init();
    ASSERT_TRUE(sound.Heard()) << Log();
    sound.PlayAt("test/low", GetParam().at, 255);
    const Heard heard = PlayedOut();
    if (GetParam().rightLouder) {
        EXPECT_GT(heard.right, 1.5 * heard.left);
    } else {
        EXPECT_GT(heard.left, 1.5 * heard.right);
    }
}

INSTANTIATE_TEST_SUITE_P(Places, SoundPlaceTest,
                         testing::Values(PlaceCase{"Right", {0.0f, 2.0f, 0.0f}, 0.0f, {5.0f, 2.0f, 0.0f}, true},
                                         PlaceCase{"Left", {0.0f, 2.0f, 0.0f}, 0.0f, {-5.0f, 2.0f, 0.0f}, false},
                                         // Turned to look along -x, the camera has -z on its right.
                                         PlaceCase{"RightOfATurnedCamera", {0.0f, 2.0f, 0.0f}, 90.0f, {0.0f, 2.0f, -5.0f}, true},
                                         // The listener stands where the camera stands, not at the origin.
                                         PlaceCase{"LeftOfAMovedCamera", {10.0f, 2.0f, 0.0f}, 0.0f, {5.0f, 2.0f, 0.0f}, false}),
                         [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

// Placed sounds keep full strength within four units of the camera and fade
// with the inverse of the distance beyond; a flat sound is the control at the
// strength of a sound beside the camera.
TEST_F(SoundSystemTest, LoudnessFallsWithTheDistanceBeyondFourUnits) {
    auto peakAt = [&](float distance, bool placed) {
        sound.Init();
        sound.Play("test/low", placed, {0.0f, 2.0f, -distance}, 255, 1.0f);
        return PlayedOut().peak;
    };
    const double flat = peakAt(0.0f, false);
    ASSERT_GT(flat, 0.1);
    const double near = peakAt(1.0f, true);
    EXPECT_NEAR(near, flat, 0.1 * flat);  // the ear beside the camera hears a sound ahead as a flat one
    for (const float distance : {3.0f, 8.0f, 40.0f}) {
        const double expected = near * std::min(1.0, 4.0 / distance);
        EXPECT_NEAR(peakAt(distance, true), expected, 0.1 * expected) << distance << " units away";
    }
}

struct VolumeCase {
    const char* name;
    std::int16_t volume;
    bool heard;
};

class SoundVolumeTest : public SoundSystemTest, public testing::WithParamInterface<VolumeCase> {};

// Volume 0 is silent where the same sound at full volume is heard.
TEST_P(SoundVolumeTest, ZeroIsSilentWhereFullIsHeard) {
    sound.Init();
    ASSERT_TRUE(sound.Heard()) << Log();
    sound.PlayFlat("test/low", GetParam().volume);
    const Heard heard = PlayedOut();
    if (GetParam().heard) {
        EXPECT_GT(heard.left + heard.right, 1e-2);
    } else {
        EXPECT_LT(heard.left + heard.right, 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, SoundVolumeTest,
                         testing::Values(VolumeCase{"Zero", 0, false}, VolumeCase{"Full", 255, true}),
                         [](const testing::TestParamInfo<VolumeCase>& info) { return info.param.name; });

TEST_F(SoundSystemTest, PitchTwoDoublesTheFrequency) {
    sound.Init();
    sound.Play("test/low", false, {}, 255, 2.0f);
    const Heard heard = PlayedOut();
    EXPECT_NEAR(heard.frequency, 880.0, 40.0);
}

// The pitch of one play does not carry over to the next on the same channel:
// 0.15 s at 880 Hz, then 0.3 s at 440 Hz average 587 Hz.
TEST_F(SoundSystemTest, APitchAppliesToItsOwnPlayOnly) {
    sound.Init();
    sound.Play("test/low", false, {}, 255, 2.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    sound.Play("test/low", false, {}, 255, 1.0f);
    EXPECT_NEAR(PlayedOut().frequency, 587.0, 40.0);
}

TEST_F(SoundSystemTest, RoomSoundsFollowTheGlobalOnesAndGoWithTheRoom) {
    WriteTone(folder.path / "sound/room/drip.wav", 660.0f, 0.1f);
    sound.Init();
    EXPECT_EQ(sound.lastGlobalSound, 1);
    EXPECT_NE(Log().find("1 Sounds loaded!"), std::string::npos);
    for (int i = 0; i < 2; ++i) {
        auto* drip = static_cast<SoundEntity*>(TheRoom().SpawnEntity(2004, {}, {}, 1.0f));
        drip->soundName = "room/drip";
    }
    sound.LoadRoomSounds();
    EXPECT_EQ(sound.lastSound, 3);
    EXPECT_EQ(sound.sounds[2].name, "room/drip");
    EXPECT_EQ(sound.sounds[3].name, "room/drip");
    EXPECT_NE(Log().find("2 Sounds loaded!"), std::string::npos);
    sound.DeleteRoomSounds();
    EXPECT_EQ(sound.lastSound, 1);
    EXPECT_NE(Log().find(" Sound deleted: 'room/drip'"), std::string::npos);
    sound.LoadRoomSounds();
    EXPECT_EQ(sound.lastSound, 3);  // the next room starts behind the global ones again
    EXPECT_EQ(engine.state, 0);
}

TEST_F(SoundSystemTest, SoundOffStartsNothingAndReportsNothing) {
    sound.soundOn = false;
    sound.Init();
    EXPECT_EQ(sound.device, nullptr);
    EXPECT_EQ(Log().find("Sound"), std::string::npos);
    sound.PlayFlat("no/such/sound", 100);
    EXPECT_TRUE(sound.TakeStarted().empty());
    auto* ambience = static_cast<SoundEntity*>(TheRoom().SpawnEntity(2004, {}, {}, 1.0f));
    ambience->soundName = "no/such/file";
    sound.LoadRoomSounds();
    sound.DeleteRoomSounds();
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SoundSystemTest, MissingSamplesAndUnknownNamesAreReported) {
    WriteList({"test/low", "test/gone"});
    sound.Init();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], "QB Engine Error|QB_SOUND: Sound file './sound/test/gone' not found!");
    sound.PlayFlat("test/other", 100);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1], "QB Engine Error|QB_SOUND: Sound 'test/other' not found!");
}

TEST_F(SoundSystemTest, AnUnreadableSampleStaysSilentAndTheGameGoesOn) {
    folder.Write("sound/test/high.wav", "RIFF but not a wave");
    sound.Init();
    EXPECT_NE(Log().find(" Sound file './sound/test/high.wav' cannot be read ("), std::string::npos);
    sound.PlayFlat("test/high", 255);
    EXPECT_EQ(engine.state, 0);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_LT(PlayedOut().left, 1e-4);
}

TEST_F(SoundSystemTest, WithoutAnOutputTheGameRunsSilent) {
    sound.device = std::make_unique<test::NoSoundOutput>();
    sound.Init();
    EXPECT_FALSE(sound.Heard());
    EXPECT_NE(Log().find(" No sound output (no audio device): the game runs silent."), std::string::npos);
    sound.PlayAt("test/low", {}, 100);
    EXPECT_EQ(sound.TakeStarted(), std::vector<std::string>{"test/low"});
    EXPECT_EQ(engine.state, 0);
}

// An output that notes where the listener was put.
class ListenerRecorder : public test::NoSoundOutput {
public:
    bool Open(int, int, std::string&) override { return true; }
    void SetListener(const float* at, const float* forward, const float* top) override {
        position = {at[0], at[1], at[2]};
        ahead = {forward[0], forward[1], forward[2]};
        up = {top[0], top[1], top[2]};
        ++calls;
    }
    Vec3 position, ahead, up;
    int calls = 0;
};

struct ListenerCase {
    const char* name;
    Vec3 eye;
    Vec3 rotation;
    Vec3 ahead;
    Vec3 up;
};

class ListenerTest : public SoundSystemTest, public testing::WithParamInterface<ListenerCase> {};

// Every engine frame puts the listener at the view camera, looking where it
// looks, so sounds already playing follow the view.
TEST_P(ListenerTest, EachFrameTheListenerTakesTheCameraPlace) {
    auto output = std::make_unique<ListenerRecorder>();
    ListenerRecorder& recorder = *output;
    sound.device = std::move(output);
    sound.Init();
    TheRoom().camera.eye = GetParam().eye;
    TheRoom().camera.rotation = GetParam().rotation;
    const int before = recorder.calls;
    Frame();
    EXPECT_EQ(recorder.calls, before + 1);
    const auto expectNear = [](Vec3 actual, Vec3 expected, const char* what) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
    };
    expectNear(recorder.position, GetParam().eye, "position");
    expectNear(recorder.ahead, GetParam().ahead, "forward");
    expectNear(recorder.up, GetParam().up, "up");
}

INSTANTIATE_TEST_SUITE_P(Cameras, ListenerTest,
                         testing::Values(ListenerCase{"Ahead", {0, 2, 0}, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                         ListenerCase{"MovedAndTurned", {3, 4, 5}, {0, 90, 0}, {-1, 0, 0}, {0, 1, 0}},
                                         ListenerCase{"LookingDown", {0, 6, 2}, {-30, 0, 0}, {0, -0.5f, -0.866025f},
                                                      {0, 0.866025f, -0.5f}}),
                         [](const testing::TestParamInfo<ListenerCase>& info) { return std::string(info.param.name); });

// Footstep samples of two materials at different pitches: what is heard
// tells which material the step was on.
class FootstepSoundTest : public SoundSystemTest {
protected:
    FootstepSoundTest() {
        std::vector<std::string> names;
        for (const char* material : {"default", "gravel", "metal"}) {
            for (int n = 1; n <= 4; ++n) {
                const std::string name = FieldCell::FootstepSound(material, n);
                names.push_back(name);
                const float frequency = std::string(material) == "gravel" ? 500.0f : 1500.0f;
                WriteTone(folder.path / "sound" / (name + ".wav"), frequency, 0.2f);
            }
        }
        WriteList(names);
        sound.Init();
        TheGame().SetGameState(STATE_PLAY);
    }
};

TEST_F(FootstepSoundTest, TheStepIsHeardInTheMaterialUnderfoot) {
    for (FieldCell& cell : TheRoom().fields) cell.material = 2;  // metal
    const FieldCell* underfoot = TheRoom().CellAt(1.5f, 1.5f);
    ASSERT_NE(underfoot, nullptr);
    for (FieldCell& cell : TheRoom().fields) {
        if (&cell == underfoot) cell.material = 6;  // gravel
    }
    auto* walker = static_cast<Unit*>(TheRoom().SpawnEntity(3000, {1.5f, 0.0f, 1.5f}, {}, 1.0f));
    walker->Footstep();
    const std::vector<std::string> started = sound.TakeStarted();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].rfind("effect/footsteps/gravel/gravel", 0), 0u) << started[0];
    EXPECT_NEAR(PlayedOut().frequency, 500.0, 30.0);
}

struct ChaseCase {
    const char* name;
    std::int16_t typus;
    int chaseUnits;
    int footsteps;
};

class ChaseFootstepTest : public FootstepSoundTest, public testing::WithParamInterface<ChaseCase> {};

// One chase period of each kind, far from the hero: the clawshrimp scuttles
// five steps, the mutant lumbers two.
TEST_P(ChaseFootstepTest, StepsPerChasePeriod) {
    for (FieldCell& cell : TheRoom().fields) cell.fieldTypus = 1;
    auto* hero = static_cast<Unit*>(TheRoom().SpawnEntity(Room::heroTypus, {0, 0, 20}, {}, 1.0f));
    hero->modelName = "";
    TheRoom().hero = TheRoom().RefTo(hero);
    auto& enemy = static_cast<Enemy&>(*TheRoom().SpawnEntity(GetParam().typus, {0, 0, -20}, {}, 1.0f));
    enemy.modelName = "";
    enemy.Init();
    enemy.target = TheRoom().RefTo(hero);
    enemy.SetState(Enemy::STATE_CHASE, 0.0f);
    sound.TakeStarted();
    int steps = 0;
    for (int unit = 0; unit < GetParam().chaseUnits; ++unit) {
        Frame();
        for (const std::string& started : sound.TakeStarted()) steps += started.rfind("effect/footsteps/", 0) == 0;
    }
    EXPECT_EQ(steps, GetParam().footsteps);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChaseFootstepTest,
                         testing::Values(ChaseCase{"Clawshrimp", 3102, 10, 5}, ChaseCase{"Mutant", 3101, 20, 2}),
                         [](const testing::TestParamInfo<ChaseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pelra
