#pragma once

// Shared by the fuzz targets: a private working folder, an engine without a
// window whose error boxes are only counted, and the splitting of one input
// into the several files a reader takes together.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Dialogs.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"

namespace pelra::fuzz {

// Marks the end of one part of a split input; the seed gatherer joins files
// with it and the dictionary offers it to the mutator.
inline constexpr std::string_view partSeparator = "#PART#";

// Stops the process with a report libFuzzer keeps as a finding, for faults
// that are wrong results rather than memory errors.
[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

inline void Check(bool holds, const std::string& what) {
    if (!holds) Fail(what);
}

// Where two byte strings first differ, for the report of a failed check.
inline std::string FirstDifference(std::string_view a, std::string_view b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const auto around = [at](std::string_view s) {
        std::string hex;
        for (std::size_t i = at < 16 ? 0 : at - 16; i < s.size() && i < at + 32; ++i) {
            static constexpr char digits[] = "0123456789abcdef";
            hex += digits[static_cast<unsigned char>(s[i]) >> 4];
            hex += digits[static_cast<unsigned char>(s[i]) & 15];
            hex += i + 1 == at ? '|' : ' ';
        }
        return hex;
    };
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
           std::to_string(at) + ":\n" + around(a) + "\n---\n" + around(b);
}

inline void CheckSame(std::string_view a, std::string_view b, const std::string& what) {
    if (a != b) Fail(what + " (" + FirstDifference(a, b) + ")");
}

// The process works in a folder of its own (the engine's data folders are
// relative), in memory when possible; removed when the process ends.
inline const std::filesystem::path& WorkFolder() {
    // Plain characters: the exit handler runs after static objects are gone.
    static char made[4096];
    static const std::filesystem::path folder = [] {
        std::string base = "/tmp";
        if (const char* chosen = std::getenv("PELRA_FUZZ_TMP")) {
            base = chosen;
        } else if (access("/dev/shm", W_OK) == 0) {
            base = "/dev/shm";
        }
        std::filesystem::create_directories(base);
        const std::string pattern = base + "/pelra-fuzz-XXXXXX";
        if (pattern.size() >= sizeof made) Fail("work folder path too long");
        pattern.copy(made, pattern.size());
        if (mkdtemp(made) == nullptr) Fail("cannot make a work folder in " + base);
        std::filesystem::current_path(made);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::current_path("/", ignored);
            std::filesystem::remove_all(made, ignored);
        });
        return std::filesystem::path(made);
    }();
    return folder;
}

// False when the path cannot be a file (a name too long, a folder in the
// way); the engine then simply does not find it.
inline bool TryWriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return true;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    if (!TryWriteFile(path, bytes)) Fail("cannot write " + path.string());
}

// The input cut at each separator into exactly count parts (missing ones empty,
// the last taking the rest).
inline std::vector<std::string_view> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const std::size_t at = rest.find(partSeparator);
        if (at == std::string_view::npos) break;
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + partSeparator.size());
    }
    parts.push_back(rest);
    parts.resize(count);
    return parts;
}

// A read stream over a copy of bytes in memory.
class MemoryStream {
public:
    explicit MemoryStream(std::string_view bytes) : copy(bytes) {
        // An empty buffer cannot be opened as memory; an empty file reads the same.
        stream = copy.empty() ? std::fopen("/dev/null", "rb") : fmemopen(copy.data(), copy.size(), "rb");
        if (stream == nullptr) Fail("cannot open a memory stream");
    }
    ~MemoryStream() { std::fclose(stream); }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    std::FILE* get() const { return stream; }

private:
    std::string copy;
    std::FILE* stream;
};

// Collects what is written to a stream, in memory.
class MemoryOutput {
public:
    MemoryOutput() : stream(open_memstream(&buffer, &size)) {
        if (stream == nullptr) Fail("cannot open a memory output");
    }
    ~MemoryOutput() {
        if (stream != nullptr) std::fclose(stream);
        std::free(buffer);
    }
    MemoryOutput(const MemoryOutput&) = delete;
    MemoryOutput& operator=(const MemoryOutput&) = delete;
    std::FILE* get() const { return stream; }
    // Everything written so far; the stream stays open.
    std::string Bytes() {
        std::fflush(stream);
        return std::string(buffer, size);
    }

private:
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream;
};

// Writes data/model/fuzz.ms3d and fuzz.ini, and the animation bytes as the
// file of each of the first few animations the description lists (as the
// model's own reader takes them); names that are no file name are left out,
// so the model does not find them.
inline void WriteModelFiles(const std::filesystem::path& folder, const FileIO& io, std::string_view mesh,
                            std::string_view description, std::string_view animation) {
    constexpr std::size_t animationFilesWritten = 3;
    std::filesystem::remove_all(folder / "data");
    const std::filesystem::path models = folder / "data/model";
    WriteFile(models / "fuzz.ms3d", mesh);
    WriteFile(models / "fuzz.ini", description);
    std::vector<std::string> written;
    MemoryStream listed(description);
    io.ReadSections(listed.get(), {{"[MODEL_ANIMATION]", [&](std::FILE* s) {
                                        for (const std::string& name : io.ReadList(s)) {
                                            if (written.size() == animationFilesWritten) return;
                                            if (name.find_first_of(std::string_view("/\0", 2)) != std::string::npos ||
                                                std::find(written.begin(), written.end(), name) != written.end()) {
                                                continue;
                                            }
                                            written.push_back(name);
                                            TryWriteFile(models / ("fuzz_" + name + ".ms3d"), animation);
                                        }
                                    }}});
}

// Boxes are counted, never shown.
class CountingDialogs : public platform::Dialogs {
public:
    void Show(const std::string&, const std::string& text, platform::DialogIcon) override {
        ++shown;
        last = text;
    }
    bool AskYesNo(const std::string&, const std::string&) override { return true; }

    int shown = 0;
    std::string last;
};

class StoppedClock : public platform::Clock {
public:
    std::int32_t Milliseconds() override { return now; }
    std::int32_t now = 0;
};

// Stands in for OpenGL. Every pixel it is given is read, so a buffer shorter
// than its stated size shows up under AddressSanitizer.
class TouchingTextureDevice : public TextureDevice {
public:
    bool Available() override { return true; }
    std::int32_t MaxSize() override { return 2048; }
    std::uint32_t Create(std::int32_t width, std::int32_t height, std::int32_t channels, const std::uint8_t* pixels,
                         bool) override {
        Check(width > 0 && height > 0 && (channels == 3 || channels == 4), "texture of a bad size or depth");
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                  static_cast<std::size_t>(channels);
        unsigned sum = 0;
        for (std::size_t i = 0; i < bytes; ++i) sum += pixels[i];
        checksum ^= sum;
        lastWidth = width;
        lastHeight = height;
        // Names stay below noGlName however many textures a process makes.
        nextName = nextName % 9000 + 1;
        return nextName;
    }
    std::uint32_t CreateLightmap(std::int32_t width, std::int32_t height, const std::uint8_t* pixels) override {
        return Create(width, height, 3, pixels, false);
    }
    void LevelSize(std::uint32_t, std::int32_t& width, std::int32_t& height) override {
        width = lastWidth;
        height = lastHeight;
    }
    void Delete(std::uint32_t) override {}

    std::uint32_t nextName = 0;
    std::int32_t lastWidth = 0;
    std::int32_t lastHeight = 0;
    unsigned checksum = 0;
};

// An engine as the unit tests make it: no window, no sound device, the log
// kept in memory only, textures going to a touching device.
struct WindowlessEngine {
    WindowlessEngine() {
        auto touching = std::make_unique<TouchingTextureDevice>();
        device = touching.get();
        engine.renderer->textures->device = std::move(touching);
    }

    StoppedClock clock;
    CountingDialogs dialogs;
    Engine engine{clock, dialogs};
    TouchingTextureDevice* device = nullptr;
};

}  // namespace pelra::fuzz
