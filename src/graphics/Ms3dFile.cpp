#include "graphics/Ms3dFile.h"

#include "engine/ByteStream.h"
#include "engine/FileIO.h"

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
    // The 16-bit count of a list of what, each record at least recordBytes
    // long. The reader refuses (false, with why in problem) a count missing
    // or beyond the end of the file.
    virtual bool Count(const char* what, std::size_t recordBytes, std::size_t& count, std::string& problem) = 0;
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
    bool Count(const char* what, std::size_t recordBytes, std::size_t& count, std::string& problem) override {
        if (in.Left() < 2) {
            problem = std::string("the file ends before the ") + what + " count";
            return false;
        }
        count = in.U16();
        if (count * recordBytes <= in.Left()) return true;
        problem = std::string("the ") + what + " count (" + Number(count) + ") goes beyond the end of the file";
        return false;
    }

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
    bool Count(const char*, std::size_t, std::size_t& count, std::string&) override {
        out.U16(static_cast<std::uint16_t>(count));
        return true;
    }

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

// A list's 16-bit count as stored; the writer's caller has checked that it
// fits.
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

// A list: its count, then each record, which describe gives with its index
// and which may fail with why in problem.
template <typename Item, typename DescribeItem>
bool DescribeList(FieldVisitor& record, const char* what, std::size_t recordBytes, std::vector<Item>& items,
                  std::string& problem, DescribeItem describe) {
    std::size_t count = items.size();
    if (!record.Count(what, recordBytes, count, problem)) return false;
    items.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!describe(items[i], i)) return false;
    }
    return true;
}

// A record whose size depends on its content: false, with why in problem,
// when the file cannot hold it.
template <typename Item>
bool DescribeGrowing(FieldVisitor& record, const char* what, std::size_t fixedBytes, Item& item, std::size_t index,
                     std::string& problem, bool (*describe)(FieldVisitor&, Item&, std::string&)) {
    const std::string place = std::string(what) + " (" + Number(index) + ")";
    if (!record.Holds(fixedBytes)) {
        problem = place + " is cut short";
        return false;
    }
    std::string why;
    if (describe(record, item, why)) return true;
    problem = place + " " + why;
    return false;
}

// The whole file in order; false, with why in problem, where the reader
// finds the file cut short or a count beyond its end.
bool DescribeFile(FieldVisitor& record, File& file, std::string& problem) {
    if (!record.Holds(headerBytes)) {
        problem = "the file ends inside the header";
        return false;
    }
    DescribeHeader(record, file);
    auto fixed = [&record](auto describe) {
        return [&record, describe](auto& item, std::size_t) {
            describe(record, item);
            return true;
        };
    };
    if (!DescribeList(record, "vertex", vertexBytes, file.vertices, problem, fixed(DescribeVertex)) ||
        !DescribeList(record, "triangle", triangleBytes, file.triangles, problem, fixed(DescribeTriangle)) ||
        !DescribeList(record, "group", groupFixedBytes, file.groups, problem, [&](Group& group, std::size_t g) {
            return DescribeGrowing(record, "group", groupFixedBytes, group, g, problem, DescribeGroup);
        }) ||
        !DescribeList(record, "material", materialBytes, file.materials, problem, fixed(DescribeMaterial))) {
        return false;
    }
    if (!record.Holds(keyframerBytes + 2)) {
        problem = "the file ends before the animation data";
        return false;
    }
    DescribeAnimation(record, file);
    // Whatever follows the joints (comments, extra data) is not needed.
    return DescribeList(record, "joint", jointFixedBytes, file.joints, problem, [&](Joint& joint, std::size_t j) {
        return DescribeGrowing(record, "joint", jointFixedBytes, joint, j, problem, DescribeJoint);
    });
}

}  // namespace

std::optional<File> Decode(const std::uint8_t* data, std::size_t size, std::string& problem) {
    ByteReader in(data, size);
    FieldReader fields(in);
    File file;
    if (!DescribeFile(fields, file, problem)) return std::nullopt;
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
    DescribeFile(fields, stored, problem);
    return std::move(fields.out.bytes);
}

bool Write(const std::string& path, const File& file, std::string& problem) {
    const std::optional<std::vector<std::uint8_t>> bytes = Encode(file, problem);
    if (!bytes) return false;
    FileHandle stream(path, "wb");
    if (!stream) {
        problem = "'" + path + "' cannot be opened for writing";
        return false;
    }
    if (std::fwrite(bytes->data(), 1, bytes->size(), stream.get()) != bytes->size() || std::fflush(stream.get()) != 0) {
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
