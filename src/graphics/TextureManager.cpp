/*
 * Loads the textures named in the art folder's list into a fixed table, and binds them, including
 * to the two multitexture units. Init reads the list section, and AddEntry loads each name: a TGA
 * when one exists, otherwise a BMP. The decoded pixels are fitted to the largest allowed side (for
 * BMPs, to the size the mip-map builder would choose), box-filtered to that size by Resample, and
 * uploaded through a TextureDevice. GlTextureDevice is that device here; its Available check
 * guards uploads and deletes. Find turns a name into a table index, GlName turns an index into a
 * GL name, and SelectUnit and SetLayer use entry points fetched by LoadExtensions.
 */
#include "graphics/TextureManager.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/DataFiles.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/platform/BmpDecoder.h"
#include "engine/platform/Window.h"
#include "graphics/TgaImage.h"

namespace pelra {

namespace {

constexpr const char* moduleTexture = "QB_TEXTURE";
constexpr const char* moduleMultitexture = "QB_MULTITEXTURE";

// The size the mip-map builder would pick: each side to a power of two (the
// lower one unless the two bits below the top one are set), halved while
// larger than allowed.
std::int32_t MipmapSide(std::int32_t side, std::int32_t largest) {
    // 48 (binary 110000) gives powers 2, 4, 8, 16 for 48, 24, 12 and 6, then meets 3 and
    // multiplies by 4: 64. 40 (101000) gives 32, 3 gives 4, and 0 or 1 gives 1.
    std::int32_t power = 1;
    for (std::int32_t value = side; value > 1; value >>= 1) {
        if (value == 3) {
            power *= 4;
            break;
        }
        power *= 2;
    }
    while (power > largest && power > 1) power /= 2;
    return power;
}

// A side halved (rounding up) while larger than allowed, as a picture
// without mip levels keeps its own size otherwise.
std::int32_t FittedSide(std::int32_t side, std::int32_t largest) {
    while (side > largest && side > 1) side = (side + 1) / 2;
    return side;
}

// The input samples output sample i covers, [i * in / out, (i + 1) * in / out),
// each with its share of the output.
struct Share {
    std::int32_t index;
    double weight;
};

std::vector<std::vector<Share>> Shares(std::int32_t count, std::int32_t newCount) {
    std::vector<std::vector<Share>> shares(static_cast<std::size_t>(newCount));
    const double scale = static_cast<double>(count) / static_cast<double>(newCount);
    for (std::int32_t i = 0; i < newCount; ++i) {
        const double start = i * scale, end = (i + 1) * scale;
        std::vector<Share>& covered = shares[static_cast<std::size_t>(i)];
        for (auto j = static_cast<std::int32_t>(start); j < count && j < end; ++j) {
            const double weight = std::min(end, j + 1.0) - std::max(start, static_cast<double>(j));
            if (weight > 0.0) covered.push_back({j, weight / scale});
        }
    }
    return shares;
}

// Resamples tightly packed rows by area averaging (a box filter, which
// repeats the nearest pixels when enlarging). Row by row, so a large picture
// needs no second copy of itself in between.
std::vector<std::uint8_t> Resample(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                                   std::int32_t channels, std::int32_t newWidth, std::int32_t newHeight) {
    const std::vector<std::vector<Share>> columns = Shares(width, newWidth);
    const std::vector<std::vector<Share>> rows = Shares(height, newHeight);
    const auto values = static_cast<std::size_t>(channels);
    const std::size_t rowValues = static_cast<std::size_t>(newWidth) * values;
    std::vector<std::uint8_t> result(rowValues * static_cast<std::size_t>(newHeight));
    std::vector<double> sum(rowValues);
    // Each output row sums its weighted input rows and columns into one double per output value;
    // the sums are then rounded and clamped to 0..255.
    for (std::size_t y = 0; y < rows.size(); ++y) {
        std::fill(sum.begin(), sum.end(), 0.0);
        for (const Share& row : rows[y]) {
            const std::uint8_t* line = pixels + static_cast<std::size_t>(row.index) * static_cast<std::size_t>(width) * values;
            for (std::size_t x = 0; x < columns.size(); ++x) {
                for (const Share& column : columns[x]) {
                    const double weight = row.weight * column.weight;
                    const std::uint8_t* pixel = line + static_cast<std::size_t>(column.index) * values;
                    for (std::size_t c = 0; c < values; ++c) sum[x * values + c] += weight * pixel[c];
                }
            }
        }
        for (std::size_t i = 0; i < rowValues; ++i) {
            result[y * rowValues + i] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[i]), 0L, 255L));
        }
    }
    return result;
}

class GlTextureDevice : public TextureDevice {
public:
    // True only while a GL context is current; the other methods issue GL calls and need one.
    bool Available() override { return platform::GlContextCurrent(); }

    std::int32_t MaxSize() override {
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        return size;
    }

    // The unpack alignment is saved and restored, so other uploads keep theirs. The mip-mapped
    // path, used by LoadBmp with 3 channels, always reads RGB; the other path stores RGBA when
    // there are 4 channels. When the mip-map build fails, the generated name is deleted and 0 is
    // returned.
    std::uint32_t Create(std::int32_t width, std::int32_t height, std::int32_t channels, const std::uint8_t* pixels,
                         bool mipmapped) override {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Rows are tightly packed; an RGB row is seldom a multiple of four bytes.
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        bool built = true;
        if (mipmapped) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // Bilinear in the nearer mip level: blending two levels costs the
            // software rasterizer a fifth of a room's frame and shows only
            // where a surface crosses from one level to the next.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            built = gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB8, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels) == 0;
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            const GLenum format = channels == 4 ? GL_RGBA : GL_RGB;
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                         pixels);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        if (!built) {
            glDeleteTextures(1, &name);
            return 0;
        }
        return name;
    }

    // RGB with linear filtering and clamped edges, so a lightmap's border does not blend with its
    // opposite side.
    std::uint32_t CreateLightmap(std::int32_t width, std::int32_t height, const std::uint8_t* pixels) override {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
        return name;
    }

    // Reports the size GL holds for level 0. Shutdown and GlName treat width > 0 as "has an
    // image".
    void LevelSize(std::uint32_t glName, std::int32_t& width, std::int32_t& height) override {
        // The same binding as the renderer's BindTextureId.
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, glName);
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        width = w;
        height = h;
    }

    void Delete(std::uint32_t glName) override {
        const GLuint name = glName;
        glDeleteTextures(1, &name);
    }
};

}  // namespace

void TextureFreer::operator()(std::uint32_t glName) const {
    // 0 is the default texture, which nobody made; closing the window has
    // already taken every texture with its context.
    if (device != nullptr && glName != 0 && device->Available()) device->Delete(glName);
}

// Every well-known slot is -1 until ResolveWellKnown fills it.
TextureManager::TextureManager() : device(std::make_unique<GlTextureDevice>()) { wellKnown.fill(-1); }

TextureManager::~TextureManager() = default;

// Starts the table empty (lastIndex -1). When the list file is missing, this returns before
// listLast is set and before the well-known textures are resolved.
void TextureManager::Init() {
    engine->LogLine("Loading textures...");
    lastIndex = -1;
    const std::string path = engine->folders.art + textureListFile;
    if (!engine->FileExists(path, true)) return;
    {
        FileHandle file(path, "r");
        bool tableFull = false;
        const FileIO& io = *engine->fileIO;
        io.ReadSections(file.get(), {{textureListKeyword, [&](std::FILE* stream) {
                                          for (const std::string& name : io.ReadList(stream)) {
                                              // A name fits while lastIndex + 1 < entryCount, so
                                              // with an entryCount of 4, indexes 0 to 3 are
                                              // filled.
                                              if (lastIndex + 1 < entryCount) {
                                                  AddEntry(name);
                                              } else if (!tableFull) {
                                                  // Names past the table are not loaded at all.
                                                  tableFull = true;
                                                  engine->ReportError(moduleTexture,
                                                                      "Texture list '" + path +
                                                                          "' names more textures than the table holds (" +
                                                                          Engine::FormatInt(entryCount) + ") !");
                                              }
                                          }
                                      }}});
    }
    listLast = lastIndex;
    ResolveWellKnown();
    engine->LogLine(Engine::FormatInt(lastIndex + 1) + " Textures loaded!");
}

// When loading fails, glName stays 0 and width stays 0, so GlName returns 0 for this entry. The
// size is read back from GL, so it reflects any fitting done during upload.
void TextureManager::AddEntry(const std::string& name) {
    ++lastIndex;
    TextureEntry& entry = entries[static_cast<std::size_t>(lastIndex)];
    entry.name = name;
    entry.width = 0;
    entry.height = 0;
    // An entry without an image keeps the default texture.
    entry.glName = 0;
    LoadTexture(engine->folders.art, name, entry.glName);
    if (device->Available()) device->LevelSize(entry.glName, entry.width, entry.height);
}

// Each slot gets the index of its name, or -1 together with Find's "not found" error.
void TextureManager::ResolveWellKnown() {
    for (std::size_t slot = 0; slot < wellKnown.size(); ++slot) wellKnown[slot] = Find(wellKnownTextureNames[slot]);
}

// A TGA is preferred; the BMP path is only tried when the TGA check fails.
bool TextureManager::LoadTexture(const std::string& folder, const std::string& name, std::uint32_t& glName) {
    const std::string tgaPath = folder + name + extension::tga;
    if (engine->FileExists(tgaPath, false)) {
        engine->LogLine(" TGA Texture loaded: '" + name + "'");
        if (!engine->FileExists(tgaPath, true)) return false;
        return LoadTga(tgaPath, name, glName);
    }
    engine->LogLine(" Texture loaded: '" + name + "'");
    const std::string bmpPath = folder + name + extension::bmp;
    if (!engine->FileExists(bmpPath, true)) return false;
    return LoadBmp(bmpPath, name, glName);
}

// Starts from the texture's current name, so a failed load leaves it unchanged. On success the new
// name is wrapped with a TextureFreer for this device.
bool TextureManager::LoadTexture(const std::string& folder, const std::string& name, GlTexture& texture) {
    std::uint32_t loaded = texture;
    if (!LoadTexture(folder, name, loaded)) return false;
    texture = GlTexture(loaded, {device.get()});
    return true;
}

// Not mip-mapped: the image keeps its size, halved only while larger than LargestSide, and may
// have 3 or 4 channels.
bool TextureManager::LoadTga(const std::string& path, const std::string& name, std::uint32_t& glName) {
    TgaImage image;
    const TgaStatus status = ReadTga(path, image, maxPicturePixels);
    if (status == TgaStatus::TooLarge) {
        engine->LogLine(" TGA '" + path + "' has more than " + std::to_string(maxPicturePixels) + " pixels, no texture!");
    }
    // A TGA of another kind, or cut short, gives no image, and the game goes on.
    if (status != TgaStatus::Ok && status != TgaStatus::TooLarge) {
        engine->LogLine(" TGA '" + path + "' could not be read: " + TgaStatusText(status) + ", no texture!");
    }
    if (status != TgaStatus::Ok) return false;
    if (!ContextFor(name)) return false;
    const std::int32_t largest = LargestSide();
    return Upload(name, image.pixels.data(), image.width, image.height, image.Channels(),
                  FittedSide(image.width, largest), FittedSide(image.height, largest), false, glName);
}

// BMPs always go up as 3-channel, mip-mapped textures.
bool TextureManager::LoadBmp(const std::string& path, const std::string& name, std::uint32_t& glName) {
    platform::DecodedBitmap bitmap;
    std::string why;
    if (!platform::DecodeBmp(path, maxPicturePixels, bitmap, why)) {
        // Like a TGA of another kind: no texture, and the game goes on.
        engine->LogLine(" Bitmap '" + path + "' could not be decoded: " + why + ", no texture!");
        return false;
    }
    if (!ContextFor(name)) return false;
    // GLU's own rescaling of other sizes loses rows of some pictures (3 x 2,
    // 5 x 4, ...); it gets the size it would choose instead.
    const std::int32_t largest = LargestSide();
    return Upload(name, bitmap.rgb.data(), bitmap.width, bitmap.height, 3, MipmapSide(bitmap.width, largest),
                  MipmapSide(bitmap.height, largest), true, glName);
}

bool TextureManager::ContextFor(const std::string& name) {
    if (device->Available()) return true;
    engine->ReportError(moduleTexture, "Texture '" + name + "' loaded without an OpenGL context!");
    return false;
}

// The smaller of maxTextureSide and the device's limit, never below 1. A device that reports 0
// still yields 1.
std::int32_t TextureManager::LargestSide() { return std::max(1, std::min(maxTextureSide, device->MaxSize())); }

// Resamples only when the target size differs, and the temporary buffer lives until Create has
// handed the pixels to GL. On failure glName is left unchanged.
bool TextureManager::Upload(const std::string& name, const std::uint8_t* pixels, std::int32_t width,
                            std::int32_t height, std::int32_t channels, std::int32_t newWidth, std::int32_t newHeight,
                            bool mipmapped, std::uint32_t& glName) {
    std::vector<std::uint8_t> resized;
    if (newWidth != width || newHeight != height) {
        resized = Resample(pixels, width, height, channels, newWidth, newHeight);
        pixels = resized.data();
    }
    const std::uint32_t created = device->Create(newWidth, newHeight, channels, pixels, mipmapped);
    if (created == 0) {
        engine->ReportError(moduleTexture, "Texture '" + name + "' could not be created!");
        return false;
    }
    glName = created;
    return true;
}

// noGlName means there is no texture. Otherwise the same freer is used, which also skips 0 and the
// case without a context.
void TextureManager::DeleteTextureId(std::uint32_t glName) {
    if (glName != noGlName) TextureFreer{device.get()}(glName);
}

// Only entries with width > 0 are released, through their GlTexture's Reset. Their width drops to
// 0, so GlName returns 0 for them afterwards. Every entry whose name is set is logged as deleted,
// whether released or not.
void TextureManager::Shutdown() {
    for (TextureEntry& entry : entries) {
        if (entry.width > 0) {
            entry.glName.Reset();
            entry.width = 0;
        }
        if (NameIsSet(entry.name)) engine->LogLine(" Texture deleted: '" + entry.name + "'");
    }
}

// Searches in list order, and the first match wins. A miss reports an error and returns -1, which
// GlName turns into noGlName.
std::int16_t TextureManager::Find(const std::string& name) {
    for (std::int16_t index = 0; index <= lastIndex; ++index) {
        if (entries[static_cast<std::size_t>(index)].name == name) return index;
    }
    engine->ReportError(moduleTexture, "Texture '" + name + "' not found!");
    return -1;
}

// Returns noGlName outside the table, and 0, the default texture, for an entry without an image.
std::uint32_t TextureManager::GlName(std::int16_t index) const {
    if (index < 0 || index > lastIndex) return noGlName;
    const TextureEntry& entry = entries[static_cast<std::size_t>(index)];
    return entry.width > 0 ? entry.glName : 0;
}

// Returns -1 for an enum value out of range or for a name Find did not find.
std::int16_t TextureManager::WellKnown(WellKnownTexture texture) const {
    if (texture < 0 || texture >= WELL_KNOWN_TEXTURE_COUNT) return -1;
    return wellKnown[static_cast<std::size_t>(texture)];
}

// Renderer::CheckExtensions calls this only when both extensions are listed. SelectUnit,
// MultiTexCoord and DisableSecondLayer test the pointers they use before calling them.
void TextureManager::LoadExtensions() {
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    maxTextureUnits = units;
    glMultiTexCoord1fARB = reinterpret_cast<MultiTexCoord1f>(platform::GlProcAddress("glMultiTexCoord1fARB"));
    glMultiTexCoord2fARB = reinterpret_cast<MultiTexCoord2f>(platform::GlProcAddress("glMultiTexCoord2fARB"));
    glMultiTexCoord3fARB = reinterpret_cast<MultiTexCoord3f>(platform::GlProcAddress("glMultiTexCoord3fARB"));
    glMultiTexCoord4fARB = reinterpret_cast<MultiTexCoord4f>(platform::GlProcAddress("glMultiTexCoord4fARB"));
    glActiveTextureARB = reinterpret_cast<ActiveTexture>(platform::GlProcAddress("glActiveTextureARB"));
    glClientActiveTextureARB = reinterpret_cast<ActiveTexture>(platform::GlProcAddress("glClientActiveTextureARB"));
}

void TextureManager::SelectUnit(std::int16_t layer) {
    GLenum unit = GL_TEXTURE0_ARB;
    if (layer == 0) {
        unit = GL_TEXTURE0_ARB;
    } else if (layer == 1) {
        unit = GL_TEXTURE1_ARB;
    } else {
        engine->ReportError(moduleMultitexture, "Undefined texture layer!");
        return;  // goes on with the unit already selected
    }
    // Without the extension (already reported) there is only unit 0.
    if (glActiveTextureARB != nullptr) glActiveTextureARB(unit);
}

// Only takes effect on a unit whose environment mode is GL_COMBINE_EXT; the
// units keep GL_MODULATE, so detail maps and lightmaps multiply.
void TextureManager::SetCombineStyle(std::int16_t style) {
    // styleReplace selects GL_REPLACE and styleAdd selects GL_ADD; any other style reports an
    // error and sets nothing.
    GLfloat function = GL_REPLACE;
    if (style == styleReplace) {
        function = GL_REPLACE;
    } else if (style == styleAdd) {
        function = GL_ADD;
    } else {
        engine->ReportError(moduleMultitexture, "Undefined combining style!");
        return;
    }
    glTexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, function);
}

// Binds by table index and, unlike SetLayerId, always enables texturing on the unit.
void TextureManager::SetLayer(std::int16_t index, std::int16_t layer, std::int16_t style) {
    SelectUnit(layer);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, GlName(index));
    SetCombineStyle(style);
}

// noGlName switches texturing off on that unit instead of binding.
void TextureManager::SetLayerId(std::uint32_t glName, std::int16_t layer, std::int16_t style) {
    SelectUnit(layer);
    if (glName == noGlName) {
        glDisable(GL_TEXTURE_2D);
    } else {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, glName);
    }
    SetCombineStyle(style);
}

// The base texture goes on unit 0 with the replace style, and the second on unit 1 with the add
// style.
void TextureManager::SetTwoTextures(std::uint32_t glName0, std::uint32_t glName1) {
    SetLayerId(glName0, 0, styleReplace);
    SetLayerId(glName1, 1, styleAdd);
}

// Without the extension only unit 0's coordinates are sent, and s1 and t1 are dropped.
void TextureManager::MultiTexCoord(float s0, float t0, float s1, float t1) {
    if (glMultiTexCoord2fARB == nullptr) {
        glTexCoord2f(s0, t0);
        return;
    }
    glMultiTexCoord2fARB(GL_TEXTURE0_ARB, s0, t0);
    glMultiTexCoord2fARB(GL_TEXTURE1_ARB, s1, t1);
}

// Always acts on unit 0. REPLACE shows the texture's colour alone, and MODULATE multiplies it by
// the vertex or lit colour.
void TextureManager::TextureColourOnly(bool on) {
    SelectUnit(0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, on ? GL_REPLACE : GL_MODULATE);
}

// Does nothing without the extension. Otherwise it leaves unit 0 active afterwards.
void TextureManager::DisableSecondLayer() {
    if (glActiveTextureARB == nullptr) return;
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE0_ARB);
}

}  // namespace pelra
