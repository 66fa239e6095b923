#include "graphics/Ms3dFile.h"

#include <cstring>

namespace pelra::ms3d {

namespace {

// Smallest stored sizes of the records whose size depends on their content.
constexpr std::size_t groupFixedBytes = 1 + nameChars + 2 + 1;
constexpr std::size_t keyframerBytes = 4 + 4 + 4;
constexpr std::size_t jointFixedBytes = 1 + nameChars + nameChars + 12 + 12 + 2 + 2;
constexpr std::size_t countLimit = 0xFFFF;

std::string Number(std::size_t n) { return std::to_string(n); }

// Little-endian reads over a byte range. Every caller checks Left() before
// reading, so the reads themselves need no test.
class Cursor {
public:
    Cursor(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    std::size_t Left() const { return size - at; }
    std::uint8_t U8() { return data[at++]; }
    std::int8_t I8() { return static_cast<std::int8_t>(U8()); }
    std::uint16_t U16() {
        const auto value = static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
        at += 2;
        return value;
    }
    std::uint32_t U32() {
        const std::uint32_t value = static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8) |
                                    (static_cast<std::uint32_t>(data[at + 2]) << 16) |
                                    (static_cast<std::uint32_t>(data[at + 3]) << 24);
        at += 4;
        return value;
    }
    float F32() {
        const std::uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    Vec3 V3() {
        Vec3 v;
        v.x = F32();
        v.y = F32();
        v.z = F32();
        return v;
    }
    // A zero-filled character field; the text ends at the first zero.
    std::string Text(std::size_t width) {
        const auto* chars = reinterpret_cast<const char*>(data + at);
        std::size_t length = 0;
        while (length < width && chars[length] != '\0') ++length;
        at += width;
        return std::string(chars, length);
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

class Writer {
public:
    void U8(std::uint8_t value) { bytes.push_back(value); }
    void U16(std::uint16_t value) {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
    void F32(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        U32(bits);
    }
    void V3(Vec3 v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Floats(const std::array<float, 4>& values) {
        for (float value : values) F32(value);
    }
    // The caller has checked that the text fits.
    void Text(const std::string& text, std::size_t width) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.insert(bytes.end(), width - text.size(), 0);
    }

    std::vector<std::uint8_t> bytes;
};

// A text fits when it is no longer than its field and has no zero byte, which
// would end it early on reading.
bool Fits(const std::string& text, std::size_t width, const std::string& what, std::string& problem) {
    if (text.size() > width) {
        problem = what + " '" + text + "' is longer than " + Number(width) + " characters";
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        problem = what + " contains a zero byte";
        return false;
    }
    return true;
}

bool CountFits(std::size_t count, const std::string& what, std::string& problem) {
    if (count <= countLimit) return true;
    problem = "too many " + what + " (" + Number(count) + ") for a 16-bit count";
    return false;
}

void ReadKeys(Cursor& in, std::vector<Keyframe>& keys, std::uint16_t count) {
    keys.resize(count);
    for (Keyframe& key : keys) {
        key.time = in.F32();
        key.value = in.V3();
    }
}

}  // namespace

std::optional<File> Decode(const std::uint8_t* data, std::size_t size, std::string& problem) {
    Cursor in(data, size);
    File file;
    auto fail = [&problem](std::string text) {
        problem = std::move(text);
        return std::optional<File>();
    };

    if (in.Left() < headerBytes) return fail("the file ends inside the header");
    for (char& c : file.id) c = static_cast<char>(in.U8());
    file.version = static_cast<std::int32_t>(in.U32());

    if (in.Left() < 2) return fail("the file ends before the vertex count");
    const std::size_t vertexCount = in.U16();
    if (vertexCount * vertexBytes > in.Left()) {
        return fail("the vertex count (" + Number(vertexCount) + ") goes beyond the end of the file");
    }
    file.vertices.resize(vertexCount);
    for (Vertex& vertex : file.vertices) {
        vertex.flags = in.U8();
        vertex.position = in.V3();
        vertex.bone = in.I8();
        vertex.referenceCount = in.U8();
    }

    if (in.Left() < 2) return fail("the file ends before the triangle count");
    const std::size_t triangleCount = in.U16();
    if (triangleCount * triangleBytes > in.Left()) {
        return fail("the triangle count (" + Number(triangleCount) + ") goes beyond the end of the file");
    }
    file.triangles.resize(triangleCount);
    for (Triangle& triangle : file.triangles) {
        triangle.flags = in.U16();
        for (std::uint16_t& index : triangle.vertices) index = in.U16();
        for (Vec3& normal : triangle.normals) normal = in.V3();
        for (float& s : triangle.s) s = in.F32();
        for (float& t : triangle.t) t = in.F32();
        triangle.smoothingGroup = in.U8();
        triangle.group = in.U8();
    }

    if (in.Left() < 2) return fail("the file ends before the group count");
    const std::size_t groupCount = in.U16();
    if (groupCount * groupFixedBytes > in.Left()) {
        return fail("the group count (" + Number(groupCount) + ") goes beyond the end of the file");
    }
    file.groups.resize(groupCount);
    for (std::size_t g = 0; g < groupCount; ++g) {
        Group& group = file.groups[g];
        if (in.Left() < groupFixedBytes) return fail("group (" + Number(g) + ") is cut short");
        group.flags = in.U8();
        group.name = in.Text(nameChars);
        const std::size_t count = in.U16();
        if (count * 2 + 1 > in.Left()) {
            return fail("group (" + Number(g) + ") lists more triangles (" + Number(count) + ") than the file holds");
        }
        group.triangles.resize(count);
        for (std::uint16_t& index : group.triangles) index = in.U16();
        group.material = in.I8();
    }

    if (in.Left() < 2) return fail("the file ends before the material count");
    const std::size_t materialCount = in.U16();
    if (materialCount * materialBytes > in.Left()) {
        return fail("the material count (" + Number(materialCount) + ") goes beyond the end of the file");
    }
    file.materials.resize(materialCount);
    for (Material& material : file.materials) {
        material.name = in.Text(nameChars);
        for (auto* colour : {&material.ambient, &material.diffuse, &material.specular, &material.emissive}) {
            for (float& value : *colour) value = in.F32();
        }
        material.shininess = in.F32();
        material.transparency = in.F32();
        material.mode = in.U8();
        material.texture = in.Text(fileNameChars);
        material.alphaMap = in.Text(fileNameChars);
    }

    if (in.Left() < keyframerBytes + 2) return fail("the file ends before the animation data");
    file.fps = in.F32();
    file.currentTime = in.F32();
    file.totalFrames = static_cast<std::int32_t>(in.U32());
    const std::size_t jointCount = in.U16();
    if (jointCount * jointFixedBytes > in.Left()) {
        return fail("the joint count (" + Number(jointCount) + ") goes beyond the end of the file");
    }
    file.joints.resize(jointCount);
    for (std::size_t j = 0; j < jointCount; ++j) {
        Joint& joint = file.joints[j];
        if (in.Left() < jointFixedBytes) return fail("joint (" + Number(j) + ") is cut short");
        joint.flags = in.U8();
        joint.name = in.Text(nameChars);
        joint.parent = in.Text(nameChars);
        joint.rotation = in.V3();
        joint.position = in.V3();
        const std::uint16_t rotationKeys = in.U16();
        const std::uint16_t positionKeys = in.U16();
        if ((static_cast<std::size_t>(rotationKeys) + positionKeys) * keyframeBytes > in.Left()) {
            return fail("joint (" + Number(j) + ") lists more keys (" + Number(rotationKeys) + " + " +
                        Number(positionKeys) + ") than the file holds");
        }
        ReadKeys(in, joint.rotationKeys, rotationKeys);
        ReadKeys(in, joint.positionKeys, positionKeys);
    }
    // Whatever follows the joints (comments, extra data) is not needed.
    return file;
}

std::optional<File> Read(std::FILE* stream, std::string& problem) {
    if (stream == nullptr) {
        problem = "the file cannot be opened";
        return std::nullopt;
    }
    // The buffer never holds more than the file itself; every count is then
    // checked against what is left of it.
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 65536> chunk;
    std::size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), stream)) > 0) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    }
    if (std::ferror(stream)) {
        problem = "the file cannot be read";
        return std::nullopt;
    }
    return Decode(bytes.data(), bytes.size(), problem);
}

std::optional<std::vector<std::uint8_t>> Encode(const File& file, std::string& problem) {
    if (!CountFits(file.vertices.size(), "vertices", problem) || !CountFits(file.triangles.size(), "triangles", problem) ||
        !CountFits(file.groups.size(), "groups", problem) || !CountFits(file.materials.size(), "materials", problem) ||
        !CountFits(file.joints.size(), "joints", problem)) {
        return std::nullopt;
    }
    for (const Group& group : file.groups) {
        if (!Fits(group.name, nameChars, "group name", problem) ||
            !CountFits(group.triangles.size(), "triangles in group '" + group.name + "'", problem)) {
            return std::nullopt;
        }
    }
    for (const Material& material : file.materials) {
        if (!Fits(material.name, nameChars, "material name", problem) ||
            !Fits(material.texture, fileNameChars, "texture file name", problem) ||
            !Fits(material.alphaMap, fileNameChars, "alpha map file name", problem)) {
            return std::nullopt;
        }
    }
    for (const Joint& joint : file.joints) {
        if (!Fits(joint.name, nameChars, "joint name", problem) || !Fits(joint.parent, nameChars, "parent name", problem) ||
            !CountFits(joint.rotationKeys.size(), "rotation keys in joint '" + joint.name + "'", problem) ||
            !CountFits(joint.positionKeys.size(), "position keys in joint '" + joint.name + "'", problem)) {
            return std::nullopt;
        }
    }

    Writer out;
    for (char c : file.id) out.U8(static_cast<std::uint8_t>(c));
    out.U32(static_cast<std::uint32_t>(file.version));
    out.U16(static_cast<std::uint16_t>(file.vertices.size()));
    for (const Vertex& vertex : file.vertices) {
        out.U8(vertex.flags);
        out.V3(vertex.position);
        out.U8(static_cast<std::uint8_t>(vertex.bone));
        out.U8(vertex.referenceCount);
    }
    out.U16(static_cast<std::uint16_t>(file.triangles.size()));
    for (const Triangle& triangle : file.triangles) {
        out.U16(triangle.flags);
        for (std::uint16_t index : triangle.vertices) out.U16(index);
        for (Vec3 normal : triangle.normals) out.V3(normal);
        for (float s : triangle.s) out.F32(s);
        for (float t : triangle.t) out.F32(t);
        out.U8(triangle.smoothingGroup);
        out.U8(triangle.group);
    }
    out.U16(static_cast<std::uint16_t>(file.groups.size()));
    for (const Group& group : file.groups) {
        out.U8(group.flags);
        out.Text(group.name, nameChars);
        out.U16(static_cast<std::uint16_t>(group.triangles.size()));
        for (std::uint16_t index : group.triangles) out.U16(index);
        out.U8(static_cast<std::uint8_t>(group.material));
    }
    out.U16(static_cast<std::uint16_t>(file.materials.size()));
    for (const Material& material : file.materials) {
        out.Text(material.name, nameChars);
        out.Floats(material.ambient);
        out.Floats(material.diffuse);
        out.Floats(material.specular);
        out.Floats(material.emissive);
        out.F32(material.shininess);
        out.F32(material.transparency);
        out.U8(material.mode);
        out.Text(material.texture, fileNameChars);
        out.Text(material.alphaMap, fileNameChars);
    }
    out.F32(file.fps);
    out.F32(file.currentTime);
    out.U32(static_cast<std::uint32_t>(file.totalFrames));
    out.U16(static_cast<std::uint16_t>(file.joints.size()));
    for (const Joint& joint : file.joints) {
        out.U8(joint.flags);
        out.Text(joint.name, nameChars);
        out.Text(joint.parent, nameChars);
        out.V3(joint.rotation);
        out.V3(joint.position);
        out.U16(static_cast<std::uint16_t>(joint.rotationKeys.size()));
        out.U16(static_cast<std::uint16_t>(joint.positionKeys.size()));
        for (const auto* keys : {&joint.rotationKeys, &joint.positionKeys}) {
            for (const Keyframe& key : *keys) {
                out.F32(key.time);
                out.V3(key.value);
            }
        }
    }
    return std::move(out.bytes);
}

bool Write(const std::string& path, const File& file, std::string& problem) {
    const std::optional<std::vector<std::uint8_t>> bytes = Encode(file, problem);
    if (!bytes) return false;
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr) {
        problem = "'" + path + "' cannot be opened for writing";
        return false;
    }
    const bool written = std::fwrite(bytes->data(), 1, bytes->size(), stream) == bytes->size();
    const bool closed = std::fclose(stream) == 0;
    if (!written || !closed) {
        problem = "'" + path + "' cannot be written";
        return false;
    }
    return true;
}

std::string FindBadReference(const File& file) {
    for (std::size_t i = 0; i < file.vertices.size(); ++i) {
        const int bone = file.vertices[i].bone;
        if (bone != -1 && (bone < 0 || static_cast<std::size_t>(bone) >= file.joints.size())) {
            return "vertex (" + Number(i) + ") names joint (" + std::to_string(bone) + ") which does not exist";
        }
    }
    for (std::size_t i = 0; i < file.triangles.size(); ++i) {
        const Triangle& triangle = file.triangles[i];
        for (std::uint16_t index : triangle.vertices) {
            if (index >= file.vertices.size()) {
                return "triangle (" + Number(i) + ") names vertex (" + Number(index) + ") which does not exist";
            }
        }
        if (triangle.group >= file.groups.size()) {
            return "triangle (" + Number(i) + ") names group (" + Number(triangle.group) + ") which does not exist";
        }
    }
    for (std::size_t g = 0; g < file.groups.size(); ++g) {
        const Group& group = file.groups[g];
        for (std::uint16_t index : group.triangles) {
            if (index >= file.triangles.size()) {
                return "group (" + Number(g) + ") names triangle (" + Number(index) + ") which does not exist";
            }
        }
        if (group.material >= 0 && static_cast<std::size_t>(group.material) >= file.materials.size()) {
            return "group (" + Number(g) + ") names material (" + std::to_string(group.material) +
                   ") which does not exist";
        }
    }
    return {};
}

}  // namespace pelra::ms3d
