#pragma once

// Sample recipes: what content/sounds/*.json say, read and checked. Every
// random choice a recipe asks for ({"random": [low, high]}) is made while
// reading, from the sample's seed and variant, so a recipe holds plain
// numbers only.
//
// A file is {"samples": [...]}. A sample: name, length (s), gain (peak,
// default 0.9), rate (22050), seed, variants (N makes NAME1..NAMEN), room,
// loop with crossfade (s) or fade_in / fade_out (s), tempo (beats a minute),
// instruments {name: ...}, layers [...] and effects [...] on the mix.
// A layer: source noise (color white|pink|brown), tone (wave
// sine|saw|square|triangle, frequency, vibrato, wander, voices, detune,
// fm {ratio, index}), grains (rate, grain {kind noise|click|tone, frequency,
// length, level, q, glide}) or sequence (instrument, notes, repeat); and
// start (s, or a list for copies), length, level, envelope, swell, tremolo,
// effects. Effects: lowpass / highpass / bandpass / notch / peak (frequency,
// q, poles, gain), drive (amount), echo (delay, feedback, damping, mix),
// reverb (size, damping, predelay, mix), comb (delay, feedback, mix),
// resonate (frequencies, levels, decay, mix). Any number may be
// {"random": [low, high]}; frequencies, rates and FM indexes may sweep:
// {"from", "to", "time", "curve"} or {"points": [[t, v], ...]}. "about"
// is a note for the reader, allowed in every object.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Dsp.h"

namespace pelra::soundgen {

// A value over time, in seconds from the start of its layer or note: one
// point is a constant; between points it runs straight, or evenly in ratio
// (exponential) for pitches and cut-offs. A sweep given without a time spans
// whatever it is used on: its times are parts of that length until Over().
struct Curve {
    std::vector<std::pair<double, double>> points;
    bool exponential = false;
    bool relative = false;

    double At(double time) const;
    bool Constant() const { return points.size() <= 1; }
    Curve Over(double length) const;
};

// Either attack, hold, decay (to sustain, -60 dB of the way in decay
// seconds) and release (at the end), or points [time, level] joined by
// straight lines.
struct Envelope {
    double attack = 0.002;
    double hold = 0.0;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.002;
    std::vector<std::pair<double, double>> points;

    // length: where the release ends (the layer's end).
    double At(double time, double length) const;
};

struct Modulation {
    double rate = 0.0;
    double depth = 0.0;
    bool Active() const { return rate > 0.0 && depth > 0.0; }
};

enum class EffectKind { Lowpass, Highpass, Bandpass, Notch, Peak, Drive, Echo, Reverb, Comb, Resonate };

struct Effect {
    EffectKind kind = EffectKind::Lowpass;
    // filters
    Curve frequency;
    double q = 0.707;
    int poles = 2;
    double gainDb = 0.0;
    // drive
    double amount = 1.0;
    // echo, reverb, comb, resonate: 0 dry only, 1 wet only
    double mix = 0.5;
    double delay = 0.0;
    double feedback = 0.0;
    double damping = 0.0;
    double size = 0.5;
    double predelay = 0.0;
    // resonate
    std::vector<double> frequencies;
    std::vector<double> levels;
    double decay = 0.2;
};

struct Instrument {
    Wave wave = Wave::Sine;
    int voices = 1;
    double detune = 0.0;  // cents between the outermost unison voices
    double fmRatio = 0.0;  // 0: no FM
    double fmIndex = 0.0;  // follows the note's envelope: bright when loud
    Modulation vibrato;  // depth in semitones
    Envelope envelope;
    std::vector<Effect> filters;  // per note, times from the note's start
    double level = 1.0;
    double gate = 1.0;  // part of the written length the note is held
    double noise = 0.0;  // breath: white noise mixed in, following the envelope
};

struct Note {
    double beat = 0.0;
    double beats = 1.0;
    std::vector<double> frequencies;  // several for a chord; none for a rest
    double velocity = 1.0;
};

enum class SourceKind { Noise, Tone, Grains, Sequence };
enum class GrainKind { Noise, Click, Tone };

struct Layer {
    SourceKind source = SourceKind::Noise;
    std::vector<double> starts{0.0};
    double length = -1.0;  // below zero: to the end of the sample
    double level = 1.0;
    Envelope envelope;
    Modulation swell;  // slow random loudness, depth 0 to 1
    Modulation tremolo;  // regular loudness, depth 0 to 1
    std::vector<Effect> effects;

    NoiseColor color = NoiseColor::White;

    Wave wave = Wave::Sine;
    Curve frequency;
    Modulation vibrato;  // depth in semitones
    Modulation wander;  // slow random pitch drift, depth in semitones
    int voices = 1;
    double detune = 0.0;
    double fmRatio = 0.0;
    Curve fmIndex;

    GrainKind grain = GrainKind::Noise;
    Curve rate;  // grains a second
    std::pair<double, double> grainFrequency{500.0, 4000.0};
    std::pair<double, double> grainLength{0.005, 0.02};
    std::pair<double, double> grainLevel{0.2, 1.0};
    double grainQ = 2.0;
    double glide = 1.0;  // end pitch over start pitch of tone grains

    Instrument instrument;
    std::vector<Note> notes;
    double secondsPerBeat = 0.5;
};

struct SampleRecipe {
    std::string name;
    std::string source;  // the recipe file, for messages
    double length = 1.0;
    int rate = 22050;
    double gain = 0.9;  // the peak, 1 being full scale
    std::uint64_t seed = 1;
    bool room = false;
    bool loop = false;
    double crossfade = 0.5;  // loops: the tail faded into the head
    double fadeIn = 0.001;
    double fadeOut = 0.02;
    std::vector<Layer> layers;
    std::vector<Effect> effects;
};

// The samples of one recipe file, variants spelled out. Throws
// std::runtime_error naming the file, sample and field of any problem.
std::vector<SampleRecipe> ReadRecipes(const nlohmann::json& file, const std::string& where);

// Every *.json below folder, in name order; names must be unique.
std::vector<SampleRecipe> ReadRecipeFolder(const std::filesystem::path& folder);

}  // namespace pelra::soundgen
