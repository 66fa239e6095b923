/*
 * Turns sound recipes into the files the game loads. GenerateAll reads every recipe, renders each
 * with Render, writes it as a 16-bit mono WAV through libsndfile and keeps a summary row per
 * sample. Samples not marked as room sounds are collected in recipe order. The keyword list of
 * those names is written once, after the loop has written every WAV. ReadWav goes the other way:
 * it reads a file libsndfile can open into interleaved 16-bit samples and records whether it was a
 * 16-bit PCM WAV.
 */
#include "SoundFiles.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "ToolRun.h"
#include "Render.h"
#include "engine/DataFiles.h"
#include "engine/FileIO.h"

namespace pelra::soundgen {

namespace {

using tools::Fail;

}  // namespace

// Scales by 32767, so -1 maps to -32767 rather than -32768 and the range stays symmetric. For
// example, 0.5 becomes lround(16383.5) = 16384, and 1.2 becomes 39320 before it is clamped to
// 32767.
std::vector<std::int16_t> ToPcm16(const Signal& signal) {
    std::vector<std::int16_t> pcm(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const long value = std::lround(static_cast<double>(signal[i]) * 32767.0);
        // Clamping the long before the narrowing cast stops out-of-range samples from wrapping
        // around in int16.
        pcm[i] = static_cast<std::int16_t>(std::clamp(value, -32767L, 32767L));
    }
    return pcm;
}

void WriteWav(const std::filesystem::path& path, const Signal& signal, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // On write, libsndfile takes the rate, channel count and format from info. A null handle means
    // the open failed, and sf_strerror(nullptr) describes that failure.
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) Fail("cannot write '" + path.string() + "': " + sf_strerror(nullptr));
    const std::vector<std::int16_t> pcm = ToPcm16(signal);
    const sf_count_t written = sf_write_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    // The file is closed before the checks, so the handle is released even after a short write. A
    // short write and a failed close are both reported.
    const int closed = sf_close(file);
    if (written != static_cast<sf_count_t>(pcm.size()) || closed != 0) Fail("cannot write '" + path.string() + "'");
}

WavInfo ReadWav(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) Fail("cannot read '" + path.string() + "': " + sf_strerror(nullptr));
    WavInfo wav;
    wav.rate = info.samplerate;
    wav.channels = info.channels;
    wav.pcm16 = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
    // frames counts per channel, so the buffer needs frames * channels interleaved samples.
    wav.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_read_short(file, wav.samples.data(), static_cast<sf_count_t>(wav.samples.size()));
    sf_close(file);
    return wav;
}

void WriteSoundList(const std::filesystem::path& path, const std::vector<std::string>& names) {
    const std::string text = "Sound samples loaded at start, written by pelra-soundgen from content/sounds.\n" +
                             KeywordListText(soundListKeyword, names);
    if (!WriteTextFile(path.string(), text)) Fail("cannot write '" + path.string() + "'");
}

std::vector<Generated> GenerateAll(const std::filesystem::path& recipes, const std::filesystem::path& soundFolder) {
    const std::vector<SampleRecipe> samples = ReadRecipeFolder(recipes);
    std::vector<Generated> done;
    std::vector<std::string> listed;
    for (const SampleRecipe& sample : samples) {
        // Each recipe is rendered and written before the next one starts. seconds is the sample
        // count divided by the recipe's rate, and bytes is the size of the written file.
        const Signal sound = Render(sample);
        const std::filesystem::path path = soundFolder / (sample.name + ".wav");
        // Lets a recipe name carry subfolders; it does nothing when the folder already exists.
        std::filesystem::create_directories(path.parent_path());
        WriteWav(path, sound, sample.rate);
        done.push_back({sample.name, static_cast<double>(sound.size()) / sample.rate, sample.room, sample.loop,
                        std::filesystem::file_size(path)});
        // Room samples are written to disk but left out of the start-up list.
        if (!sample.room) listed.push_back(sample.name);
    }
    WriteSoundList(soundFolder / soundListFile, listed);
    return done;
}

}  // namespace pelra::soundgen
