#pragma once

// The synthesizer's building blocks: random numbers, noise, oscillators,
// filters and effects. Everything works on mono float signals and is
// deterministic for a given seed.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelra::soundgen {

using Signal = std::vector<float>;

constexpr double pi = 3.14159265358979323846;

// splitmix64: small, fast and the same on every platform, unlike the
// standard library's distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t Next();
    double Uniform();  // [0, 1)
    double Uniform(double low, double high) { return low + (high - low) * Uniform(); }
    // Spread evenly over octaves rather than hertz: low values as likely as high.
    double LogUniform(double low, double high);
    double Bipolar() { return Uniform() * 2.0 - 1.0; }

private:
    std::uint64_t state;
};

// Mixes seeds so neighbouring numbers give unrelated streams.
std::uint64_t MixSeed(std::uint64_t a, std::uint64_t b);

enum class NoiseColor { White, Pink, Brown };

class NoiseSource {
public:
    NoiseSource(NoiseColor color, std::uint64_t seed) : color(color), random(seed) {}
    float Next();

private:
    NoiseColor color;
    Random random;
    double pink[7] = {};
    double brown = 0.0;
};

enum class Wave { Sine, Saw, Square, Triangle };

// One oscillator; saw and square are band-limited (polyBLEP) so high notes
// do not alias at the game's low sample rate.
class Oscillator {
public:
    Oscillator(Wave wave, double phase) : wave(wave), phase(phase) {}
    // frequency in cycles per sample; phaseOffset (in cycles) carries FM.
    float Next(double frequency, double phaseOffset = 0.0);

private:
    Wave wave;
    double phase;
};

// A smoothly wandering value in [0, 1]: random knots rate times a second,
// joined by cosine curves. Drives swells, gusts and pitch drift.
class SmoothRandom {
public:
    SmoothRandom(double rate, int sampleRate, std::uint64_t seed);
    float Next();

private:
    Random random;
    double step;
    double position = 0.0;
    double from;
    double to;
};

enum class FilterKind { Lowpass, Highpass, Bandpass, Notch, Peak };

// RBJ cookbook biquad, or a one-pole filter for gentle slopes.
class Filter {
public:
    Filter(FilterKind kind, int poles, int sampleRate) : kind(kind), poles(poles), sampleRate(sampleRate) {}
    void Tune(double frequency, double q, double gainDb = 0.0);
    float Process(float x);

private:
    FilterKind kind;
    int poles;
    int sampleRate;
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Freeverb-style room: parallel damped combs into series all-passes.
// size and damping run from 0 to 1.
Signal Reverb(const Signal& in, int sampleRate, double size, double damping, double predelay);

// Repeats with feedback; damping is the low-pass frequency inside the loop
// (0 keeps every repeat as bright as the first).
Signal Echo(const Signal& in, int sampleRate, double delay, double feedback, double damping);

// Feedback comb: a hollow, tube-like resonance at 1 / delay.
Signal Comb(const Signal& in, int sampleRate, double delay, double feedback);

// A bank of two-pole resonators, each ringing for decay seconds (to -60 dB):
// modes of a struck plate, claw or board.
Signal Resonate(const Signal& in, int sampleRate, const std::vector<double>& frequencies,
                const std::vector<double>& levels, double decay);

// Soft saturation; amount 1 is nearly clean, 10 is heavily squashed.
// Works on the signal's shape, whatever its level.
void Drive(Signal& signal, double amount);

float Peak(const Signal& signal);
double Rms(const Signal& signal, std::size_t begin, std::size_t end);

}  // namespace pelra::soundgen
