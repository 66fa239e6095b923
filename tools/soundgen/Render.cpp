/*
 * Turns a read SampleRecipe into finished audio. Render draws each copy of each layer with
 * RenderLayer, which fills a buffer from the layer's source, shapes it with envelope, swell and
 * tremolo, runs the layer's effects and softens its end. Render then adds the copies at their
 * starts, applies the mix effects and a 20 Hz high-pass, and either crossfades a loop or fades the
 * ends. Finally it scales the peak to the recipe's gain. Every random stream is seeded from the
 * recipe seed, the layer index and the copy index, so the same recipe always renders the same
 * samples.
 */
#include "Render.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pelra::soundgen {

namespace {

// Loops start this long before the part kept, so filters, reverbs and
// grain clouds are already in their steady state at the loop's head.
constexpr double loopWarmUp = 0.5;
// Sweeping filters are retuned this often (in samples), not every sample.
constexpr std::size_t retuneEvery = 16;
// A layer cut short by its length (a ringing tail, say) ends this softly.
constexpr double layerEdge = 0.003;

// Rounds to the nearest sample and clamps negative times to zero, e.g. 0.003 s at 22050 Hz is
// 66.15, giving 66 samples.
std::size_t SamplesOf(double seconds, int rate) {
    return static_cast<std::size_t>(std::max(0.0, std::round(seconds * rate)));
}

// Twelve semitones double the frequency. Callers pass cents divided by 100, since 100 cents make a
// semitone.
double SemitonesToRatio(double semitones) { return std::pow(2.0, semitones / 12.0); }

// Only filter kinds reach this, through ApplyEffect; any other kind would fall through to Lowpass.
FilterKind FilterOf(EffectKind kind) {
    switch (kind) {
        case EffectKind::Highpass:
            return FilterKind::Highpass;
        case EffectKind::Bandpass:
            return FilterKind::Bandpass;
        case EffectKind::Notch:
            return FilterKind::Notch;
        case EffectKind::Peak:
            return FilterKind::Peak;
        default:
            return FilterKind::Lowpass;
    }
}

void ApplyFilter(Signal& signal, const Effect& effect, int rate) {
    // A sweep written without a time is stretched over the whole signal being filtered.
    const Curve frequency = effect.frequency.Over(static_cast<double>(signal.size()) / rate);
    // One pole gives a single first-order stage; any other count gives poles/2 second-order stages
    // in series, so 4 poles become two stages and 5 also become two.
    const int stages = effect.poles == 1 ? 1 : effect.poles / 2;
    std::vector<Filter> filters(static_cast<std::size_t>(stages), Filter(FilterOf(effect.kind), effect.poles == 1 ? 1 : 2, rate));
    auto tune = [&](double hertz) {
        for (Filter& filter : filters) filter.Tune(hertz, effect.q, effect.gainDb);
    };
    // Tuned once up front, so a constant frequency is never retuned inside the loop.
    tune(frequency.At(0.0));
    for (std::size_t i = 0; i < signal.size(); ++i) {
        // Retuning every 16 samples, about 0.7 ms at 22050 Hz, is fine enough for sweeps and costs
        // far less than retuning every sample.
        if (!frequency.Constant() && i % retuneEvery == 0) tune(frequency.At(static_cast<double>(i) / rate));
        float x = signal[i];
        for (Filter& filter : filters) x = filter.Process(x);
        signal[i] = x;
    }
}

// wet must be at least as long as dry. A mix of 0 keeps dry only and 1 keeps wet only.
void Blend(Signal& dry, const Signal& wet, double mix) {
    for (std::size_t i = 0; i < dry.size(); ++i) dry[i] = static_cast<float>(dry[i] * (1.0 - mix) + wet[i] * mix);
}

void RenderNoise(Signal& out, NoiseColor color, std::uint64_t seed) {
    NoiseSource noise(color, seed);
    for (float& s : out) s = noise.Next();
}

void RenderTone(Signal& out, const Layer& layer, double length, int rate, std::uint64_t seed) {
    Random random(seed);
    const Curve frequency = layer.frequency.Over(length);
    const Curve fmIndex = layer.fmIndex.Over(length);
    // The rate floor of 0.01 keeps the drift generator constructible even when wander is off. It
    // draws its seed from the same stream, so the drift repeats with the seed.
    SmoothRandom wander(std::max(layer.wander.rate, 0.01), rate, random.Next());
    std::vector<Oscillator> voices;
    std::vector<double> ratios;
    for (int v = 0; v < layer.voices; ++v) {
        // Each unison voice starts at a random phase, so the voices do not begin in step.
        voices.emplace_back(layer.wave, random.Uniform());
        // Spread runs from -0.5 to +0.5 across the voices, so detune is the cents between the
        // outermost ones: 3 voices at 20 cents sit at -10, 0 and +10.
        const double spread = layer.voices > 1 ? static_cast<double>(v) / (layer.voices - 1) - 0.5 : 0.0;
        ratios.push_back(SemitonesToRatio(layer.detune * spread / 100.0));
    }
    Oscillator modulator(Wave::Sine, 0.0);
    double vibratoPhase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double hertz = frequency.At(t);
        double semitones = 0.0;
        if (layer.vibrato.Active()) {
            semitones += layer.vibrato.depth * std::sin(2.0 * pi * vibratoPhase);
            vibratoPhase += layer.vibrato.rate / rate;
        }
        // 2x-1 centres the drift around the written pitch, so it bends both up and down.
        if (layer.wander.Active()) semitones += layer.wander.depth * (2.0 * wander.Next() - 1.0);
        if (semitones != 0.0) hertz *= SemitonesToRatio(semitones);
        double offset = 0.0;
        // The modulator follows the carrier's current pitch, vibrato and wander included, so the
        // FM spectrum keeps its shape as the pitch moves.
        if (layer.fmRatio > 0.0) offset = fmIndex.At(t) * modulator.Next(hertz * layer.fmRatio / rate) / (2.0 * pi);
        double sum = 0.0;
        for (std::size_t v = 0; v < voices.size(); ++v) sum += voices[v].Next(hertz * ratios[v] / rate, offset);
        // Averaging keeps the summed voices from growing louder as voices are added.
        out[i] = static_cast<float>(sum / static_cast<double>(voices.size()));
    }
}

// Short bursts scattered at random, rate a second: crackle, rain, gravel,
// debris, chitter.
void RenderGrains(Signal& out, const Layer& layer, double length, int rate, std::uint64_t seed) {
    Random random(seed);
    const Curve density = layer.rate.Over(length);
    const double nyquist = rate * 0.5;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double perSecond = density.At(static_cast<double>(i) / rate);
        // Each sample starts a grain with chance perSecond/rate: 100 grains a second at 22050 Hz
        // is about 0.45 % a sample, so about 100 land each second.
        if (random.Uniform() >= perSecond / rate) continue;
        const double seconds = random.LogUniform(layer.grainLength.first, layer.grainLength.second);
        const double level = random.LogUniform(std::max(layer.grainLevel.first, 0.001), std::max(layer.grainLevel.second, 0.001));
        const double hertz = random.LogUniform(layer.grainFrequency.first, layer.grainFrequency.second);
        // At least 2 samples, and cut at the buffer's end so out[i + k] stays in range.
        const std::size_t count = std::min(std::max<std::size_t>(SamplesOf(seconds, rate), 2), out.size() - i);
        // The attack is the shorter of 0.5 ms and a tenth of the grain, in samples. A 10 ms grain
        // at 22050 Hz gets 0.0005 × 22050 ≈ 11 samples.
        const double attack = std::min(0.0005, seconds * 0.1) * rate;
        Filter band(FilterKind::Bandpass, 2, rate);
        band.Tune(hertz, layer.grainQ);
        // Narrow bands of noise are quiet; even them out by their bandwidth.
        const double bandGain = std::min(10.0, 1.0 / std::sqrt(std::min(1.0, hertz / layer.grainQ / nyquist)));
        double phase = 0.0;
        for (std::size_t k = 0; k < count; ++k) {
            const double t = static_cast<double>(k) / static_cast<double>(count);
            // -40 dB by the grain's end.
            double shape = std::exp(-4.6 * t);
            if (static_cast<double>(k) < attack) shape *= static_cast<double>(k) / attack;
            double value = 0.0;
            switch (layer.grain) {
                case GrainKind::Noise:
                    value = band.Process(static_cast<float>(random.Bipolar())) * bandGain;
                    break;
                case GrainKind::Click:
                    value = random.Bipolar();
                    break;
                case GrainKind::Tone:
                    value = std::sin(2.0 * pi * phase);
                    // t runs from 0 to 1 across the grain, so the pitch moves from hertz to hertz
                    // × glide.
                    phase += hertz * std::pow(layer.glide, t) / rate;
                    break;
            }
            // Grains are added, so overlapping grains sum rather than replace each other.
            out[i + k] += static_cast<float>(value * shape * level);
        }
    }
}

// The level of a note's envelope: its shape while held, then a release
// falling -60 dB in release seconds.
double NoteEnvelope(const Envelope& envelope, double time, double held, double release) {
    // Passing a huge length keeps the envelope's own release from starting while the note is held.
    constexpr double forever = 1e9;
    if (time < held) return envelope.At(time, forever);
    const double atRelease = envelope.At(held, forever);
    // exp(-6.9) is about 0.001, which is -60 dB. With no release the note stops dead at held.
    return release > 0.0 ? atRelease * std::exp(-6.9 * (time - held) / release) : 0.0;
}

void RenderSequence(Signal& out, const Layer& layer, int rate, std::uint64_t seed) {
    Random random(seed);
    const Instrument& instrument = layer.instrument;
    // Point envelopes get a fixed 0.05 s release; the attack-to-release form uses its own release,
    // at least 0.01 s.
    const double release = instrument.envelope.points.empty() ? std::max(instrument.envelope.release, 0.01) : 0.05;
    for (const Note& note : layer.notes) {
        if (note.frequencies.empty()) continue;
        const std::size_t begin = SamplesOf(note.beat * layer.secondsPerBeat, rate);
        // Stops at the first note starting at or past the end, so notes are taken in beat order.
        if (begin >= out.size()) break;
        // The note sounds for its written length times the gate, e.g. 1 beat at 0.5 s a beat with
        // a gate of 0.8 is 0.4 s.
        const double held = note.beats * layer.secondsPerBeat * instrument.gate;
        const double duration = held + release;
        Signal voice(std::min(SamplesOf(duration, rate), out.size() - begin), 0.0f);
        // The envelope is computed once per note and shared by every pitch and voice, and it also
        // scales the FM index.
        std::vector<double> envelope(voice.size());
        for (std::size_t i = 0; i < voice.size(); ++i) {
            envelope[i] = NoteEnvelope(instrument.envelope, static_cast<double>(i) / rate, held, release);
        }
        for (double pitch : note.frequencies) {
            for (int v = 0; v < instrument.voices; ++v) {
                const double spread = instrument.voices > 1 ? static_cast<double>(v) / (instrument.voices - 1) - 0.5 : 0.0;
                const double hertz = pitch * SemitonesToRatio(instrument.detune * spread / 100.0);
                Oscillator oscillator(instrument.wave, random.Uniform());
                Oscillator modulator(Wave::Sine, 0.0);
                const double vibratoStart = random.Uniform();
                for (std::size_t i = 0; i < voice.size(); ++i) {
                    const double t = static_cast<double>(i) / rate;
                    double f = hertz;
                    if (instrument.vibrato.Active()) {
                        // Vibrato fades in over the first half second, as a player's would.
                        const double depth = instrument.vibrato.depth * std::min(1.0, t / 0.5);
                        // Each voice's vibrato starts at its own random phase, so unison voices do
                        // not wobble together.
                        f *= SemitonesToRatio(depth * std::sin(2.0 * pi * (vibratoStart + instrument.vibrato.rate * t)));
                    }
                    double offset = 0.0;
                    if (instrument.fmRatio > 0.0) {
                        offset = instrument.fmIndex * envelope[i] * modulator.Next(f * instrument.fmRatio / rate) / (2.0 * pi);
                    }
                    // Dividing by the voice count keeps unison level, but chord pitches still add,
                    // so chords are louder than single notes.
                    voice[i] += oscillator.Next(f / rate, offset) / static_cast<float>(instrument.voices);
                }
            }
        }
        if (instrument.noise > 0.0) {
            // Breath noise joins before the filters and is shaped by the note's envelope along
            // with the tone.
            for (float& s : voice) s += static_cast<float>(instrument.noise * random.Bipolar());
        }
        // Filters run on each note separately, so a filter sweep restarts with every note.
        for (const Effect& filter : instrument.filters) ApplyEffect(voice, filter, rate);
        const double gain = note.velocity * instrument.level;
        // Envelope, velocity and level are applied last, after the per-note filters.
        for (std::size_t i = 0; i < voice.size(); ++i) out[begin + i] += static_cast<float>(voice[i] * envelope[i] * gain);
    }
}

void Crossfade(Signal& mix, std::size_t head, std::size_t length, std::size_t fade) {
    // How alike head and tail are decides the crossfade: unrelated noise
    // keeps its loudness with equal power, a steady tone with equal gain.
    double both = 0.0, heads = 0.0, tails = 0.0;
    // Compares the first fade samples of the kept part with the fade samples that follow its end.
    for (std::size_t i = 0; i < fade; ++i) {
        const double a = mix[head + i];
        const double b = mix[head + length + i];
        both += a * b;
        heads += a * a;
        tails += b * b;
    }
    // Negative correlation counts as unrelated, and a silent head or tail gives 0.
    const double correlation = heads > 0.0 && tails > 0.0 ? std::clamp(both / std::sqrt(heads * tails), 0.0, 1.0) : 0.0;
    // Keeps length samples from head, dropping the warm-up and the extra tail. mix must hold head
    // + length + fade samples.
    Signal looped(mix.begin() + static_cast<std::ptrdiff_t>(head), mix.begin() + static_cast<std::ptrdiff_t>(head + length));
    for (std::size_t i = 0; i < fade; ++i) {
        const double t = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
        const double in = std::sin(t * pi * 0.5);
        const double out = std::cos(t * pi * 0.5);
        // At correlation 0 the norm is sqrt(in² + out²) = 1, which keeps equal power; at 1 it is
        // in + out. Midway, where in = out ≈ 0.707, it is 1 or 1.414 respectively.
        const double norm = std::sqrt(in * in + out * out + 2.0 * correlation * in * out);
        // The first looped sample is almost exactly mix[head + length], the sample that followed
        // the loop's last one, so the wrap plays on without a break.
        looped[i] = static_cast<float>((in * mix[head + i] + out * mix[head + length + i]) / norm);
    }
    mix = std::move(looped);
}

void FadeEnds(Signal& signal, std::size_t in, std::size_t out) {
    in = std::min(in, signal.size());
    out = std::min(out, signal.size());
    // A linear fade in, whose first sample becomes zero.
    for (std::size_t i = 0; i < in; ++i) signal[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i) {
        // A raised-cosine fade out, counted back from the last sample, which keeps a gain of about
        // (π/out)²/4 rather than zero.
        const double t = (static_cast<double>(i) + 1.0) / static_cast<double>(out);
        signal[signal.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(pi * t));
    }
}

}  // namespace

// Drive works in place; echo, reverb, comb and resonate render a wet copy that is blended back by
// mix.
void ApplyEffect(Signal& signal, const Effect& effect, int rate) {
    switch (effect.kind) {
        case EffectKind::Lowpass:
        case EffectKind::Highpass:
        case EffectKind::Bandpass:
        case EffectKind::Notch:
        case EffectKind::Peak:
            ApplyFilter(signal, effect, rate);
            break;
        case EffectKind::Drive:
            Drive(signal, effect.amount);
            break;
        case EffectKind::Echo:
            Blend(signal, Echo(signal, rate, effect.delay, effect.feedback, effect.damping), effect.mix);
            break;
        case EffectKind::Reverb:
            Blend(signal, Reverb(signal, rate, effect.size, effect.damping, effect.predelay), effect.mix);
            break;
        case EffectKind::Comb:
            Blend(signal, Comb(signal, rate, effect.delay, effect.feedback), effect.mix);
            break;
        case EffectKind::Resonate:
            Blend(signal, Resonate(signal, rate, effect.frequencies, effect.levels, effect.decay), effect.mix);
            break;
    }
}

Signal RenderLayer(const Layer& layer, double length, int rate, std::uint64_t seed) {
    Signal out(SamplesOf(length, rate), 0.0f);
    switch (layer.source) {
        case SourceKind::Noise:
            RenderNoise(out, layer.color, seed);
            break;
        case SourceKind::Tone:
            RenderTone(out, layer, length, rate, seed);
            break;
        case SourceKind::Grains:
            RenderGrains(out, layer, length, rate, seed);
            break;
        case SourceKind::Sequence:
            RenderSequence(out, layer, rate, seed);
            break;
    }
    // A separate stream, so drawing swell values does not shift the source's random choices.
    Random random(MixSeed(seed, 7));
    SmoothRandom swell(std::max(layer.swell.rate, 0.01), rate, random.Next());
    double tremoloPhase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double gain = layer.envelope.At(static_cast<double>(i) / rate, length);
        if (layer.swell.Active()) gain *= 1.0 - layer.swell.depth + layer.swell.depth * swell.Next();
        if (layer.tremolo.Active()) {
            // Tremolo dips from full level down to 1 - depth and back, starting at full: depth 0.5
            // at rate 4 swings between 0.5 and 1 four times a second.
            gain *= 1.0 - layer.tremolo.depth * (0.5 - 0.5 * std::cos(2.0 * pi * tremoloPhase));
            tremoloPhase += layer.tremolo.rate / rate;
        }
        out[i] = static_cast<float>(out[i] * gain);
    }
    // Effects run on the layer's own length, so tails that would run past it are cut.
    for (const Effect& effect : layer.effects) ApplyEffect(out, effect, rate);
    // Only the end is softened, over 3 ms; the start is left as the source and envelope made it.
    FadeEnds(out, 0, SamplesOf(layerEdge, rate));
    return out;
}

Signal Render(const SampleRecipe& recipe) {
    const int rate = recipe.rate;
    const double warmUp = recipe.loop ? loopWarmUp : 0.0;
    // A 2 s loop with a 0.5 s crossfade renders 0.5 + 2 + 0.5 = 3 s.
    const double total = warmUp + recipe.length + (recipe.loop ? recipe.crossfade : 0.0);
    Signal mix(SamplesOf(total, rate), 0.0f);

    for (std::size_t l = 0; l < recipe.layers.size(); ++l) {
        const Layer& layer = recipe.layers[l];
        for (std::size_t c = 0; c < layer.starts.size(); ++c) {
            // A loop's layers that run from start to end cover the warm-up too.
            const bool whole = layer.starts[c] == 0.0 && layer.length < 0.0;
            const double start = whole ? 0.0 : warmUp + layer.starts[c];
            // A length of 0 counts as running to the end, just like a negative one.
            const double length = layer.length > 0.0 ? layer.length : total - start;
            if (length <= 0.0) continue;
            // The seed differs for each layer and copy, so copies of one layer are not identical.
            const Signal sound = RenderLayer(layer, length, rate, MixSeed(recipe.seed, l * 1000 + c));
            const std::size_t begin = SamplesOf(start, rate);
            // Copies that run past the end of the mix are cut off.
            for (std::size_t i = 0; i < sound.size() && begin + i < mix.size(); ++i) {
                mix[begin + i] += static_cast<float>(sound[i] * layer.level);
            }
        }
    }
    for (const Effect& effect : recipe.effects) ApplyEffect(mix, effect, rate);

    // Brown noise, drive and asymmetric grains leave an offset the speaker
    // cannot play; take it and the inaudible rumble below 20 Hz away.
    Filter dcBlock(FilterKind::Highpass, 2, rate);
    dcBlock.Tune(20.0, 0.707);
    for (float& s : mix) s = dcBlock.Process(s);

    if (recipe.loop) {
        // The crossfade reads the crossfade-long tail rendered after the loop's length, which
        // total added for this purpose.
        Crossfade(mix, SamplesOf(warmUp, rate), SamplesOf(recipe.length, rate), SamplesOf(recipe.crossfade, rate));
    } else {
        FadeEnds(mix, SamplesOf(recipe.fadeIn, rate), SamplesOf(recipe.fadeOut, rate));
    }

    const float peak = Peak(mix);
    // The negated test also catches a NaN peak.
    if (!(peak > 1e-6f)) throw std::runtime_error(recipe.source + ": " + recipe.name + ": the sample is silent");
    // Scales the peak to the gain, e.g. a peak of 0.3 with gain 0.9 multiplies every sample by 3.
    const float scale = static_cast<float>(recipe.gain) / peak;
    for (float& s : mix) s *= scale;
    return mix;
}

}  // namespace pelra::soundgen
