#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/GlName.h"
#include "graphics/GlHandle.h"

namespace pelra {

class Engine;
class Renderer;

// What one texture may cost. Pictures are scaled down to at most
// maxTextureSide a side (the game's own are at most 512), and pictures of
// more pixels than maxPicturePixels are refused before they are decoded, so a
// small file that claims a huge picture costs no more than its header.
inline constexpr std::int32_t maxTextureSide = 2048;
inline constexpr std::int64_t maxPicturePixels = std::int64_t{4096} * 4096;

class TextureDevice;

// A texture goes back to the device that made it, while that can take it. A
// handle without a device only shows a texture another handle owns.
struct TextureFreer {
    TextureDevice* device = nullptr;
    void operator()(std::uint32_t glName) const;
};

using GlTexture = GlHandle<TextureFreer, noGlName>;

struct TextureEntry {
    GlTexture glName;
    std::string name;
    std::int32_t width = 0;  // above 0: holds a live texture
    std::int32_t height = 0;
};

// The textures the interface and effects use, in the order of their slots.
enum WellKnownTexture : std::int16_t {
    TEXTURE_FRAME_HORIZONTAL = 0,
    TEXTURE_FRAME_VERTICAL,
    TEXTURE_FRAME_TOP_LEFT,
    TEXTURE_FRAME_TOP_RIGHT,
    TEXTURE_FRAME_BOTTOM_LEFT,
    TEXTURE_FRAME_BOTTOM_RIGHT,
    TEXTURE_FRAME_PATTERN,
    TEXTURE_INVENTORY_BACKGROUND,
    TEXTURE_INVENTORY_SELECTION,
    TEXTURE_INVENTORY_UP,
    TEXTURE_INVENTORY_DOWN,
    TEXTURE_MAIN_BACKGROUND,
    TEXTURE_MAIN_TITLE,
    TEXTURE_SHADOW,
    TEXTURE_FONT,
    TEXTURE_DIGITAL_FONT,
    TEXTURE_FLARE,
    TEXTURE_FLARE_CENTER,
    TEXTURE_FLARE_RINGS,
    TEXTURE_WATER,
    TEXTURE_WATER_2,
    TEXTURE_WEAPON_TARGET,
    WELL_KNOWN_TEXTURE_COUNT
};

inline constexpr std::array<const char*, WELL_KNOWN_TEXTURE_COUNT> wellKnownTextureNames = {
    "menu/frame/horizontal",     "menu/frame/vertical",       "menu/frame/topleft",
    "menu/frame/topright",       "menu/frame/bottomleft",     "menu/frame/bottomright",
    "menu/frame/pattern",        "menu/inventory/background", "menu/inventory/selection",
    "menu/inventory/up",         "menu/inventory/down",       "menu/main/background",
    "menu/main/pelra",           "effect/shadow",             "font/font",
    "font/digital",              "effect/flare/flare",        "effect/flare/center",
    "effect/flare/rings",        "world/water/water",         "world/water/water2",
    "effect/weapon/target",
};

// The OpenGL side of texture loading. The manager decides what to load and
// keeps the table; this makes and drops the texture objects, so the loading
// logic also runs (and is tested) without a rendering context.
class TextureDevice {
public:
    virtual ~TextureDevice() = default;
    // False when no OpenGL context is current, for example once the window
    // has been closed; nothing may then be created or deleted.
    virtual bool Available() = 0;
    // Largest width or height a plain texture may have.
    virtual std::int32_t MaxSize() = 0;
    // A new texture from tightly packed rows (t = 0 first), no larger than
    // MaxSize: with mipmapped, RGB with every mip level and trilinear
    // filtering (the sides powers of two); otherwise RGB or RGBA by channels,
    // linear filtering and level 0 only. 0 on failure.
    virtual std::uint32_t Create(std::int32_t width, std::int32_t height, std::int32_t channels,
                                 const std::uint8_t* pixels, bool mipmapped) = 0;
    // A lightmap from tightly packed RGB rows: linear filtering, clamped at
    // the edges, level 0 only.
    virtual std::uint32_t CreateLightmap(std::int32_t width, std::int32_t height, const std::uint8_t* pixels) = 0;
    // Binds the texture and reads the size of its level 0 back.
    virtual void LevelSize(std::uint32_t glName, std::int32_t& width, std::int32_t& height) = 0;
    virtual void Delete(std::uint32_t glName) = 0;
};

// Every named texture of the game, in a fixed table, and the two-unit
// multitexture functions.
class TextureManager {
public:
    static constexpr int entryCount = 100;
    static constexpr std::int16_t styleReplace = 0;
    static constexpr std::int16_t styleAdd = 1;

    TextureManager();
    ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    Engine* engine = nullptr;
    Renderer* renderer = nullptr;

    // Reads the texture list of the art folder and loads every texture named.
    void Init();
    void LoadExtensions();
    void Shutdown();

    // Index of the first entry named exactly name; reports and gives -1 if none.
    std::int16_t Find(const std::string& name);
    // Loads folder + name + ".tga", else folder + name + ".bmp", into a new
    // texture. On failure glName is left as it was and the result is false.
    bool LoadTexture(const std::string& folder, const std::string& name, std::uint32_t& glName);
    // The same for an owner's handle: a new texture replaces (and frees) the
    // one it held.
    bool LoadTexture(const std::string& folder, const std::string& name, GlTexture& texture);
    void DeleteTextureId(std::uint32_t glName);

    // The OpenGL name of table entry index: noGlName outside the table, 0 (the
    // default texture) for an entry without an image.
    std::uint32_t GlName(std::int16_t index) const;
    // Table index of a well-known texture, -1 when it was not found.
    std::int16_t WellKnown(WellKnownTexture texture) const;

    // Unit layer (0 or 1) textured with entry index, combined by style
    // (styleReplace or styleAdd).
    void SetLayer(std::int16_t index, std::int16_t layer, std::int16_t style);
    // The same by OpenGL name; noGlName leaves the unit untextured.
    void SetLayerId(std::uint32_t glName, std::int16_t layer, std::int16_t style);
    // Unit 0 replaces with glName0, unit 1 adds glName1; unit 1 stays selected.
    void SetTwoTextures(std::uint32_t glName0, std::uint32_t glName1);
    void MultiTexCoord(float s0, float t0, float s1, float t1);
    void DisableSecondLayer();
    // Unit 0 takes its texture as it is instead of multiplying it with a
    // white current colour: the same picture, one multiplication and the
    // colour's interpolation less a pixel. Unit 0 stays selected.
    void TextureColourOnly(bool on);

    // OpenGL by default; tests put their own in its place before Init. It
    // comes before the table, which gives its textures back as it goes.
    std::unique_ptr<TextureDevice> device;

    std::int16_t lastIndex = -1;
    std::int16_t listLast = -1;
    std::array<TextureEntry, entryCount> entries;
    std::array<std::int16_t, WELL_KNOWN_TEXTURE_COUNT> wellKnown;

    using MultiTexCoord1f = void (*)(unsigned int target, float s);
    using MultiTexCoord2f = void (*)(unsigned int target, float s, float t);
    using MultiTexCoord3f = void (*)(unsigned int target, float s, float t, float r);
    using MultiTexCoord4f = void (*)(unsigned int target, float s, float t, float r, float q);
    using ActiveTexture = void (*)(unsigned int target);
    MultiTexCoord1f glMultiTexCoord1fARB = nullptr;
    MultiTexCoord2f glMultiTexCoord2fARB = nullptr;
    MultiTexCoord3f glMultiTexCoord3fARB = nullptr;
    MultiTexCoord4f glMultiTexCoord4fARB = nullptr;
    ActiveTexture glActiveTextureARB = nullptr;
    ActiveTexture glClientActiveTextureARB = nullptr;
    std::int32_t maxTextureUnits = 0;

private:
    void AddEntry(const std::string& name);
    void ResolveWellKnown();
    bool LoadTga(const std::string& path, const std::string& name, std::uint32_t& glName);
    bool LoadBmp(const std::string& path, const std::string& name, std::uint32_t& glName);
    // True when textures can be made; reported for name otherwise.
    bool ContextFor(const std::string& name);
    // The largest side a texture gets.
    std::int32_t LargestSide();
    // A new texture from the picture, resampled to the new size first.
    bool Upload(const std::string& name, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                std::int32_t channels, std::int32_t newWidth, std::int32_t newHeight, bool mipmapped,
                std::uint32_t& glName);
    void SelectUnit(std::int16_t layer);
    void SetCombineStyle(std::int16_t style);
};

}  // namespace pelra
