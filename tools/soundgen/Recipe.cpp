/*
 * Turns JSON recipe files into checked SampleRecipe values for the synthesizer. ReadRecipeFolder
 * gathers the .json files under a folder in sorted order and hands each parsed file to
 * ReadRecipes. ReadRecipes expands each sample into its variants and calls ReadSample, which reads
 * instruments, layers, envelopes and effects through the Fields class. Numbers may be written as
 * random ranges, drawn from one generator per variant in the order keys are read, so reordering
 * reads changes the values drawn. Curve and Envelope turn the points and stages that were read
 * into a level at a given time.
 */
#include "Recipe.h"

#include "JsonFields.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace pelra::soundgen {

using nlohmann::json;

// Interpolates between the point before time and the first point after it. Times before the first
// point or after the last hold the end values, and an empty curve reads 0. Between (0, 100) and
// (1, 400) at 0.5, exponential gives 100 * 4^0.5 = 200 and linear gives 250. Exponential falls
// back to linear when either value is not positive.
double Curve::At(double time) const {
    if (points.empty()) return 0.0;
    if (time <= points.front().first) return points.front().second;
    if (time >= points.back().first) return points.back().second;
    auto next = std::upper_bound(points.begin(), points.end(), time,
                                 [](double t, const std::pair<double, double>& p) { return t < p.first; });
    auto previous = next - 1;
    const double span = next->first - previous->first;
    const double t = span > 0.0 ? (time - previous->first) / span : 1.0;
    if (exponential && previous->second > 0.0 && next->second > 0.0) {
        return previous->second * std::pow(next->second / previous->second, t);
    }
    return previous->second + (next->second - previous->second) * t;
}

// Relative curves store times as fractions of the length, and this scales them to seconds: a point
// at 1 lands at 2 s for a 2 s length. Absolute curves are returned unchanged.
Curve Curve::Over(double length) const {
    Curve absolute = *this;
    if (relative) {
        for (auto& point : absolute.points) point.first *= length;
        absolute.relative = false;
    }
    return absolute;
}

// Explicit points replace the stages and are floored at 0. Otherwise the level ramps over attack,
// stays at 1 through hold, then falls toward sustain. Release then scales it linearly down to 0 at
// length: with release 0.1 and length 1, time 0.95 gets half its level. A zero attack never
// divides, because a negative time has already returned.
double Envelope::At(double time, double length) const {
    if (time < 0.0) return 0.0;
    if (!points.empty()) {
        Curve shape{points, false};
        return std::max(0.0, shape.At(time));
    }
    double level;
    if (time < attack) {
        level = time / attack;
    } else if (time < attack + hold || decay <= 0.0) {
        level = time < attack + hold ? 1.0 : sustain;
    } else {
        // -60 dB of the way from full to sustain after decay seconds.
        level = sustain + (1.0 - sustain) * std::exp(-6.9 * (time - attack - hold) / decay);
    }
    if (release > 0.0 && time > length - release) level *= std::max(0.0, (length - time) / release);
    return level;
}

namespace {

using tools::Fail;

// One recipe object: the checked fields of any source, where numbers may
// also be drawn at random.
class Fields : public tools::JsonFields {
public:
    Fields(const json& object, std::string where, Random* random)
        : JsonFields(object, std::move(where)), random(random) {}

    // A plain number or {"random": [low, high]}, within [low, high].
    double NumberOf(const json& value, const std::string& key, double low, double high) const override {
        // Both ends of a random range are checked against the allowed range before a value is
        // drawn. With no generator, as in ReadRecipes, the low end is taken. The final value is
        // range-checked either way.
        double number;
        if (value.is_number()) {
            number = value.get<double>();
        } else if (value.is_object() && value.size() == 1 && value.contains("random")) {
            const json& range = value.at("random");
            if (!range.is_array() || range.size() != 2 || !range[0].is_number() || !range[1].is_number()) {
                Problem(key, "takes {\"random\": [low, high]}");
            }
            const double a = range[0].get<double>();
            const double b = range[1].get<double>();
            if (a > b) Problem(key, "has a random range whose low end is above its high end");
            CheckRange(key, a, low, high);
            CheckRange(key, b, low, high);
            number = random != nullptr ? random->Uniform(a, b) : a;
        } else {
            Problem(key, "must be a number or {\"random\": [low, high]}");
        }
        CheckRange(key, number, low, high);
        return number;
    }
    // [low, high] of plain numbers.
    std::pair<double, double> Range(const char* key, std::pair<double, double> fallback, double low, double high) {
        // An absent key gives the fallback, and a single number gives a zero-width range {v, v}.
        // Each end of a pair goes through NumberOf, so either end may itself be a random draw.
        const json* value = Find(key);
        if (value == nullptr) return fallback;
        if (value->is_number()) {
            const double v = NumberOf(*value, key, low, high);
            return {v, v};
        }
        if (!value->is_array() || value->size() != 2) Problem(key, "must be [low, high] or one number");
        const double a = NumberOf((*value)[0], key, low, high);
        const double b = NumberOf((*value)[1], key, low, high);
        if (a > b) Problem(key, "has its low end above its high end");
        return {a, b};
    }

    std::vector<double> Numbers(const char* key, double low, double high) {
        // The key is required and the list may not be empty; each item may be a number or a random
        // range.
        const json& value = Need(key);
        if (!value.is_array() || value.empty()) Problem(key, "must be a list of numbers");
        std::vector<double> numbers;
        for (const json& item : value) numbers.push_back(NumberOf(item, key, low, high));
        return numbers;
    }

    Modulation ModulationOf(const char* key, double depthHigh) {
        Modulation modulation;
        // An absent key yields a default Modulation. The nested Fields shares this generator, so
        // its draws continue the same stream.
        const json* value = Find(key);
        if (value == nullptr) return modulation;
        Fields fields(*value, Where(key), random);
        modulation.rate = fields.Number("rate", 0.01, 100.0);
        modulation.depth = fields.Number("depth", 0.0, depthHigh);
        fields.Done();
        return modulation;
    }

    // A number, {"from", "to", "time", "curve"} or {"points": [[t, v], ...],
    // "curve"}.
    Curve CurveOf(const char* key, bool exponential, double low, double high) {
        // A number or a random range becomes a one-point curve, which At holds constant. In the
        // from/to form, leaving out time makes the curve relative, ending at 1: from 200 to 800
        // gives (0, 200), (1, 800), which Over(2.0) stretches to end at 2 s.
        const json& value = Need(key);
        Curve curve;
        curve.exponential = exponential;
        if (!value.is_object() || value.contains("random")) {
            curve.points.push_back({0.0, NumberOf(value, key, low, high)});
            return curve;
        }
        Fields fields(value, Where(key), random);
        curve.exponential = fields.Choice<bool>("curve", exponential, {{"linear", false}, {"exponential", true}});
        if (fields.Has("points")) {
            const json& points = fields.Need("points");
            if (!points.is_array() || points.empty()) fields.Problem("points", "must be a list of [time, value]");
            double last = -1.0;
            for (const json& point : points) {
                if (!point.is_array() || point.size() != 2) fields.Problem("points", "must be a list of [time, value]");
                const double time = fields.NumberOf(point[0], "points", 0.0, 600.0);
                // Equal times pass, so two points at one time make an instant jump.
                if (time < last) fields.Problem("points", "must be in time order");
                last = time;
                curve.points.push_back({time, fields.NumberOf(point[1], "points", low, high)});
            }
        } else {
            const double from = fields.Number("from", low, high);
            const double to = fields.Number("to", low, high);
            curve.relative = !fields.Has("time");
            const double time = fields.Number("time", 1.0, 0.0001, 600.0);
            curve.points = {{0.0, from}, {time, to}};
        }
        fields.Done();
        return curve;
    }

    // Passed on to every nested Fields built from this one; null for the Fields in ReadRecipes.
    Random* random;
};

template <typename Read>
auto ListOf(Fields& fields, const char* key, Read read) {
    // An absent key gives an empty list. Each item is read with the key's location plus its index,
    // so a problem points at that item.
    std::vector<decltype(read(std::declval<const json&>(), std::string()))> items;
    const json* value = fields.Find(key);
    if (value == nullptr) return items;
    if (!value->is_array()) fields.Problem(key, "must be a list [...]");
    for (std::size_t i = 0; i < value->size(); ++i) {
        items.push_back(read((*value)[i], fields.Where(key) + "[" + std::to_string(i) + "]"));
    }
    return items;
}

// Wave names shared by instruments and tone layers.
const std::vector<std::pair<const char*, Wave>> waves{
    {"sine", Wave::Sine}, {"saw", Wave::Saw}, {"square", Wave::Square}, {"triangle", Wave::Triangle}};

Envelope ReadEnvelope(const json& value, const std::string& where, Random* random) {
    Fields fields(value, where, random);
    Envelope envelope;
    // When points are present, the stage keys are not read here.
    if (fields.Has("points")) {
        const json& points = fields.Need("points");
        if (!points.is_array() || points.empty()) fields.Problem("points", "must be a list of [time, level]");
        double last = -1.0;
        for (const json& point : points) {
            if (!point.is_array() || point.size() != 2) fields.Problem("points", "must be a list of [time, level]");
            const double time = fields.NumberOf(point[0], "points", 0.0, 600.0);
            if (time < last) fields.Problem("points", "must be in time order");
            last = time;
            envelope.points.push_back({time, fields.NumberOf(point[1], "points", 0.0, 1.0)});
        }
    } else {
        envelope.attack = fields.Number("attack", 0.0, 0.0, 600.0);
        envelope.hold = fields.Number("hold", 0.0, 0.0, 600.0);
        envelope.decay = fields.Number("decay", 0.0, 0.0, 600.0);
        // Decay is read first because it sets sustain's default: with a decay the level fades to
        // silence unless sustain is given; without one it stays at full.
        envelope.sustain = fields.Number("sustain", envelope.decay > 0.0 ? 0.0 : 1.0, 0.0, 1.0);
        envelope.release = fields.Number("release", 0.0, 0.0, 600.0);
    }
    fields.Done();
    return envelope;
}

Effect ReadEffect(const json& value, const std::string& where, Random* random, int rate) {
    Fields fields(value, where, random);
    Effect effect;
    effect.kind = fields.Choice<EffectKind>(
        "type", EffectKind::Lowpass,
        {{"lowpass", EffectKind::Lowpass}, {"highpass", EffectKind::Highpass}, {"bandpass", EffectKind::Bandpass},
         {"notch", EffectKind::Notch}, {"peak", EffectKind::Peak}, {"drive", EffectKind::Drive}, {"echo", EffectKind::Echo},
         {"reverb", EffectKind::Reverb}, {"comb", EffectKind::Comb}, {"resonate", EffectKind::Resonate}});
    // Choice has already fallen back to lowpass, so this check makes type required anyway.
    if (!fields.Has("type")) fields.Need("type");
    const double nyquist = rate * 0.5;
    switch (effect.kind) {
        case EffectKind::Lowpass:
        case EffectKind::Highpass:
        case EffectKind::Bandpass:
        case EffectKind::Notch:
        case EffectKind::Peak: {
            effect.frequency = fields.CurveOf("frequency", true, 10.0, nyquist);
            effect.q = fields.Number("q", 0.707, 0.1, 50.0);
            if (effect.kind == EffectKind::Peak) {
                effect.gainDb = fields.Number("gain", -40.0, 40.0);
            } else {
                // One pole is allowed only for lowpass and highpass; the others take an even count
                // from 2 to 8. Peak reads a gain instead of poles.
                const bool onePoleAllowed = effect.kind == EffectKind::Lowpass || effect.kind == EffectKind::Highpass;
                effect.poles = fields.Integer("poles", 2, onePoleAllowed ? 1 : 2, 8);
                if (effect.poles != 1 && effect.poles % 2 != 0) fields.Problem("poles", "must be 1 or an even number");
            }
            break;
        }
        case EffectKind::Drive:
            effect.amount = fields.Number("amount", 0.1, 50.0);
            break;
        case EffectKind::Echo:
            effect.delay = fields.Number("delay", 0.001, 5.0);
            effect.feedback = fields.Number("feedback", 0.0, 0.0, 0.95);
            // An echo's damping is a frequency in hertz, with 0 meaning no filter, while a
            // reverb's damping is an amount from 0 to 1.
            effect.damping = fields.Number("damping", 0.0, 0.0, nyquist);
            effect.mix = fields.Number("mix", 0.5, 0.0, 1.0);
            break;
        case EffectKind::Reverb:
            effect.size = fields.Number("size", 0.5, 0.0, 1.0);
            effect.damping = fields.Number("damping", 0.5, 0.0, 1.0);
            effect.predelay = fields.Number("predelay", 0.0, 0.0, 1.0);
            effect.mix = fields.Number("mix", 0.3, 0.0, 1.0);
            break;
        case EffectKind::Comb:
            effect.delay = fields.Number("delay", 0.0002, 1.0);
            effect.feedback = fields.Number("feedback", 0.0, 0.99);
            effect.mix = fields.Number("mix", 1.0, 0.0, 1.0);
            break;
        case EffectKind::Resonate:
            effect.frequencies = fields.Numbers("frequencies", 10.0, nyquist);
            if (fields.Has("levels")) {
                effect.levels = fields.Numbers("levels", 0.0, 10.0);
                // Levels are optional, but when given they must match the frequencies one for one.
                if (effect.levels.size() != effect.frequencies.size()) {
                    fields.Problem("levels", "must give one level for each of the frequencies");
                }
            }
            effect.decay = fields.Number("decay", 0.001, 30.0);
            effect.mix = fields.Number("mix", 0.5, 0.0, 1.0);
            break;
    }
    fields.Done();
    return effect;
}

std::vector<Effect> ReadEffects(Fields& fields, const char* key, int rate) {
    return ListOf(fields, key, [&](const json& item, const std::string& where) {
        // Uses the enclosing Fields' generator, so effect values continue the sample's random
        // stream.
        return ReadEffect(item, where, fields.random, rate);
    });
}

Instrument ReadInstrument(const json& value, const std::string& where, Random* random, int rate) {
    Fields fields(value, where, random);
    Instrument instrument;
    instrument.wave = fields.Choice("wave", Wave::Sine, waves);
    instrument.voices = fields.Integer("voices", 1, 1, 8);
    instrument.detune = fields.Number("detune", 0.0, 0.0, 100.0);
    // Here fmIndex is a single number, while a tone layer reads it as a curve over time.
    if (const json* fm = fields.Find("fm")) {
        Fields fmFields(*fm, fields.Where("fm"), random);
        instrument.fmRatio = fmFields.Number("ratio", 0.01, 20.0);
        instrument.fmIndex = fmFields.Number("index", 0.0, 50.0);
        fmFields.Done();
    }
    instrument.vibrato = fields.ModulationOf("vibrato", 2.0);
    if (const json* envelope = fields.Find("envelope")) instrument.envelope = ReadEnvelope(*envelope, fields.Where("envelope"), random);
    instrument.filters = ReadEffects(fields, "filters", rate);
    instrument.level = fields.Number("level", 1.0, 0.0, 10.0);
    instrument.gate = fields.Number("gate", 1.0, 0.05, 1.0);
    instrument.noise = fields.Number("noise", 0.0, 0.0, 1.0);
    fields.Done();
    return instrument;
}

// "A3", "C#4", "Bb2" to hertz (A4 = 440).
bool NoteFrequency(const std::string& name, double& frequency) {
    // Accepts capital letters and one octave digit only. For "C#4", C is 0 and # adds 1, so midi =
    // 12 * (4 + 1) + 1 = 61, giving 440 * 2^(-8/12) ≈ 277.2 Hz; "A4" gives midi 69 and exactly 440
    // Hz.
    static const std::map<char, int> steps{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (name.size() < 2 || !steps.contains(name[0])) return false;
    int semitone = steps.at(name[0]);
    std::size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    if (at + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[at]))) return false;
    const int midi = 12 * (name[at] - '0' + 1) + semitone;
    frequency = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// Tokens like "A3:2", "C4+E4+G4:4@0.6" (a chord, held four beats, softer)
// and "r:1" (a rest); "|" marks bars for the reader only.
std::vector<Note> ReadNotes(Fields& fields, double nyquist) {
    const json& value = fields.Need("notes");
    if (!value.is_array() || value.empty()) fields.Problem("notes", "must be a list of texts of notes");
    const int repeat = fields.Integer("repeat", 1, 1, 64);
    std::vector<Note> pattern;
    // Beats accumulate across all lines into one pattern, which is then repeated.
    double beat = 0.0;
    for (const json& line : value) {
        if (!line.is_string()) fields.Problem("notes", "must be a list of texts of notes");
        std::istringstream tokens(line.get<std::string>());
        std::string token;
        while (tokens >> token) {
            if (token == "|") continue;
            auto bad = [&](const std::string& why) {
                fields.Problem("notes", "has '" + token + "': " + why + " (write e.g. A3:2, C4+E4:1@0.7 or r:1)");
            };
            const std::size_t colon = token.find(':');
            if (colon == std::string::npos) bad("no length in beats");
            Note note;
            note.beat = beat;
            std::string length = token.substr(colon + 1);
            const std::size_t atSign = length.find('@');
            // std::stod throws invalid_argument or out_of_range, both logic_errors, on text that
            // is not a number; used catches trailing text after the length.
            try {
                if (atSign != std::string::npos) {
                    note.velocity = std::stod(length.substr(atSign + 1));
                    length = length.substr(0, atSign);
                }
                std::size_t used = 0;
                note.beats = std::stod(length, &used);
                if (used != length.size()) bad("the length is not a number");
            } catch (const std::logic_error&) {
                bad("the length or loudness is not a number");
            }
            // The checks are written as negated ranges, so NaN also fails them.
            if (!(note.beats > 0.0 && note.beats <= 64.0)) bad("the length must lie between 0 and 64 beats");
            if (!(note.velocity >= 0.0 && note.velocity <= 1.0)) bad("the loudness after @ must lie between 0 and 1");
            const std::string pitches = token.substr(0, colon);
            // A rest has no frequencies but still advances beat.
            if (pitches != "r") {
                std::istringstream names(pitches);
                std::string name;
                while (std::getline(names, name, '+')) {
                    double frequency = 0.0;
                    if (!NoteFrequency(name, frequency)) bad("'" + name + "' is not a note name");
                    if (frequency >= nyquist) bad("'" + name + "' is too high for the sample rate");
                    note.frequencies.push_back(frequency);
                }
            }
            beat += note.beats;
            pattern.push_back(note);
        }
    }
    std::vector<Note> notes;
    // Each copy is shifted by the whole pattern's length: "A3:2 r:1" with repeat 2 gives notes at
    // beats 0, 2, 3 and 5.
    for (int r = 0; r < repeat; ++r) {
        for (Note note : pattern) {
            note.beat += beat * r;
            notes.push_back(note);
        }
    }
    return notes;
}

Layer ReadLayer(const json& value, const std::string& where, Random* random, const SampleRecipe& sample,
                const std::map<std::string, Instrument>& instruments, double secondsPerBeat) {
    Fields fields(value, where, random);
    Layer layer;
    layer.source = fields.Choice<SourceKind>(
        "source", SourceKind::Noise,
        {{"noise", SourceKind::Noise}, {"tone", SourceKind::Tone}, {"grains", SourceKind::Grains}, {"sequence", SourceKind::Sequence}});
    if (!fields.Has("source")) fields.Need("source");
    // A start replaces the layer's default starts. It may be one time or a non-empty list, each
    // time within the sample's length.
    if (const json* start = fields.Find("start")) {
        layer.starts.clear();
        if (start->is_array()) {
            for (const json& at : *start) layer.starts.push_back(fields.NumberOf(at, "start", 0.0, sample.length));
            if (layer.starts.empty()) fields.Problem("start", "must name at least one time");
        } else {
            layer.starts.push_back(fields.NumberOf(*start, "start", 0.0, sample.length));
        }
    }
    layer.length = fields.Number("length", -1.0, 0.001, 600.0);
    layer.level = fields.Number("level", 1.0, 0.0, 10.0);
    if (const json* envelope = fields.Find("envelope")) layer.envelope = ReadEnvelope(*envelope, fields.Where("envelope"), random);
    layer.swell = fields.ModulationOf("swell", 1.0);
    layer.tremolo = fields.ModulationOf("tremolo", 1.0);
    layer.effects = ReadEffects(fields, "effects", sample.rate);
    const double nyquist = sample.rate * 0.5;

    switch (layer.source) {
        case SourceKind::Noise:
            layer.color = fields.Choice<NoiseColor>(
                "color", NoiseColor::White, {{"white", NoiseColor::White}, {"pink", NoiseColor::Pink}, {"brown", NoiseColor::Brown}});
            break;
        case SourceKind::Tone:
            layer.wave = fields.Choice("wave", Wave::Sine, waves);
            // The tone's frequency defaults to an exponential curve, while the fm index and the
            // grain rate default to linear.
            layer.frequency = fields.CurveOf("frequency", true, 1.0, nyquist);
            layer.vibrato = fields.ModulationOf("vibrato", 12.0);
            layer.wander = fields.ModulationOf("wander", 24.0);
            layer.voices = fields.Integer("voices", 1, 1, 8);
            layer.detune = fields.Number("detune", 0.0, 0.0, 100.0);
            if (const json* fm = fields.Find("fm")) {
                Fields fmFields(*fm, fields.Where("fm"), random);
                layer.fmRatio = fmFields.Number("ratio", 0.01, 20.0);
                layer.fmIndex = fmFields.CurveOf("index", false, 0.0, 50.0);
                fmFields.Done();
            }
            break;
        case SourceKind::Grains: {
            layer.rate = fields.CurveOf("rate", false, 0.0, 5000.0);
            // The grain object is required; its Range keys fall back to the layer's current grain
            // values.
            const json& grain = fields.Need("grain");
            Fields grainFields(grain, fields.Where("grain"), random);
            layer.grain = grainFields.Choice<GrainKind>(
                "kind", GrainKind::Noise, {{"noise", GrainKind::Noise}, {"click", GrainKind::Click}, {"tone", GrainKind::Tone}});
            layer.grainFrequency = grainFields.Range("frequency", layer.grainFrequency, 10.0, nyquist);
            layer.grainLength = grainFields.Range("length", layer.grainLength, 0.0005, 2.0);
            layer.grainLevel = grainFields.Range("level", layer.grainLevel, 0.0, 1.0);
            layer.grainQ = grainFields.Number("q", layer.grainQ, 0.1, 50.0);
            layer.glide = grainFields.Number("glide", 1.0, 0.05, 20.0);
            grainFields.Done();
            break;
        }
        case SourceKind::Sequence: {
            const std::string name = fields.Text("instrument");
            auto found = instruments.find(name);
            // The lookup needs the instruments already read, which ReadSample does before reading
            // any layers.
            if (found == instruments.end()) fields.Problem("instrument", "names '" + name + "', which the sample's \"instruments\" do not define");
            layer.instrument = found->second;
            layer.notes = ReadNotes(fields, nyquist);
            // Comes from the sample's tempo: 120 gives 0.5 s per beat.
            layer.secondsPerBeat = secondsPerBeat;
            break;
        }
    }
    fields.Done();
    return layer;
}

void CheckName(const std::string& name, const std::string& where) {
    // Names may hold only lower-case letters, digits, _ and / between non-empty parts, and must be
    // at least two characters long: "ui/click" passes, while "UI/Click" and "ui//click" fail.
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '/';
    });
    if (name.size() < 2 || !plain || name.front() == '/' || name.back() == '/' || name.find("//") != std::string::npos) {
        Fail(where + ": name '" + name + "' must be lower-case letters, digits and _ in folders split by /");
    }
}

SampleRecipe ReadSample(const json& value, const std::string& file, const std::string& name, std::uint64_t seed, int variant) {
    // Draws use a stream per variant, so each variant of one recipe gets its own values. The
    // synthesis seed mixes in variant + 1000, so it is not the seed of the draw stream.
    Random random(MixSeed(seed, static_cast<std::uint64_t>(variant)));
    const std::string where = file + ": " + name;
    Fields fields(value, where, &random);
    // ReadRecipes has already read these keys with its own Fields; here the results are discarded,
    // so the lookups matter only for what this Fields records before Done.
    fields.Find("name");
    fields.Find("variants");
    fields.Find("seed");
    SampleRecipe sample;
    sample.name = name;
    sample.source = file;
    sample.seed = MixSeed(seed, static_cast<std::uint64_t>(variant) + 1000);
    sample.rate = fields.Integer("rate", 22050, 8000, 48000);
    sample.length = fields.Number("length", 0.01, 300.0);
    sample.gain = fields.Number("gain", 0.9, 0.01, 1.0);
    sample.room = fields.Flag("room", false);
    sample.loop = fields.Flag("loop", false);
    // A looping sample takes a crossfade of at most half its length and no fades; a one-shot
    // sample takes fades of up to half its length each.
    if (sample.loop) {
        sample.crossfade = fields.Number("crossfade", 0.5, 0.01, 60.0);
        if (sample.crossfade > sample.length / 2.0) fields.Problem("crossfade", "must be at most half the length");
        sample.fadeIn = 0.0;
        sample.fadeOut = 0.0;
    } else {
        sample.fadeIn = fields.Number("fade_in", 0.001, 0.0, sample.length / 2.0);
        sample.fadeOut = fields.Number("fade_out", 0.02, 0.0, sample.length / 2.0);
    }
    const double tempo = fields.Number("tempo", 120.0, 10.0, 400.0);

    // Read before the layers so sequence layers can copy instruments by name.
    std::map<std::string, Instrument> instruments;
    if (const json* list = fields.Find("instruments")) {
        if (!list->is_object()) fields.Problem("instruments", "must be an object of named instruments");
        for (const auto& [instrumentName, instrument] : list->items()) {
            instruments[instrumentName] = ReadInstrument(instrument, fields.Where("instruments." + instrumentName), &random, sample.rate);
        }
    }
    sample.layers = ListOf(fields, "layers", [&](const json& item, const std::string& layerWhere) {
        return ReadLayer(item, layerWhere, &random, sample, instruments, 60.0 / tempo);
    });
    // Has separates an empty list from a missing key, so the two are reported differently.
    if (sample.layers.empty()) {
        if (fields.Has("layers")) fields.Problem("layers", "must hold at least one layer");
        fields.Need("layers");
    }
    sample.effects = ReadEffects(fields, "effects", sample.rate);
    fields.Done();
    return sample;
}

}  // namespace

std::vector<SampleRecipe> ReadRecipes(const json& file, const std::string& where) {
    // No generator at the top level, so any random range read here takes its low end.
    Fields top(file, where, nullptr);
    const json& samples = top.Need("samples");
    if (!samples.is_array()) top.Problem("samples", "must be a list [...]");
    top.Done();
    std::vector<SampleRecipe> recipes;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const json& sample = samples[i];
        const std::string at = where + ": samples[" + std::to_string(i) + "]";
        Fields fields(sample, at, nullptr);
        const std::string name = fields.Text("name");
        CheckName(name, at);
        const int variants = fields.Integer("variants", 0, 0, 99);
        const auto seed = static_cast<std::uint64_t>(fields.Integer("seed", 1, 0, 1 << 30));
        // Zero variants makes one sample under the plain name; 3 variants of "step" make step1,
        // step2 and step3.
        if (variants == 0) {
            recipes.push_back(ReadSample(sample, where, name, seed, 0));
        } else {
            for (int v = 1; v <= variants; ++v) recipes.push_back(ReadSample(sample, where, name + std::to_string(v), seed, v));
        }
    }
    return recipes;
}

std::vector<SampleRecipe> ReadRecipeFolder(const std::filesystem::path& folder) {
    if (!std::filesystem::is_directory(folder)) Fail("'" + folder.string() + "' is not a folder of recipes");
    std::vector<std::filesystem::path> files;
    // The files are sorted below, so the read order, and so the file blamed for a duplicate, does
    // not depend on the file system.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<SampleRecipe> recipes;
    std::map<std::string, std::string> seen;
    for (const auto& path : files) {
        std::ifstream in(path);
        if (!in) Fail("cannot read '" + path.string() + "'");
        json file;
        try {
            file = json::parse(in);
        } catch (const json::parse_error& error) {
            Fail(path.string() + ": " + error.what());
        }
        for (SampleRecipe& recipe : ReadRecipes(file, path.string())) {
            // Names must be unique within a file and across files; the error names the file that
            // made the name first.
            auto [previous, fresh] = seen.emplace(recipe.name, path.string());
            if (!fresh) Fail(path.string() + ": sample '" + recipe.name + "' is also made by " + previous->second);
            recipes.push_back(std::move(recipe));
        }
    }
    return recipes;
}

}  // namespace pelra::soundgen
