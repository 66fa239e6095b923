#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pelra {

class Engine;
class Renderer;

// OpenGL texture names use this for "no texture".
inline constexpr std::uint32_t noGlName = 9999;

struct TextureEntry {
    std::uint32_t glName = noGlName;
    std::string name;
    std::int32_t width = 0;  // above 0: holds a live texture
    std::int32_t height = 0;
};

// Every named texture of the game, in a fixed table, and the two-unit
// multitexture functions.
class TextureManager {
public:
    static constexpr int entryCount = 100;

    Engine* engine = nullptr;
    Renderer* renderer = nullptr;

    void Init();
    void LoadExtensions();
    void Shutdown();
    // The OpenGL name of table entry index, or noGlName.
    std::uint32_t GlName(std::int16_t index) const;

    std::int16_t lastIndex = -1;
    std::int16_t listLast = -1;
    std::array<TextureEntry, entryCount> entries;

    using MultiTexCoord2f = void (*)(unsigned int target, float s, float t);
    using ActiveTexture = void (*)(unsigned int target);
    MultiTexCoord2f glMultiTexCoord2fARB = nullptr;
    ActiveTexture glActiveTextureARB = nullptr;
    ActiveTexture glClientActiveTextureARB = nullptr;
    std::int32_t maxTextureUnits = 0;
};

}  // namespace pelra
