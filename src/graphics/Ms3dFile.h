#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/Vec3.h"

namespace pelra::ms3d {

// The MilkShape 3D binary format as stored: little-endian, unpadded, names
// in fixed zero-filled character fields. Values are kept exactly as in the
// file (t not flipped, key times in seconds); the model loader converts.

struct Vertex {  // 15 bytes
    std::uint8_t flags = 0;
    Vec3 position;
    std::int8_t bone = -1;
    std::uint8_t referenceCount = 0;
};

struct Triangle {  // 70 bytes
    std::uint16_t flags = 0;
    std::array<std::uint16_t, 3> vertices{};
    std::array<Vec3, 3> normals{};
    std::array<float, 3> s{};
    std::array<float, 3> t{};
    std::uint8_t smoothingGroup = 1;
    std::uint8_t group = 0;
};

struct Group {  // 1 + 32 + 2 + 2 n + 1 bytes
    std::uint8_t flags = 0;
    std::string name;  // 32 characters at most
    std::vector<std::uint16_t> triangles;
    std::int8_t material = -1;
};

struct Material {  // 361 bytes
    std::string name;  // 32 characters at most
    std::array<float, 4> ambient{};
    std::array<float, 4> diffuse{};
    std::array<float, 4> specular{};
    std::array<float, 4> emissive{};
    float shininess = 0.0f;
    float transparency = 1.0f;
    std::uint8_t mode = 0;
    std::string texture;   // 128 characters at most
    std::string alphaMap;  // 128 characters at most
};

struct Keyframe {  // 16 bytes
    float time = 0.0f;  // seconds in the file
    Vec3 value;
};

struct Joint {
    std::uint8_t flags = 0;
    std::string name;    // 32 characters at most
    std::string parent;  // 32 characters at most
    Vec3 rotation;       // radians
    Vec3 position;
    std::vector<Keyframe> rotationKeys;
    std::vector<Keyframe> positionKeys;
};

struct File {
    std::array<char, 10> id{'M', 'S', '3', 'D', '0', '0', '0', '0', '0', '0'};
    std::int32_t version = 4;
    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    std::vector<Group> groups;
    std::vector<Material> materials;
    float fps = 24.0f;
    float currentTime = 0.0f;
    std::int32_t totalFrames = 0;
    std::vector<Joint> joints;
};

// Fixed sizes of the stored records.
inline constexpr std::size_t headerBytes = 14;
inline constexpr std::size_t vertexBytes = 15;
inline constexpr std::size_t triangleBytes = 70;
inline constexpr std::size_t materialBytes = 361;
inline constexpr std::size_t keyframeBytes = 16;
inline constexpr std::size_t nameChars = 32;
inline constexpr std::size_t fileNameChars = 128;

// Reads a whole file. On damage (a cut-off file, counts beyond the data)
// returns nothing and says why in problem.
std::optional<File> Read(std::FILE* stream, std::string& problem);
// Writes a whole file; false when a name is too long for its field or the
// file cannot be written.
bool Write(const std::string& path, const File& file, std::string& problem);

// The same on bytes in memory. Decode never reads past size and checks every
// count against the bytes left before it allocates anything.
std::optional<File> Decode(const std::uint8_t* data, std::size_t size, std::string& problem);
// Nothing when a name is too long for its field or a count does not fit in
// 16 bits.
std::optional<std::vector<std::uint8_t>> Encode(const File& file, std::string& problem);

// The cross references of a decoded file: triangle to vertex and group, group
// to triangle and material, vertex to joint. Empty when all name something
// that exists, else the first that does not.
std::string FindBadReference(const File& file);

}  // namespace pelra::ms3d
