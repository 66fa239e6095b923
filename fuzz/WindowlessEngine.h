#pragma once

// An engine without a window whose error boxes are only counted, for the
// fuzz targets that go through the engine's own loaders.

#include "FuzzSupport.h"
#include "engine/Engine.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Dialogs.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"

namespace pelra::fuzz {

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
