#include "graphics/Ms3dFile.h"

#include "engine/ByteStream.h"

namespace pelra::ms3d {

namespace {

// Smallest stored sizes of the records whose size depends on their content.
constexpr std::size_t groupFixedBytes = 1 + nameChars + 2 + 1;
constexpr std::size_t keyframerBytes = 4 + 4 + 4;
constexpr std::size_t jointFixedBytes = 1 + nameChars + nameChars + 12 + 12 + 2 + 2;
constexpr std::size_t countLimit = 0xFFFF;

std::string Number(std::size_t n) { return std::to_string(n); }

// Walks the fields of an MS3D record in file order. Each record's layout is
// written once, as a Describe function calling these in order; decoding and
// encoding are visitors over it.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void U8(const char* name, std::uint8_t& value) = 0;
    virtual void I8(const char* name, std::int8_t& value) = 0;
    virtual void U16(const char* name, std::uint16_t& value) = 0;
    virtual void I32(const char* name, std::int32_t& value) = 0;
    virtual void F32(const char* name, float& value) = 0;
    virtual void Vector(const char* name, Vec3& value) = 0;
    // A zero-filled character field of width bytes.
    virtual void Text(const char* name, std::string& value, std::size_t width) = 0;
    // Whether the rest of the file holds count bytes more; asked before a
    // count read from the file makes anything grow.
    virtual bool Holds(std::size_t count) = 0;
};

// Every caller checks Left() (through Holds or before a record of fixed
// size), so the reads never come short.
class FieldReader : public FieldVisitor {
public:
    explicit FieldReader(ByteReader& in) : in(in) {}
    void U8(const char*, std::uint8_t& value) override { value = in.U8(); }
    void I8(const char*, std::int8_t& value) override { value = in.I8(); }
    void U16(const char*, std::uint16_t& value) override { value = in.U16(); }
    void I32(const char*, std::int32_t& value) override { value = in.I32(); }
    void F32(const char*, float& value) override { value = in.F32(); }
    void Vector(const char*, Vec3& value) override { value = in.V3(); }
    void Text(const char*, std::string& value, std::size_t width) override { value = in.Text(width); }
    bool Holds(std::size_t count) override { return count <= in.Left(); }

private:
    ByteReader& in;
};

// The caller has checked every text and count first (Fits, CountFits).
class FieldWriter : public FieldVisitor {
public:
    void U8(const char*, std::uint8_t& value) override { out.U8(value); }
    void I8(const char*, std::int8_t& value) override { out.I8(value); }
    void U16(const char*, std::uint16_t& value) override { out.U16(value); }
    void I32(const char*, std::int32_t& value) override { out.I32(value); }
    void F32(const char*, float& value) override { out.F32(value); }
    void Vector(const char*, Vec3& value) override { out.V3(value); }
    void Text(const char*, std::string& value, std::size_t width) override { out.Text(value, width); }
    bool Holds(std::size_t) override { return true; }

    ByteWriter out;
};

void DescribeHeader(FieldVisitor& record, File& file) {
    for (char& c : file.id) {
        auto byte = static_cast<std::uint8_t>(c);
        record.U8("id", byte);
        c = static_cast<char>(byte);
    }
    record.I32("version", file.version);
}

void DescribeVertex(FieldVisitor& record, Vertex& vertex) {
    record.U8("flags", vertex.flags);
    record.Vector("position", vertex.position);
    record.I8("bone", vertex.bone);
    record.U8("referenceCount", vertex.referenceCount);
}

void DescribeTriangle(FieldVisitor& record, Triangle& triangle) {
    record.U16("flags", triangle.flags);
    for (std::uint16_t& index : triangle.vertices) record.U16("vertex", index);
    for (Vec3& normal : triangle.normals) record.Vector("normal", normal);
    for (float& s : triangle.s) record.F32("s", s);
    for (float& t : triangle.t) record.F32("t", t);
    record.U8("smoothingGroup", triangle.smoothingGroup);
    record.U8("group", triangle.group);
}

// A list's 16-bit count as stored; the caller has checked that it fits.
std::uint16_t StoredCount(std::size_t size) { return static_cast<std::uint16_t>(size); }

// False, with what is wrong in problem, when the file cannot hold the
// triangle list the group names.
bool DescribeGroup(FieldVisitor& record, Group& group, std::string& problem) {
    record.U8("flags", group.flags);
    record.Text("name", group.name, nameChars);
    std::uint16_t count = StoredCount(group.triangles.size());
    record.U16("triangleCount", count);
    if (!record.Holds(count * std::size_t{2} + 1)) {
        problem = "lists more triangles (" + Number(count) + ") than the file holds";
        return false;
    }
    group.triangles.resize(count);
    for (std::uint16_t& index : group.triangles) record.U16("triangle", index);
    record.I8("material", group.material);
    return true;
}

void DescribeMaterial(FieldVisitor& record, Material& material) {
    record.Text("name", material.name, nameChars);
    for (auto* colour : {&material.ambient, &material.diffuse, &material.specular, &material.emissive}) {
        for (float& value : *colour) record.F32("colour", value);
    }
    record.F32("shininess", material.shininess);
    record.F32("transparency", material.transparency);
    record.U8("mode", material.mode);
    record.Text("texture", material.texture, fileNameChars);
    record.Text("alphaMap", material.alphaMap, fileNameChars);
}

void DescribeAnimation(FieldVisitor& record, File& file) {
    record.F32("fps", file.fps);
    record.F32("currentTime", file.currentTime);
    record.I32("totalFrames", file.totalFrames);
}

void DescribeKeyframe(FieldVisitor& record, Keyframe& key) {
    record.F32("time", key.time);
    record.Vector("value", key.value);
}

// False, with what is wrong in problem, when the file cannot hold the keys
// the joint names.
bool DescribeJoint(FieldVisitor& record, Joint& joint, std::string& problem) {
    record.U8("flags", joint.flags);
    record.Text("name", joint.name, nameChars);
    record.Text("parent", joint.parent, nameChars);
    record.Vector("rotation", joint.rotation);
    record.Vector("position", joint.position);
    std::uint16_t rotationCount = StoredCount(joint.rotationKeys.size());
    std::uint16_t positionCount = StoredCount(joint.positionKeys.size());
    record.U16("rotationKeyCount", rotationCount);
    record.U16("positionKeyCount", positionCount);
    if (!record.Holds((static_cast<std::size_t>(rotationCount) + positionCount) * keyframeBytes)) {
        problem = "lists more keys (" + Number(rotationCount) + " + " + Number(positionCount) + ") than the file holds";
        return false;
    }
    joint.rotationKeys.resize(rotationCount);
    joint.positionKeys.resize(positionCount);
    for (Keyframe& key : joint.rotationKeys) DescribeKeyframe(record, key);
    for (Keyframe& key : joint.positionKeys) DescribeKeyframe(record, key);
    return true;
}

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

}  // namespace

std::optional<File> Decode(const std::uint8_t* data, std::size_t size, std::string& problem) {
    ByteReader in(data, size);
    FieldReader fields(in);
    File file;
    auto fail = [&problem](std::string text) {
        problem = std::move(text);
        return std::optional<File>();
    };
    // The count of a list of records of at least recordBytes each; false
    // when it is missing or goes beyond the end of the file.
    auto readCount = [&](const char* what, std::size_t recordBytes, std::size_t& count) {
        if (in.Left() < 2) {
            problem = std::string("the file ends before the ") + what + " count";
            return false;
        }
        count = in.U16();
        if (count * recordBytes <= in.Left()) return true;
        problem = std::string("the ") + what + " count (" + Number(count) + ") goes beyond the end of the file";
        return false;
    };

    if (in.Left() < headerBytes) return fail("the file ends inside the header");
    DescribeHeader(fields, file);

    std::size_t count = 0;
    if (!readCount("vertex", vertexBytes, count)) return std::nullopt;
    file.vertices.resize(count);
    for (Vertex& vertex : file.vertices) DescribeVertex(fields, vertex);

    if (!readCount("triangle", triangleBytes, count)) return std::nullopt;
    file.triangles.resize(count);
    for (Triangle& triangle : file.triangles) DescribeTriangle(fields, triangle);

    if (!readCount("group", groupFixedBytes, count)) return std::nullopt;
    file.groups.resize(count);
    for (std::size_t g = 0; g < count; ++g) {
        if (in.Left() < groupFixedBytes) return fail("group (" + Number(g) + ") is cut short");
        std::string why;
        if (!DescribeGroup(fields, file.groups[g], why)) return fail("group (" + Number(g) + ") " + why);
    }

    if (!readCount("material", materialBytes, count)) return std::nullopt;
    file.materials.resize(count);
    for (Material& material : file.materials) DescribeMaterial(fields, material);

    if (in.Left() < keyframerBytes + 2) return fail("the file ends before the animation data");
    DescribeAnimation(fields, file);
    if (!readCount("joint", jointFixedBytes, count)) return std::nullopt;
    file.joints.resize(count);
    for (std::size_t j = 0; j < count; ++j) {
        if (in.Left() < jointFixedBytes) return fail("joint (" + Number(j) + ") is cut short");
        std::string why;
        if (!DescribeJoint(fields, file.joints[j], why)) return fail("joint (" + Number(j) + ") " + why);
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

    // The visitors take fields by reference both ways, as room records do.
    File stored = file;
    FieldWriter fields;
    std::string unused;
    DescribeHeader(fields, stored);
    fields.out.U16(StoredCount(stored.vertices.size()));
    for (Vertex& vertex : stored.vertices) DescribeVertex(fields, vertex);
    fields.out.U16(StoredCount(stored.triangles.size()));
    for (Triangle& triangle : stored.triangles) DescribeTriangle(fields, triangle);
    fields.out.U16(StoredCount(stored.groups.size()));
    for (Group& group : stored.groups) DescribeGroup(fields, group, unused);
    fields.out.U16(StoredCount(stored.materials.size()));
    for (Material& material : stored.materials) DescribeMaterial(fields, material);
    DescribeAnimation(fields, stored);
    fields.out.U16(StoredCount(stored.joints.size()));
    for (Joint& joint : stored.joints) DescribeJoint(fields, joint, unused);
    return std::move(fields.out.bytes);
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
