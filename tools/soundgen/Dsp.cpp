/*
 * Implements the synthesizer pieces declared in Dsp.h. A splitmix-style generator feeds the noise,
 * the random wanderer and, through MixSeed, other seeds. Oscillator, NoiseSource, SmoothRandom and
 * Filter keep state that each call advances, so each must be called once per output sample, in
 * order. Filter's Tune sets the coefficients and Process applies them. Reverb, Echo, Comb and
 * Resonate each return a new signal of the input's length, so any tail past its end is cut. Drive
 * reshapes a signal in place, and Peak supplies the level matching that both Drive and Resonate
 * use.
 */
#include "Dsp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pelra::soundgen {

// Each call advances state by a fixed constant and scrambles the result with two
// xor-shift-multiply rounds, so equal seeds give equal streams on every platform.
std::uint64_t Random::Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, which a double holds exactly, and scales them so the result lies in [0,
// 1) and never reaches 1.
double Random::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

// Draws the exponent uniformly: with low 100 and high 1600, a uniform 0.5 gives 100 * 16^0.5 =
// 400. Non-positive bounds have no ratio to take a power of, so they fall back to a linear draw.
double Random::LogUniform(double low, double high) {
    if (low <= 0.0 || high <= 0.0) return Uniform(low, high);
    return low * std::pow(high / low, Uniform());
}

// Seeds a throwaway generator from both values, each mixed through its own constant, and returns
// its first output.
std::uint64_t MixSeed(std::uint64_t a, std::uint64_t b) {
    Random random(a * 0x2545F4914F6CDD1Dull ^ (b + 0x632BE59BD9B4E019ull));
    return random.Next();
}

// Draws one bipolar white value per call, in [-1, 1), and shapes it by the colour; pink and brown
// keep their filter state in members between calls.
float NoiseSource::Next() {
    const double white = random.Bipolar();
    switch (color) {
        case NoiseColor::White:
            return static_cast<float>(white);
        case NoiseColor::Pink: {
            // Paul Kellet's filter: -3 dB per octave within half a dB.
            pink[0] = 0.99886 * pink[0] + white * 0.0555179;
            pink[1] = 0.99332 * pink[1] + white * 0.0750759;
            pink[2] = 0.96900 * pink[2] + white * 0.1538520;
            pink[3] = 0.86650 * pink[3] + white * 0.3104856;
            pink[4] = 0.55000 * pink[4] + white * 0.5329522;
            pink[5] = -0.7616 * pink[5] - white * 0.0168980;
            // pink[6] is added before it is updated, so it carries the previous sample's white
            // value into this output.
            const double out = pink[0] + pink[1] + pink[2] + pink[3] + pink[4] + pink[5] + pink[6] + white * 0.5362;
            pink[6] = white * 0.115926;
            return static_cast<float>(out * 0.2);
        }
        case NoiseColor::Brown:
            // Leaky so it cannot wander off; -6 dB per octave above a few hertz.
            brown = (brown + 0.02 * white) / 1.02;
            return static_cast<float>(brown * 3.5);
    }
    return 0.0f;
}

namespace {

// The polynomial band-limited step: corrects a naive edge at phase t.
double Blep(double t, double dt) {
    // Returns the residual between a naive jump and a smoothed one. Just after the edge (t < dt)
    // it runs from -1 at t = 0 up to 0 at t = dt, and just before it (t > 1 - dt) from 0 up to 1
    // at t = 1. dt is the phase step per sample, so only about one sample on each side of an edge
    // is altered.
    if (dt <= 0.0) return 0.0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Maps any phase, negative ones included, into [0, 1): -0.25 becomes 0.75.
double Wrap(double phase) { return phase - std::floor(phase); }

}  // namespace

// Reads the wave at the phase plus the FM offset, then advances phase by frequency alone, so the
// offset bends this output without moving the running phase. dt is capped at 0.5 so the two BLEP
// windows around the wrap cannot overlap.
float Oscillator::Next(double frequency, double phaseOffset) {
    const double p = Wrap(phase + phaseOffset);
    const double dt = std::min(std::abs(frequency), 0.5);
    double out = 0.0;
    switch (wave) {
        case Wave::Sine:
            out = std::sin(2.0 * pi * p);
            break;
        case Wave::Saw:
            // The naive saw drops from +1 to -1 at the wrap; subtracting the residual spreads that
            // drop over the samples next to it.
            out = 2.0 * p - 1.0 - Blep(p, dt);
            break;
        case Wave::Square:
            // The square rises at p = 0 and falls at p = 0.5, so it adds the residual at p and
            // subtracts it at the phase half a cycle on.
            out = (p < 0.5 ? 1.0 : -1.0) + Blep(p, dt) - Blep(Wrap(p + 0.5), dt);
            break;
        case Wave::Triangle:
            // Continuous, so no correction is needed: p = 0 gives +1, p = 0.5 gives -1.
            out = 4.0 * std::abs(p - 0.5) - 1.0;
            break;
    }
    phase = Wrap(phase + frequency);
    return static_cast<float>(out);
}

// step is the part of a knot interval covered per sample: rate 2 at 22050 Hz gives about
// 0.0000907.
SmoothRandom::SmoothRandom(double rate, int sampleRate, std::uint64_t seed)
    : random(seed), step(rate / sampleRate), from(random.Uniform()), to(random.Uniform()) {}

float SmoothRandom::Next() {
    // Cosine ease between knots: t is 0 at position 0, 0.5 at 0.5 and 1 at 1, with zero slope at
    // each knot, so the joins have no corner.
    const double t = (1.0 - std::cos(pi * position)) * 0.5;
    const double value = from + (to - from) * t;
    position += step;
    // A loop rather than an if, so a step of a whole interval or more skips knots instead of
    // leaving position above 1.
    while (position >= 1.0) {
        position -= 1.0;
        from = to;
        to = random.Uniform();
    }
    return static_cast<float>(value);
}

// Clamping keeps the formulas away from 0 Hz and Nyquist, and keeps q away from zero, where alpha
// = sin(w0) / (2q) would blow up.
void Filter::Tune(double frequency, double q, double gainDb) {
    const double nyquist = 0.5 * sampleRate;
    frequency = std::clamp(frequency, 5.0, nyquist * 0.98);
    q = std::max(q, 0.05);
    if (poles == 1 && (kind == FilterKind::Lowpass || kind == FilterKind::Highpass)) {
        // One-pole case: Process subtracts a1, so y = b0 x + b1 x1 + a y1. At 22050 Hz and 1000
        // Hz, a = exp(-0.285) ≈ 0.752, and the lowpass takes 0.248 of the input. Bandpass, notch
        // and peak fall through to the biquad even with one pole.
        const double a = std::exp(-2.0 * pi * frequency / sampleRate);
        if (kind == FilterKind::Lowpass) {
            b0 = 1.0 - a;
            b1 = 0.0;
        } else {
            // The highpass puts a zero at DC (b1 = -b0); the (1 + a) / 2 scale gives exactly unity
            // gain at Nyquist.
            b0 = (1.0 + a) * 0.5;
            b1 = -b0;
        }
        b2 = 0.0;
        a1 = -a;
        a2 = 0.0;
        return;
    }
    // All coefficients are divided by a0 at the end, so Process can assume a leading denominator
    // of 1.
    const double w0 = 2.0 * pi * frequency / sampleRate;
    const double cosW = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    double a0 = 1.0 + alpha;
    double n0 = 1.0, n1 = 0.0, n2 = 0.0, d1 = -2.0 * cosW, d2 = 1.0 - alpha;
    switch (kind) {
        case FilterKind::Lowpass:
            n0 = (1.0 - cosW) * 0.5;
            n1 = 1.0 - cosW;
            n2 = n0;
            break;
        case FilterKind::Highpass:
            n0 = (1.0 + cosW) * 0.5;
            n1 = -(1.0 + cosW);
            n2 = n0;
            break;
        case FilterKind::Bandpass:
            n0 = alpha;
            n1 = 0.0;
            n2 = -alpha;
            break;
        case FilterKind::Notch:
            n0 = 1.0;
            n1 = -2.0 * cosW;
            n2 = 1.0;
            break;
        case FilterKind::Peak: {
            // A = 10^(gain/40) scales alpha in both numerator and denominator, boosting for
            // positive gain and cutting for negative; 12 dB gives A ≈ 2.0.
            const double a = std::pow(10.0, gainDb / 40.0);
            n0 = 1.0 + alpha * a;
            n1 = -2.0 * cosW;
            n2 = 1.0 - alpha * a;
            a0 = 1.0 + alpha / a;
            d2 = 1.0 - alpha / a;
            break;
        }
    }
    b0 = n0 / a0;
    b1 = n1 / a0;
    b2 = n2 / a0;
    a1 = d1 / a0;
    a2 = d2 / a0;
}

// Direct form I: history is kept as inputs and outputs rather than in internal states, so Tune can
// change the coefficients mid-signal without a reset.
float Filter::Process(float input) {
    const double x = input;
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return static_cast<float>(y);
}

namespace {

// Never returns fewer than one sample, so every delay line has at least one slot and the modulo
// steps that index it never divide by zero.
std::size_t Samples(double seconds, int sampleRate) {
    return static_cast<std::size_t>(std::max(1.0, std::round(seconds * sampleRate)));
}

}  // namespace

Signal Reverb(const Signal& in, int sampleRate, double size, double damping, double predelay) {
    constexpr std::array<int, 8> combTunings{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr std::array<int, 4> allpassTunings{556, 441, 341, 225};
    // line() works out to round(tuning * sampleRate / 44100) samples, so at 22050 Hz the 1116 comb
    // holds 558 samples.
    const double scale = sampleRate / 44100.0;
    // size maps comb feedback to 0.7 to 0.98, always below 1, so the tail decays; damping maps to
    // a low-pass weight of 0 to 0.4.
    const double feedback = 0.7 + 0.28 * std::clamp(size, 0.0, 1.0);
    const double damp = 0.4 * std::clamp(damping, 0.0, 1.0);

    struct Line {
        std::vector<double> buffer;
        std::size_t at = 0;
        double store = 0.0;
    };
    auto line = [&](int tuning) { return Line{std::vector<double>(Samples(tuning * scale / sampleRate, sampleRate)), 0, 0.0}; };
    std::vector<Line> combs;
    for (int tuning : combTunings) combs.push_back(line(tuning));
    std::vector<Line> allpasses;
    for (int tuning : allpassTunings) allpasses.push_back(line(tuning));
    // Any positive predelay delays by at least one sample; zero or negative means none.
    const std::size_t delay = predelay > 0.0 ? Samples(predelay, sampleRate) : 0;

    Signal out(in.size(), 0.0f);
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Only the wet signal is produced, from an attenuated copy of the input.
        const double input = (i >= delay ? in[i - delay] : 0.0f) * 0.015;
        double sum = 0.0;
        for (Line& comb : combs) {
            const double held = comb.buffer[comb.at];
            // Each comb low-passes its delayed sample into store before feeding it back, so highs
            // die sooner as damping rises.
            comb.store = held * (1.0 - damp) + comb.store * damp;
            comb.buffer[comb.at] = input + comb.store * feedback;
            comb.at = (comb.at + 1) % comb.buffer.size();
            sum += held;
        }
        for (Line& allpass : allpasses) {
            const double held = allpass.buffer[allpass.at];
            allpass.buffer[allpass.at] = sum + held * 0.5;
            allpass.at = (allpass.at + 1) % allpass.buffer.size();
            sum = held - sum;
        }
        out[i] = static_cast<float>(sum * 3.0);
    }
    return out;
}

Signal Echo(const Signal& in, int sampleRate, double delay, double feedback, double damping) {
    // The line holds exactly delay seconds, and the output carries only the repeats, with no dry
    // signal: the first sound comes delay seconds after the input.
    std::vector<double> line(Samples(delay, sampleRate), 0.0);
    Filter tone(FilterKind::Lowpass, 1, sampleRate);
    // With one pole, q is ignored; with damping 0 the filter is neither tuned nor run.
    if (damping > 0.0) tone.Tune(damping, 0.707);
    std::size_t at = 0;
    Signal out(in.size(), 0.0f);
    for (std::size_t i = 0; i < in.size(); ++i) {
        double repeat = line[at];
        // Filtering inside the loop acts on every pass, so the nth repeat has been low-passed n
        // times.
        if (damping > 0.0) repeat = tone.Process(static_cast<float>(repeat));
        line[at] = in[i] + feedback * repeat;
        at = (at + 1) % line.size();
        out[i] = static_cast<float>(repeat);
    }
    return out;
}

Signal Comb(const Signal& in, int sampleRate, double delay, double feedback) {
    // Unlike Echo, the output includes the input itself. A delay of 0.001 s at 22050 Hz rounds to
    // 22 samples, which puts peaks near 1002 Hz and its multiples.
    std::vector<double> line(Samples(delay, sampleRate), 0.0);
    std::size_t at = 0;
    Signal out(in.size(), 0.0f);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const double y = in[i] + feedback * line[at];
        line[at] = y;
        at = (at + 1) % line.size();
        out[i] = static_cast<float>(y);
    }
    return out;
}

Signal Resonate(const Signal& in, int sampleRate, const std::vector<double>& frequencies,
                const std::vector<double>& levels, double decay) {
    Signal out(in.size(), 0.0f);
    // r is the per-sample amplitude factor that falls to 0.001 after decay seconds: decay 0.5 at
    // 22050 Hz gives r = 0.001^(1/11025) ≈ 0.99937.
    const double r = std::pow(0.001, 1.0 / std::max(1.0, decay * sampleRate));
    for (std::size_t m = 0; m < frequencies.size(); ++m) {
        // Capping at 0.49 of the rate keeps the pole angle below pi. Each mode filters the input
        // separately and adds into out.
        const double w = 2.0 * pi * std::min(frequencies[m], 0.49 * sampleRate) / sampleRate;
        const double c1 = 2.0 * r * std::cos(w);
        const double c2 = r * r;
        // Unity gain at the mode's own frequency, so levels mean what they say.
        const double gain = (1.0 - r) * std::sqrt(1.0 - 2.0 * r * std::cos(2.0 * w) + r * r);
        const double level = m < levels.size() ? levels[m] : 1.0;
        double y1 = 0.0, y2 = 0.0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const double y = gain * in[i] + c1 * y1 - c2 * y2;
            y2 = y1;
            y1 = y;
            out[i] += static_cast<float>(y * level);
        }
    }
    // A ringing bank is far quieter than its strike; match their peaks so a
    // recipe's mix is a plain balance between the two.
    const float inPeak = Peak(in);
    const float outPeak = Peak(out);
    // A silent result is left as it is rather than divided by zero.
    if (outPeak > 0.0f) {
        for (float& s : out) s *= inPeak / outPeak;
    }
    return out;
}

// Dividing by the peak makes amount alone set the curve, and dividing by tanh(amount) keeps the
// peak sample at its level. With amount 1, a sample at half the peak becomes tanh(0.5) / tanh(1) ≈
// 0.61 of the peak.
void Drive(Signal& signal, double amount) {
    const float peak = Peak(signal);
    if (peak <= 0.0f || amount <= 0.0) return;
    const double norm = std::tanh(amount);
    for (float& s : signal) s = static_cast<float>(std::tanh(amount * s / peak) / norm * peak);
}

float Peak(const Signal& signal) {
    float peak = 0.0f;
    for (float s : signal) peak = std::max(peak, std::abs(s));
    return peak;
}

double Rms(const Signal& signal, std::size_t begin, std::size_t end) {
    // end is clamped to the size; an empty or inverted range gives 0.
    end = std::min(end, signal.size());
    if (begin >= end) return 0.0;
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) sum += static_cast<double>(signal[i]) * signal[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

}  // namespace pelra::soundgen
