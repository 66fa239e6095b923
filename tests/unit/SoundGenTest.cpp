/*
 * Tests the sound generator from recipe reading through synthesis to written files, then checks
 * the game's own recipes in the content folder. ReadRecipes turns parsed JSON into SampleRecipe
 * values or throws a message naming file, sample and field. Render turns a recipe into a Signal,
 * and ToPcm16 makes 16-bit samples that compare exactly. Energy, PitchOf and LargestStep measure
 * rendered signals. Content reads the content recipes once and shares them with every content
 * test, and ContentSample finds one of them by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Dsp.h"
#include "Recipe.h"
#include "Render.h"
#include "SoundFiles.h"
#include "TestSupport.h"

namespace pelra::soundgen {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::TempFolder;

// PELRA_CONTENT_DIR must be defined by the build for this line to compile.
const fs::path contentRoot = fs::path(PELRA_CONTENT_DIR) / "sounds";

// A minimal valid file holding one half-second noise sample named test/sound; tests edit a copy to
// make one change at a time.
json BaseFile() {
    return json::parse(R"({"samples": [{"name": "test/sound", "length": 0.5, "layers": [{"source": "noise"}]}]})");
}

// Expects exactly one recipe, so it suits files without variants.
SampleRecipe RecipeOf(const json& file) {
    const std::vector<SampleRecipe> recipes = ReadRecipes(file, "test.json");
    EXPECT_EQ(recipes.size(), 1u);
    return recipes.front();
}

// A file that is not refused yields '(no error)', so the caller's substring checks fail instead of
// the test stopping.
std::string ErrorOf(const json& file) {
    try {
        ReadRecipes(file, "test.json");
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

// Energy of a signal between two times, in seconds.
double Energy(const Signal& s, int rate, double from, double to) {
    double sum = 0.0;
    const auto begin = static_cast<std::size_t>(std::max(0.0, from * rate));
    const auto end = std::min(s.size(), static_cast<std::size_t>(to * rate));
    for (std::size_t i = begin; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
    return sum;
}

double Seconds(const Signal& s, int rate) { return static_cast<double>(s.size()) / rate; }

// A unit-amplitude sine starting at phase 0, whose RMS is sqrt(0.5), the divisor the filter test
// uses.
Signal Sine(double hertz, double seconds, int rate) {
    Signal s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(std::sin(2.0 * pi * hertz * static_cast<double>(i) / rate));
    return s;
}

// The strongest period between the two frequencies, by autocorrelation.
double PitchOf(const Signal& s, std::size_t begin, std::size_t end, int rate, double lowest, double highest) {
    double best = -1.0;
    int bestLag = 0;
    for (int lag = static_cast<int>(rate / highest); lag <= static_cast<int>(rate / lowest); ++lag) {
        double sum = 0.0;
        for (std::size_t i = begin; i + static_cast<std::size_t>(lag) < end; ++i) sum += s[i] * s[i + static_cast<std::size_t>(lag)];
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    return static_cast<double>(rate) / bestLag;
}

// The largest step between neighbouring samples inside a signal.
float LargestStep(const Signal& s) {
    float step = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

// Function-local static: the content folder is read on the first call and the same vector is
// reused by every later one.
const std::vector<SampleRecipe>& Content() {
    static const std::vector<SampleRecipe> recipes = ReadRecipeFolder(contentRoot);
    return recipes;
}

// Throws when the name is missing, which fails the calling test.
const SampleRecipe& ContentSample(const std::string& name) {
    for (const SampleRecipe& recipe : Content()) {
        if (recipe.name == name) return recipe;
    }
    throw std::runtime_error("no recipe for " + name);
}

// ---------------------------------------------------------------- recipes

struct RecipeErrorCase {
    const char* what;
    // Introduces a single mistake into the one sample of a fresh BaseFile copy.
    std::function<void(json& sample)> change;
    // Text that must appear somewhere in the thrown message.
    const char* message;
};

TEST(SoundGenRecipe, MistakesAreRefusedNamingFileSampleAndField) {
    const std::vector<RecipeErrorCase> cases = {
        {"misspelt sample field", [](json& s) { s["loops"] = true; }, "test.json: test/sound: unknown field 'loops'"},
        {"misspelt effect field",
         [](json& s) { s["layers"][0]["effects"] = json::parse(R"([{"type": "lowpass", "frequency": 300, "qq": 1}])"); },
         "test.json: test/sound.layers[0].effects[0]: unknown field 'qq'"},
        {"misspelt required field",
         [](json& s) {
             // Swaps the required field for a near spelling to check that the message suggests it.
             s.erase("length");
             s["lenght"] = 1;
         },
         "test/sound: needs \"length\" (is 'lenght' a misspelling of it?)"},
        {"gain above full scale", [](json& s) { s["gain"] = 1.5; }, "\"gain\" is 1.5; it must lie between 0.01 and 1"},
        {"unknown source", [](json& s) { s["layers"][0]["source"] = "buzz"; },
         "\"source\" is \"buzz\"; it must be one of noise, tone, grains, sequence"},
        {"tone above half the sample rate",
         [](json& s) { s["layers"][0] = json::parse(R"({"source": "tone", "frequency": 20000})"); },
         "layers[0]: \"frequency\" is 20000; it must lie between 1 and 11025"},
        {"sweep with a text", [](json& s) { s["layers"][0] = json::parse(R"({"source": "tone", "frequency": {"from": "low", "to": 2}})"); },
         "layers[0].frequency: \"from\" must be a number or {\"random\": [low, high]}"},
        {"reversed random range", [](json& s) { s["gain"] = json::parse(R"({"random": [0.9, 0.5]})"); },
         "\"gain\" has a random range whose low end is above its high end"},
        {"bad note name",
         [](json& s) {
             // Defines flute so the sequence passes the instrument check and reaches the note
             // parsing.
             s["instruments"] = json::parse(R"({"flute": {}})");
             s["layers"][0] = json::parse(R"({"source": "sequence", "instrument": "flute", "notes": ["C4:1 H4:1"]})");
         },
         "has 'H4:1': 'H4' is not a note name"},
        {"note without a length",
         [](json& s) {
             s["instruments"] = json::parse(R"({"flute": {}})");
             s["layers"][0] = json::parse(R"({"source": "sequence", "instrument": "flute", "notes": ["C4"]})");
         },
         "has 'C4': no length in beats"},
        {"undefined instrument",
         [](json& s) { s["layers"][0] = json::parse(R"({"source": "sequence", "instrument": "piano", "notes": ["C4:1"]})"); },
         "\"instrument\" names 'piano', which the sample's \"instruments\" do not define"},
        {"name with capitals", [](json& s) { s["name"] = "Test/Sound"; }, "name 'Test/Sound' must be lower-case"},
        {"crossfade longer than half the loop",
         [](json& s) {
             // At length 0.5, a crossfade of 0.4 exceeds the allowed 0.25.
             s["loop"] = true;
             s["crossfade"] = 0.4;
         },
         "\"crossfade\" must be at most half the length"},
        {"odd number of filter poles",
         [](json& s) { s["layers"][0]["effects"] = json::parse(R"([{"type": "lowpass", "frequency": 300, "poles": 3}])"); },
         "\"poles\" must be 1 or an even number"},
        {"resonator levels not matching",
         [](json& s) {
             s["layers"][0]["effects"] = json::parse(R"([{"type": "resonate", "frequencies": [100, 200], "levels": [1], "decay": 0.1}])");
         },
         "\"levels\" must give one level for each of the frequencies"},
        {"envelope points out of order",
         [](json& s) { s["layers"][0]["envelope"] = json::parse(R"({"points": [[0, 0], [0.2, 1], [0.1, 0]]})"); },
         "layers[0].envelope: \"points\" must be in time order"},
        {"no layers", [](json& s) { s["layers"] = json::array(); }, "\"layers\" must hold at least one layer"},
        {"fade in a loop",
         [](json& s) {
             // A looped sample that carries fade_out is refused as having an unknown field.
             s["loop"] = true;
             s["crossfade"] = 0.2;
             s["fade_out"] = 0.1;
         },
         "unknown field 'fade_out'"},
    };
    for (const RecipeErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        json file = BaseFile();
        // Each case edits its own fresh file, so mistakes never stack.
        c.change(file["samples"][0]);
        const std::string error = ErrorOf(file);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // rfind at position 0 is a starts-with test: every message must lead with the file name.
        EXPECT_EQ(error.rfind("test.json", 0), 0u) << error;
    }
}

// Three variants become test/sound1 to test/sound3, each drawing its own gain from 0.3 to 0.9. All
// three draws differ, and reading the same JSON again repeats them.
TEST(SoundGenRecipe, VariantsAreNumberedAndDrawTheirOwnRandomValues) {
    json file = BaseFile();
    file["samples"][0]["variants"] = 3;
    file["samples"][0]["gain"] = json::parse(R"({"random": [0.3, 0.9]})");
    const std::vector<SampleRecipe> recipes = ReadRecipes(file, "test.json");
    ASSERT_EQ(recipes.size(), 3u);
    std::set<double> gains;
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        EXPECT_EQ(recipes[i].name, "test/sound" + std::to_string(i + 1));
        EXPECT_GE(recipes[i].gain, 0.3);
        EXPECT_LE(recipes[i].gain, 0.9);
        gains.insert(recipes[i].gain);
    }
    EXPECT_EQ(gains.size(), 3u);
    // Read again, the same choices.
    EXPECT_EQ(ReadRecipes(file, "test.json")[1].gain, recipes[1].gain);
}

// At tempo 120 a beat lasts 0.5 s. The bar | adds no note, so one pass is A4, the rest r, then the
// C4+E4 chord at beat 1 + 0.5 = 1.5 with velocity 0.5. Repeat 2 makes six notes, and the second
// pass starts at beat 1 + 0.5 + 1.5 = 3.
TEST(SoundGenRecipe, NotesChordsRestsAndRepeatsLandOnTheirBeats) {
    json file = BaseFile();
    file["samples"][0]["instruments"] = json::parse(R"({"organ": {"wave": "square"}})");
    file["samples"][0]["tempo"] = 120;
    file["samples"][0]["layers"][0] =
        json::parse(R"({"source": "sequence", "instrument": "organ", "repeat": 2, "notes": ["A4:1 | r:0.5 C4+E4:1.5@0.5"]})");
    const Layer layer = RecipeOf(file).layers.front();
    ASSERT_EQ(layer.notes.size(), 6u);
    EXPECT_DOUBLE_EQ(layer.secondsPerBeat, 0.5);
    EXPECT_DOUBLE_EQ(layer.notes[0].frequencies.at(0), 440.0);
    EXPECT_TRUE(layer.notes[1].frequencies.empty());
    EXPECT_DOUBLE_EQ(layer.notes[2].beat, 1.5);
    ASSERT_EQ(layer.notes[2].frequencies.size(), 2u);
    EXPECT_NEAR(layer.notes[2].frequencies[0], 261.63, 0.01);
    EXPECT_NEAR(layer.notes[2].frequencies[1], 329.63, 0.01);
    EXPECT_DOUBLE_EQ(layer.notes[2].velocity, 0.5);
    EXPECT_DOUBLE_EQ(layer.notes[3].beat, 3.0);  // the second time round
}

TEST(SoundGenRecipe, CurvesSweepEvenlyInRatioOrStraight) {
    // With the ratio flag set, halfway between 100 and 400 is the geometric 200, against the
    // straight curve's 250; times outside the points clamp to the end values.
    Curve exponential{{{0.0, 100.0}, {1.0, 400.0}}, true, false};
    EXPECT_NEAR(exponential.At(0.5), 200.0, 1e-9);
    EXPECT_DOUBLE_EQ(exponential.At(-1.0), 100.0);
    EXPECT_DOUBLE_EQ(exponential.At(5.0), 400.0);
    Curve straight{{{0.0, 100.0}, {1.0, 400.0}}, false, false};
    EXPECT_NEAR(straight.At(0.5), 250.0, 1e-9);
    // Without a time of its own a sweep spans whatever it is used over.
    Curve relative{{{0.0, 0.0}, {1.0, 1.0}}, false, true};
    // Over(4) stretches the 0-to-1 span across 4 seconds, so time 2 is halfway and reads 0.5.
    EXPECT_NEAR(relative.Over(4.0).At(2.0), 0.5, 1e-9);
}

// Two files that both define test/sound: reading the folder must throw and name the clash.
TEST(SoundGenRecipe, DuplicateNamesAcrossFilesAreRefused) {
    TempFolder folder;
    folder.Write("a.json", BaseFile().dump());
    folder.Write("b.json", BaseFile().dump());
    try {
        ReadRecipeFolder(folder.path);
        FAIL() << "a sample made twice was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("sample 'test/sound' is also made by"), std::string::npos) << error.what();
    }
}

// ---------------------------------------------------------------- synthesis

TEST(SoundGenDsp, FiltersPassAndStopWhereTheySay) {
    struct Case {
        FilterKind kind;
        double tone;
        double lowestGain;
        double highestGain;
    };
    const int rate = 22050;
    const std::vector<Case> cases = {
        {FilterKind::Lowpass, 100, 0.95, 1.05},  {FilterKind::Lowpass, 8000, 0.0, 0.03},
        {FilterKind::Highpass, 8000, 0.95, 1.05}, {FilterKind::Highpass, 100, 0.0, 0.03},
        {FilterKind::Bandpass, 1000, 0.95, 1.05}, {FilterKind::Bandpass, 100, 0.0, 0.2},
        {FilterKind::Notch, 1000, 0.0, 0.05},    {FilterKind::Notch, 8000, 0.95, 1.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " at " + std::to_string(c.tone));
        // Two-pole filter tuned to 1000 Hz with Q 2; only the second half-second is measured, so
        // start-up ringing is left out.
        Filter filter(c.kind, 2, rate);
        filter.Tune(1000.0, 2.0);
        Signal s = Sine(c.tone, 1.0, rate);
        for (float& x : s) x = filter.Process(x);
        // Dividing by sqrt(0.5), a unit sine's RMS, gives the filter's gain at that tone: near 1
        // passes, near 0 stops.
        const double gain = Rms(s, rate / 2, s.size()) / std::sqrt(0.5);
        EXPECT_GE(gain, c.lowestGain);
        EXPECT_LE(gain, c.highestGain);
    }
}

TEST(SoundGenDsp, NoiseColoursTiltTowardsTheBass) {
    const int rate = 22050;
    // Feeds two seconds of seeded noise through a 200 Hz lowpass and a 4000 Hz highpass side by
    // side and returns low RMS over high RMS; a larger ratio means more bass.
    auto lowOverHigh = [&](NoiseColor color) {
        NoiseSource noise(color, 5);
        Signal low(rate * 2), high(rate * 2);
        Filter lowpass(FilterKind::Lowpass, 2, rate), highpass(FilterKind::Highpass, 2, rate);
        lowpass.Tune(200.0, 0.707);
        highpass.Tune(4000.0, 0.707);
        for (std::size_t i = 0; i < low.size(); ++i) {
            const float x = noise.Next();
            low[i] = lowpass.Process(x);
            high[i] = highpass.Process(x);
        }
        return Rms(low, 0, low.size()) / Rms(high, 0, high.size());
    };
    const double white = lowOverHigh(NoiseColor::White);
    const double pink = lowOverHigh(NoiseColor::Pink);
    const double brown = lowOverHigh(NoiseColor::Brown);
    // Pink must at least double white's ratio, and brown must at least triple pink's.
    EXPECT_LT(white, 0.5);
    EXPECT_GT(pink, 2.0 * white);
    EXPECT_GT(brown, 3.0 * pink);
}

// The grain layer adds more random draws. Two renders of one recipe must match to the last 16-bit
// sample, while seed 2 must change the output.
TEST(SoundGenRender, SameSeedSameSoundAnotherSeedAnother) {
    json file = BaseFile();
    file["samples"][0]["layers"].push_back(json::parse(R"({"source": "grains", "rate": 100, "grain": {"kind": "tone"}})"));
    const SampleRecipe recipe = RecipeOf(file);
    EXPECT_EQ(ToPcm16(Render(recipe)), ToPcm16(Render(recipe)));
    file["samples"][0]["seed"] = 2;
    EXPECT_NE(ToPcm16(Render(RecipeOf(file))), ToPcm16(Render(recipe)));
}

TEST(SoundGenRender, LengthPeakAndEndsFollowTheRecipe) {
    struct Case {
        const char* what;
        const char* sample;
    };
    const std::vector<Case> cases = {
        {"one-shot noise", R"({"name": "a/b", "length": 0.37, "gain": 0.5, "layers": [{"source": "noise"}]})"},
        {"driven tone, other rate",
         R"({"name": "a/b", "length": 1.25, "rate": 44100, "gain": 1.0,
             "layers": [{"source": "tone", "wave": "square", "frequency": 80, "level": 9,
                         "effects": [{"type": "drive", "amount": 20}]}]})"},
        {"loop", R"({"name": "a/b", "length": 2.0, "loop": true, "gain": 0.8, "layers": [{"source": "noise", "color": "brown"}]})"},
        {"reverb ringing past the end",
         R"({"name": "a/b", "length": 0.4, "gain": 0.9, "layers": [{"source": "noise", "length": 0.3}],
             "effects": [{"type": "reverb", "size": 1, "mix": 1}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json file;
        file["samples"] = json::array({json::parse(c.sample)});
        const SampleRecipe recipe = RecipeOf(file);
        const Signal sound = Render(recipe);
        // The length is seconds times rate, rounded to whole samples: 1.25 s at 44100 Hz gives
        // 55125.
        EXPECT_EQ(sound.size(), static_cast<std::size_t>(std::lround(recipe.length * recipe.rate)));
        // The peak must equal the recipe's gain whatever the layer levels or drive.
        EXPECT_NEAR(Peak(sound), recipe.gain, 1e-5);
        const std::vector<std::int16_t> pcm = ToPcm16(sound);
        const int loudest = *std::max_element(pcm.begin(), pcm.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); });
        EXPECT_LE(std::abs(loudest), 32767);
        // In 16 bits, the loudest sample must come within one step of gain times 32767 and never
        // exceed 32767.
        EXPECT_GE(std::abs(loudest), static_cast<int>(recipe.gain * 32767) - 1);
        // Loops skip the end check, since their two ends must meet each other instead.
        if (!recipe.loop) {
            // Faded: no click at either end.
            EXPECT_EQ(pcm.front(), 0);
            EXPECT_LE(std::abs(pcm.back()), 10);
        }
    }
}

TEST(SoundGenRender, LoopsJoinWithoutAClickOrADip) {
    struct Case {
        const char* what;
        const char* layer;
    };
    const std::vector<Case> cases = {
        {"dark noise", R"({"source": "noise", "color": "brown", "effects": [{"type": "lowpass", "frequency": 300}]})"},
        {"steady tone in whole cycles", R"({"source": "tone", "wave": "triangle", "frequency": 50})"},
        {"rolling swells", R"({"source": "noise", "color": "pink", "swell": {"rate": 3, "depth": 0.8}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A 2 s loop with a 0.5 s crossfade; the seam check below measures the first half-second.
        json sample = json::parse(R"({"name": "a/b", "length": 2.0, "loop": true, "crossfade": 0.5})");
        sample["layers"] = json::array({json::parse(c.layer)});
        json file;
        file["samples"] = json::array({sample});
        const SampleRecipe recipe = RecipeOf(file);
        const Signal sound = Render(recipe);
        // Played round: the end runs into the start as smoothly as anywhere inside.
        EXPECT_LE(std::abs(sound.front() - sound.back()), LargestStep(sound) * 1.01f);
        // The crossfade neither swells nor sags against the rest.
        const double whole = Rms(sound, 0, sound.size());
        const double seam = Rms(sound, 0, static_cast<std::size_t>(0.5 * recipe.rate));
        // The seam's RMS must stay between 0.6 and 1.5 times the whole sound's.
        EXPECT_GT(seam, 0.6 * whole);
        EXPECT_LT(seam, 1.5 * whole);
    }
}

TEST(SoundGenRender, ToneLoopKeepsItsLevelThroughTheCrossfade) {
    // A tone in whole cycles is the same at head and tail: an equal-power
    // crossfade would bulge it by 3 dB, an equal-gain one keeps it flat.
    json file;
    file["samples"] = json::array({json::parse(
        R"({"name": "a/b", "length": 2.0, "loop": true, "crossfade": 1.0, "layers": [{"source": "tone", "frequency": 100}]})")});
    const SampleRecipe recipe = RecipeOf(file);
    const Signal sound = Render(recipe);
    // The test takes the first second as the fade: 0.4 to 0.6 s sits mid-fade and 1.4 to 1.6 s
    // lies clear of it.
    const double middleOfFade = Rms(sound, static_cast<std::size_t>(0.4 * recipe.rate), static_cast<std::size_t>(0.6 * recipe.rate));
    const double afterFade = Rms(sound, static_cast<std::size_t>(1.4 * recipe.rate), static_cast<std::size_t>(1.6 * recipe.rate));
    EXPECT_NEAR(middleOfFade / afterFade, 1.0, 0.02);
}

TEST(SoundGenFiles, WavFilesAreSixteenBitMonoAndTheListNamesOnlyGlobalSamples) {
    TempFolder folder;
    fs::create_directories(folder.path / "recipes" / "more");
    folder.Write("recipes/a.json", R"({"samples": [
        {"name": "effect/click", "length": 0.1, "gain": 0.5, "layers": [{"source": "noise"}]},
        {"name": "world/room/hum", "room": true, "loop": true, "length": 1, "layers": [{"source": "tone", "frequency": 100}]}]})");
    folder.Write("recipes/more/b.json", R"({"samples": [
        {"name": "menu/beep", "variants": 2, "length": 0.2, "layers": [{"source": "tone", "frequency": 880}]}]})");
    // Recipes in subfolders are found too. The two files give four outputs, because menu/beep has
    // two variants.
    const std::vector<Generated> made = GenerateAll(folder.path / "recipes", folder.path / "sound");
    ASSERT_EQ(made.size(), 4u);
    for (const Generated& sample : made) {
        SCOPED_TRACE(sample.name);
        // Each output is read from sound/<name>.wav, nested by the slashes in the name.
        const WavInfo wav = ReadWav(folder.path / "sound" / (sample.name + ".wav"));
        EXPECT_TRUE(wav.pcm16);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, 22050);
        // The sample count must match the reported seconds at 22050 Hz, the rate this test expects
        // by default.
        EXPECT_EQ(wav.samples.size(), static_cast<std::size_t>(std::lround(sample.seconds * 22050)));
    }
    // The room sample world/room/hum is written as a file but left out of the list, and the
    // variants appear as menu/beep1 and menu/beep2.
    EXPECT_EQ(folder.Read("sound/loadsound.ini"),
              "Sound samples loaded at start, written by pelra-soundgen from content/sounds.\n"
              "[SOUND_FILENAME]\n"
              "effect/click\n"
              "menu/beep1\n"
              "menu/beep2\n"
              "\n");
}

// ---------------------------------------------------------------- the game's samples

TEST(SoundGenContent, EverySampleTheGamePlaysHasARecipe) {
    std::map<std::string, bool> expected;  // name, loaded with a room
    auto numbered = [&](const std::string& base, int count) {
        // Expands a base name into base1 to base<count>, each loaded without a room.
        for (int n = 1; n <= count; ++n) expected[base + std::to_string(n)] = false;
    };
    for (const char* material : {"default", "metal", "linoleum", "grass", "gravel", "water", "wood", "stone", "vent", "sand"}) {
        numbered(std::string("effect/footsteps/") + material + "/" + material, 4);
    }
    for (const char* name : {"menu/logo/fanfare", "menu/main_theme", "object/weapon/handgun/fire", "object/weapon/handgun/reload",
                             "object/weapon/handgun/empty"}) {
        expected[name] = false;
    }
    numbered("object/weapon/machete/slash", 3);
    numbered("unit/enemy/clawshrimp/attack/attack", 4);
    numbered("unit/enemy/clawshrimp/death/death", 4);
    numbered("unit/enemy/clawshrimp/idle/idle", 2);
    numbered("unit/enemy/mutant/attack/attack", 4);
    numbered("unit/enemy/mutant/death/death", 4);
    numbered("unit/enemy/mutant/idle/idle", 4);
    numbered("world/weather/storm/farthunder", 6);
    numbered("world/weather/storm/lighting", 3);
    numbered("effect/explosion/explosion", 5);
    // These ambient sounds are the only ones loaded with a room.
    for (const char* name : {"world/weather/rain/rain", "world/animals/owl", "world/ambience/fire", "world/ambience/hum",
                             "world/water/fountain", "world/water/drip", "world/ambience/wind"}) {
        expected[name] = true;
    }
    std::map<std::string, bool> made;
    for (const SampleRecipe& recipe : Content()) made[recipe.name] = recipe.room;
    // The map comparison fails on a missing recipe, an extra recipe, or a room flag that differs.
    EXPECT_EQ(made, expected);
}

TEST(SoundGenContent, LengthsSuitWhatEachSampleIs) {
    struct Case {
        const char* prefix;
        double shortest;
        double longest;
        bool loop;
    };
    const std::vector<Case> cases = {
        {"effect/footsteps/", 0.1, 0.35, false},      {"menu/logo/fanfare", 2.0, 4.0, false},
        {"menu/main_theme", 60.0, 90.0, false},       {"world/weather/storm/farthunder", 3.0, 6.0, false},
        {"world/weather/rain/", 2.0, 20.0, true},     {"world/ambience/", 2.0, 20.0, true},
        {"world/water/fountain", 2.0, 20.0, true},    {"world/water/drip", 0.5, 3.0, false},
    };
    // Total seconds across all content recipes, each variant counted on its own.
    double seconds = 0.0;
    for (const SampleRecipe& recipe : Content()) seconds += recipe.length;
    // About 44 kB a second of 16-bit sound at 22050 Hz: the game folder stays small.
    EXPECT_LT(seconds * 22050 * 2, 15e6);
    for (const Case& c : cases) {
        for (const SampleRecipe& recipe : Content()) {
            // A name passes this check only if it starts with the prefix; each match must fit its
            // length range and loop flag.
            if (recipe.name.rfind(c.prefix, 0) != 0) continue;
            SCOPED_TRACE(recipe.name);
            EXPECT_GE(recipe.length, c.shortest);
            EXPECT_LE(recipe.length, c.longest);
            EXPECT_EQ(recipe.loop, c.loop);
        }
    }
}

TEST(SoundGenContent, FootstepsStrikeEarlyAndDifferFromEachOther) {
    for (const SampleRecipe& recipe : Content()) {
        if (recipe.name.rfind("effect/footsteps/", 0) != 0) continue;
        SCOPED_TRACE(recipe.name);
        const Signal step = Render(recipe);
        const double total = Energy(step, recipe.rate, 0.0, Seconds(step, recipe.rate));
        // Mostly within the first tenth of a second, even a splash or a crunch.
        EXPECT_GT(Energy(step, recipe.rate, 0.0, 0.1) / total, 0.5);
        // Each variant other than 1 is compared with variant 1 of the same base: replacing the
        // last character turns default3 into default1.
        if (recipe.name.back() != '1') {
            const SampleRecipe& first = ContentSample(recipe.name.substr(0, recipe.name.size() - 1) + "1");
            EXPECT_NE(ToPcm16(Render(first)), ToPcm16(step));
        }
    }
}

TEST(SoundGenContent, GunshotIsASharpBangWithAShortTail) {
    const SampleRecipe& recipe = ContentSample("object/weapon/handgun/fire");
    const Signal shot = Render(recipe);
    std::size_t loudest = 0;
    for (std::size_t i = 0; i < shot.size(); ++i) {
        // Keeps the first index of the largest magnitude; the bang must peak within 10 ms.
        if (std::abs(shot[i]) > std::abs(shot[loudest])) loudest = i;
    }
    EXPECT_LT(static_cast<double>(loudest) / recipe.rate, 0.01);
    // The head is the first 50 ms and the tail runs from 300 to 400 ms.
    const double head = Rms(shot, 0, static_cast<std::size_t>(0.05 * recipe.rate));
    const double tail = Rms(shot, static_cast<std::size_t>(0.3 * recipe.rate), static_cast<std::size_t>(0.4 * recipe.rate));
    EXPECT_GT(tail, 0.005 * head);  // a tail there is
    EXPECT_LT(tail, 0.2 * head);  // and it dies away
}

TEST(SoundGenContent, DistantThunderIsDeep) {
    for (int n = 1; n <= 6; ++n) {
        const SampleRecipe& recipe = ContentSample("world/weather/storm/farthunder" + std::to_string(n));
        SCOPED_TRACE(recipe.name);
        Signal high = Render(recipe);
        const double whole = Rms(high, 0, high.size());
        Filter highpass(FilterKind::Highpass, 2, recipe.rate);
        // A 1000 Hz two-pole highpass leaves only what lies above the deep band, and that residue
        // must stay under a tenth of the full RMS.
        highpass.Tune(1000.0, 0.707);
        for (float& s : high) s = highpass.Process(s);
        EXPECT_LT(Rms(high, 0, high.size()), 0.1 * whole);
    }
}

TEST(SoundGenContent, LoopsRunSteadilyAndJoinSmoothly) {
    for (const SampleRecipe& recipe : Content()) {
        if (!recipe.loop) continue;
        SCOPED_TRACE(recipe.name);
        const Signal sound = Render(recipe);
        // Stricter than the crossfade test above: no 1% allowance.
        EXPECT_LE(std::abs(sound.front() - sound.back()), LargestStep(sound));
        // Loudness in quarter seconds, the last running round into the first.
        const double whole = Rms(sound, 0, sound.size());
        const auto window = static_cast<std::size_t>(0.25 * recipe.rate);
        // Joins the last eighth-second to the first, the way the loop plays round, into one
        // quarter-second window.
        Signal wrapped(sound.end() - static_cast<std::ptrdiff_t>(window / 2), sound.end());
        wrapped.insert(wrapped.end(), sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(window / 2));
        const double seam = Rms(wrapped, 0, wrapped.size());
        EXPECT_GT(seam, 0.5 * whole);
        EXPECT_LT(seam, 2.0 * whole);
        // Rain must also stay even throughout: each whole quarter-second window sits within 0.75
        // to 1.33 times the overall RMS, and a final partial window is skipped.
        if (recipe.name == "world/weather/rain/rain") {
            for (std::size_t at = 0; at + window <= sound.size(); at += window) {
                const double part = Rms(sound, at, at + window);
                EXPECT_GT(part, 0.75 * whole);
                EXPECT_LT(part, 1.33 * whole);
            }
        }
    }
}

TEST(SoundGenContent, OwlHootsAtItsRecipePitch) {
    const SampleRecipe& recipe = ContentSample("world/animals/owl");
    const Signal owl = Render(recipe);
    const Layer& firstHoot = recipe.layers.front();
    // The expected pitch is the first layer's frequency curve, stretched over that layer's length
    // and read at 0.2 s.
    const double wanted = firstHoot.frequency.Over(firstHoot.length).At(0.2);
    // Measured from 0.15 to 0.25 s, around the same instant, searching 150 to 1000 Hz;
    // whole-sample lags limit the precision, hence the 3% tolerance.
    const double heard = PitchOf(owl, static_cast<std::size_t>(0.15 * recipe.rate), static_cast<std::size_t>(0.25 * recipe.rate),
                                 recipe.rate, 150.0, 1000.0);
    EXPECT_NEAR(heard, wanted, wanted * 0.03);
}

}  // namespace
}  // namespace pelra::soundgen
