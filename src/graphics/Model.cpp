/*
 * Loads a mesh from an .ms3d file, along with tuning values and animation names from a keyword
 * description file, one .ms3d file per named animation, and bitmap skins. Load runs ReadMesh,
 * ReadDescription, LoadAnimation for each name, ApplyScale, FindBounds and LoadSkins in that
 * order. Each animation keeps its own unscaled, bone-space copy of the vertices and one matrix set
 * per joint. EvaluateAnimation fills the joints' final matrices for a time in frames, and
 * SkinVertices then moves the vertices into skinnedVertices with those matrices, so the two must
 * run in that order for the same animation. Release frees everything and clears loaded.
 */
#include "graphics/Model.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/DataFiles.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "graphics/Ms3dFile.h"
#include "graphics/Renderer.h"

namespace pelra {

namespace {

// The value the unwrapping of rotation keys compares against.
constexpr float pi = 3.14159265358f;

// angle moved by whole turns to within half a turn of previous.
float NearestTurn(float previous, float angle) {
    // The negated test also lets a NaN difference through unchanged. Example: previous 3.0 and
    // angle -3.0 differ by 6.0, which rounds to 1 turn, giving -3.0 + 6.283 = 3.283, only 0.283
    // from the previous key.
    if (!(std::fabs(previous - angle) > pi)) return angle;
    const float turns = std::round((previous - angle) / (2.0f * pi));
    // A non-finite turn count leaves the angle as it is.
    return std::isfinite(turns) ? angle + turns * 2.0f * pi : angle;
}

template <typename T>
void Free(std::vector<T>& array) {
    // Swapping with a fresh vector also gives the capacity back, which clear() would keep.
    std::vector<T>().swap(array);
}

// Reads an .ms3d file whole; the problem text when it is damaged.
std::optional<ms3d::File> ReadFile(const std::string& filePath, std::string& problem) {
    FileHandle stream(filePath, "rb");
    return ms3d::Read(stream.get(), problem);
}

// A joint of the file with its key times turned from seconds into frames.
Model::Joint FramedJoint(const ms3d::Joint& source, float fps, float& latestKey) {
    Model::Joint joint;
    joint.flags = source.flags;
    joint.name = source.name;
    joint.parent = source.parent;
    joint.rotation = source.rotation;
    joint.position = source.position;
    joint.rotationKeyCount = static_cast<std::uint16_t>(source.rotationKeys.size());
    joint.positionKeyCount = static_cast<std::uint16_t>(source.positionKeys.size());
    // Rotation and position keys share one loop through pairs of pointers to the source and target
    // vectors.
    const std::pair<const std::vector<ms3d::Keyframe>*, std::vector<Model::Keyframe>*> kinds[] = {
        {&source.rotationKeys, &joint.rotationKeys}, {&source.positionKeys, &joint.positionKeys}};
    for (const auto& [from, to] : kinds) {
        to->resize(from->size());
        // Key times become frames: at 24 fps a key at 1.5 seconds lands on frame 36.
        for (std::size_t k = 0; k < from->size(); ++k) {
            (*to)[k].time = (*from)[k].time * fps;
            (*to)[k].value = (*from)[k].value;
            // latestKey only grows. Callers pass one float for all joints, so it ends as the last
            // key frame of the whole set.
            latestKey = std::max(latestKey, (*to)[k].time);
        }
    }
    return joint;
}

// The keys' value at time: linear between the key before and the first key
// at or after time, the nearest key outside them, zero without keys.
Vec3 KeyValue(const std::vector<Model::Keyframe>& keys, float time) {
    if (keys.empty()) return {};
    // Example: keys at frames 0 and 10 holding x = 0 and 20 give x = 8 at time 4. Time exactly 10
    // stops the scan at the second key with f = 1, which gives its own value.
    std::size_t next = 0;
    while (next < keys.size() && keys[next].time < time) ++next;
    if (next == keys.size()) return keys.back().value;
    if (next == 0) return keys.front().value;
    const Model::Keyframe& before = keys[next - 1];
    const Model::Keyframe& after = keys[next];
    // Here before.time < time <= after.time, so the span is never zero.
    const float f = (time - before.time) / (after.time - before.time);
    return {before.value.x + (after.value.x - before.value.x) * f, before.value.y + (after.value.y - before.value.y) * f,
            before.value.z + (after.value.z - before.value.z) * f};
}

// A joint's local transform: rotation from angles in radians, with the translation in the fourth
// column.
Matrix34 Placed(Vec3 angles, Vec3 translation) {
    Matrix34 m = RotationFromAngles(angles);
    m.SetTranslation(translation);
    return m;
}

}  // namespace

Model::Model() = default;

Model::~Model() = default;

std::string Model::Folder() const { return engine->folders.model; }

// loaded is only set at the end of TakeMesh, so a failed mesh read returns here without
// animations, bounds or skins.
void Model::Load(const std::string& stem) {
    fileName = stem;
    path = Folder() + stem + extension::model;
    if (!ReadMesh()) return;
    // ReadDescription sets scale and animationCount, so it must run before the animations are
    // sized and before ApplyScale.
    std::array<std::string, animationLimit> animationNames;
    ReadDescription(animationNames);
    animations.resize(static_cast<std::size_t>(animationCount));
    for (std::size_t a = 0; a < animations.size(); ++a) {
        animations[a].name = animationNames[a];
        LoadAnimation(animations[a]);
    }
    // After the animations took their copies: those stay unscaled.
    ApplyScale();
    // Bounds are taken after scaling, so they are in scaled units.
    FindBounds();
    LoadSkins();
}

bool Model::ReadMesh() {
    if (!engine->FileExists(path, true)) return false;
    std::string problem;
    const std::optional<ms3d::File> file = ReadFile(path, problem);
    if (!file) {
        engine->ReportError(module, "Model file '" + path + "' is damaged: " + problem + "!");
        return false;
    }
    return TakeMesh(*file);
}

// Counts above elementLimit refuse the whole model. Empty vertex, face, group or material lists
// and empty groups are only reported, and loading goes on.
bool Model::TakeMesh(const ms3d::File& file) {
    const std::pair<std::size_t, const char*> counts[] = {{file.vertices.size(), "vertices"},
                                                          {file.triangles.size(), "triangles"},
                                                          {file.groups.size(), "groups"},
                                                          {file.materials.size(), "materials"},
                                                          {file.joints.size(), "joints"}};
    for (const auto& [count, what] : counts) {
        if (count > elementLimit) {
            engine->ReportError(module, std::string("Too many ") + what + " (" + Engine::FormatInt(static_cast<std::int64_t>(count)) +
                                            ") in model '" + path + "' !");
            return false;
        }
    }
    if (file.vertices.empty()) engine->ReportError(module, "No vertices defined in model '" + path + "' !");
    if (file.triangles.empty()) engine->ReportError(module, "No faces defined in model '" + path + "' !");
    if (file.groups.empty()) {
        engine->ReportError(module, "No groups defined in model '" + path + "' !");
    } else {
        for (const ms3d::Group& group : file.groups) {
            if (group.triangles.empty()) engine->ReportError(module, "Empty group found in model '" + path + "' !");
        }
    }
    if (file.materials.empty()) engine->ReportError(module, "No materials defined in model '" + path + "' !");
    // Drawing and skinning index with these, so a model naming anything
    // that is not there is not taken at all.
    const std::string badReference = ms3d::FindBadReference(file);
    if (!badReference.empty()) {
        engine->ReportError(module, "Model file '" + path + "' is damaged: " + badReference + "!");
        return false;
    }

    vertices.resize(file.vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const ms3d::Vertex& from = file.vertices[i];
        vertices[i] = {from.flags, from.position, from.bone, from.referenceCount};
    }
    triangles.resize(file.triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const ms3d::Triangle& from = file.triangles[i];
        Triangle& to = triangles[i];
        to.flags = from.flags;
        to.vertices = from.vertices;
        to.normals = from.normals;
        to.s = from.s;
        // The file's t is stored flipped as 1 - t, so t = 0.25 becomes 0.75.
        for (std::size_t c = 0; c < 3; ++c) to.t[c] = 1.0f - from.t[c];
        to.smoothingGroup = from.smoothingGroup;
        to.group = from.group;
    }
    groups.resize(file.groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const ms3d::Group& from = file.groups[i];
        Group& to = groups[i];
        to.flags = from.flags;
        to.name = from.name;
        to.triangleCount = static_cast<std::uint16_t>(from.triangles.size());
        to.triangles = from.triangles;
        to.material = from.material;
        // Every group starts visible; ShowAllGroups restores this later.
        to.visible = true;
    }
    materials.resize(file.materials.size());
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const ms3d::Material& from = file.materials[i];
        Material& to = materials[i];
        to.name = from.name;
        to.ambient = from.ambient;
        to.diffuse = from.diffuse;
        to.specular = from.specular;
        to.emissive = from.emissive;
        to.shininess = from.shininess;
        to.transparency = from.transparency;
        to.mode = from.mode;
        to.texture = from.texture;
        to.alphaMap = from.alphaMap;
        // LoadSkins decides hasTexture and skinIndex later.
        to.hasTexture = false;
        to.skinIndex = 0;
    }
    joints.resize(file.joints.size());
    float latestKey = 0.0f;
    // jointCount, taken from these joints, is the number every animation file must reach in
    // LoadAnimation.
    for (std::size_t i = 0; i < joints.size(); ++i) joints[i] = FramedJoint(file.joints[i], file.fps, latestKey);

    vertexCount = static_cast<std::int16_t>(vertices.size());
    triangleCount = static_cast<std::int16_t>(triangles.size());
    groupCount = static_cast<std::int16_t>(groups.size());
    materialCount = static_cast<std::int16_t>(materials.size());
    jointCount = static_cast<std::int16_t>(joints.size());
    // Sized once to the vertex count; SkinVertices overwrites it in place.
    skinnedVertices.assign(vertices.size(), Vec3{});
    loaded = true;
    return true;
}

void Model::ReadDescription(std::array<std::string, animationLimit>& animationNames) {
    const std::string descriptionPath = Folder() + fileName + extension::keywords;
    // Without a description file every setting keeps its value and no animation names are added.
    if (!engine->FileExists(descriptionPath, true)) return;
    FileHandle stream(descriptionPath, "r");
    const FileIO& io = *engine->fileIO;
    bool animationsRefused = false;
    bool linesRefused = false;
    // Each known section header is paired with a lambda that reads that section's values in a
    // fixed order.
    io.ReadSections(stream.get(), {
        {"[MODEL_BASEDATA]",
         [&](std::FILE* s) {
             name = io.ReadLine(s);
             scale = io.ReadFloat(s);
         }},
        {"[MODEL_TEXTUREBLEND]",
         [&](std::FILE* s) {
             const std::string mode = io.ReadLine(s);
             // An unrecognised mode keeps the current blendMode, but the value line after it is
             // still read.
             if (mode == "ADDITIVE") {
                 blendMode = BLEND_ADD;
             } else if (mode == "AVERAGE") {
                 blendMode = BLEND_DARKEN_THEN_ADD;
             } else if (mode == "NEGATIVE") {
                 blendMode = BLEND_DARKEN;
             }
             blendValue = io.ReadFloat(s);
         }},
        {"[MODEL_CULLFACE]", [&](std::FILE* s) { cullFace = io.ReadBool(s); }},
        {"[MODEL_ALPHATEST]",
         [&](std::FILE* s) {
             alphaTest = io.ReadBool(s);
             alphaRef = io.ReadFloat(s);
         }},
        {"[MODEL_DETAILMAP]",
         [&](std::FILE* s) {
             detailMap = io.ReadBool(s);
             detailScale = io.ReadFloat(s);
         }},
        {"[MODEL_ANIMATION]",
         [&](std::FILE* s) {
             for (std::string& animationName : io.ReadList(s)) {
                 // Names beyond animationLimit are dropped, and only the first dropped name is
                 // reported.
                 if (animationCount < animationLimit) {
                     animationNames[static_cast<std::size_t>(animationCount++)] = std::move(animationName);
                 } else if (!animationsRefused) {
                     animationsRefused = true;
                     engine->ReportError(module, "Description file '" + descriptionPath + "' lists more than " +
                                                     Engine::FormatInt(animationLimit) + " animations: '" +
                                                     animationName + "' and those after it are ignored!");
                 }
             }
         }},
        {"[MODEL_DESCRIPTION]",
         [&](std::FILE* s) {
             descriptionTitle = io.ReadLine(s);
             // -1 means no lines. Resetting here makes a later description section overwrite the
             // stored lines from slot 0 rather than append.
             lastDescriptionLine = -1;
             for (std::string& line : io.ReadList(s)) {
                 // If descriptionLineCount were 3, lines would fill slots 0 to 2 and the fourth
                 // would be the first refused.
                 if (lastDescriptionLine + 1 < descriptionLineCount) {
                     descriptionLines[static_cast<std::size_t>(++lastDescriptionLine)] = std::move(line);
                 } else if (!linesRefused) {
                     linesRefused = true;
                     engine->ReportError(module, "Description file '" + descriptionPath + "' has more than " +
                                                     Engine::FormatInt(descriptionLineCount) + " description lines: '" +
                                                     line + "' and those after it are ignored!");
                 }
             }
         }},
        {"[MODEL_INVENTORYSIZE]", [&](std::FILE* s) { inventorySize = io.ReadFloat(s); }},
    });
}

// Every animation gets one joint and one matrix per model joint even when its file is missing or
// damaged, so EvaluateAnimation always finds a matrix for each joint.
void Model::LoadAnimation(Animation& animation) {
    const auto modelJoints = static_cast<std::size_t>(jointCount);
    animation.length = 0.0f;
    // Copies the mesh vertices before scaling; SetUpJoints then turns this copy into bone space.
    animation.vertices = vertices;
    // Until (unless) the file is read, every final matrix is the identity,
    // which draws the model as it stands.
    animation.joints.assign(modelJoints, Joint{});
    animation.matrices.assign(modelJoints, JointMatrices{});
    // Example: model 'guard' with animation 'walk' reads 'guard_walk' plus the model extension
    // from the model folder.
    const std::string animationPath = Folder() + fileName + "_" + animation.name + extension::model;
    // A missing file leaves length 0, so EvaluateAnimation resets any positive time to 0 and the
    // identity matrices draw the model as it stands.
    if (!engine->FileExists(animationPath, true)) return;
    std::string problem;
    const std::optional<ms3d::File> file = ReadFile(animationPath, problem);
    if (!file) {
        engine->ReportError(module, "Animation file '" + animationPath + "' is damaged: " + problem + "!");
        return;
    }
    // The file's own joint count is not used: it must hold the model's joints.
    if (file->joints.size() < modelJoints) {
        engine->ReportError(module, "Animation file '" + animationPath + "' has fewer joints (" +
                                        Engine::FormatInt(static_cast<std::int64_t>(file->joints.size())) +
                                        ") than its model (" + Engine::FormatInt(jointCount) + ") !");
        return;
    }
    // Keys are framed with the animation file's own fps; length ends as the latest key frame over
    // all joints.
    animation.fps = file->fps;
    // Joints in the file beyond the model's count are ignored.
    for (std::size_t j = 0; j < modelJoints; ++j) animation.joints[j] = FramedJoint(file->joints[j], animation.fps, animation.length);
    SetUpJoints(animation, animationPath);
    engine->LogLine(" Animation loaded: '" + animation.name + "'");
}

void Model::SetUpJoints(Animation& animation, const std::string& animationPath) {
    bool orderReported = false;
    for (std::size_t i = 0; i < animation.joints.size(); ++i) {
        const Joint& joint = animation.joints[i];
        JointMatrices& m = animation.matrices[i];
        // The bind pose comes from the animation file's joint rest values, not from the mesh
        // file's joints.
        m.relative = Placed(joint.rotation, joint.position);
        m.parentIndex = -1;
        // FindParent returns joints.size() for a root or an unknown parent name. That value fails
        // both tests, so parentIndex stays -1 and nothing is reported.
        const std::size_t parent = FindParent(animation, i);
        if (parent < i) {
            m.parentIndex = static_cast<std::int16_t>(parent);
        } else if (parent < animation.joints.size() && !orderReported) {
            // Joints are computed in index order, so such a parent would not
            // be ready yet; the joint is taken as a root instead.
            orderReported = true;
            engine->ReportError(module, "Animation file '" + animationPath + "': joint '" + joint.name +
                                            "' does not come after its parent '" + joint.parent + "' !");
        }
        // Because accepted parents precede their children, the parent's absolute matrix was
        // already built earlier in this loop.
        m.absolute = m.parentIndex >= 0
                         ? Multiply(animation.matrices[static_cast<std::size_t>(m.parentIndex)].absolute, m.relative)
                         : m.relative;
        // final starts equal to absolute, so before any evaluation the bone-space vertices skin
        // back to their places in the model.
        m.final = m.absolute;
    }
    // Into bone space, so that a final matrix equal to the absolute one gives
    // the vertex back where the model has it.
    for (Vertex& vertex : animation.vertices) {
        if (vertex.bone < 0 || static_cast<std::size_t>(vertex.bone) >= animation.matrices.size()) continue;
        const Matrix34& absolute = animation.matrices[static_cast<std::size_t>(vertex.bone)].absolute;
        const Vec3 t = absolute.Translation();
        // Subtracting the translation and applying the transposed rotation undoes the rigid
        // absolute transform: a vertex at the joint's own position becomes (0, 0, 0).
        vertex.position = RotateTransposed(absolute, {vertex.position.x - t.x, vertex.position.y - t.y, vertex.position.z - t.z});
    }
    // Unwrapping works on the framed keys before any evaluation interpolates them.
    for (Joint& joint : animation.joints) UnwrapRotationKeys(joint);
}

void Model::UnwrapRotationKeys(Joint& joint) {
    // Files keep angles within one turn, so a joint swinging across it jumps
    // by nearly a whole turn between keys; each key is moved by whole turns
    // to within half a turn of the key before, so interpolation takes the
    // short way.
    for (std::size_t k = 1; k < joint.rotationKeys.size(); ++k) {
        const Vec3& previous = joint.rotationKeys[k - 1].value;
        Vec3& value = joint.rotationKeys[k].value;
        // Each axis is unwrapped on its own. The adjusted key becomes the previous one for the
        // next step, so a long spin keeps adding whole turns.
        value.x = NearestTurn(previous.x, value.x);
        value.y = NearestTurn(previous.y, value.y);
        value.z = NearestTurn(previous.z, value.z);
    }
}

std::size_t Model::FindParent(const Animation& animation, std::size_t child) {
    const std::string& parentName = animation.joints[child].parent;
    // A name of fewer than 2 characters is not set: the joint is a root.
    if (!NameIsSet(parentName)) return animation.joints.size();
    for (std::size_t j = 0; j < animation.joints.size(); ++j) {
        // The first other joint with that name wins; a joint naming itself is never its own
        // parent.
        if (j != child && animation.joints[j].name == parentName) return j;
    }
    return animation.joints.size();
}

// Scales the model's own vertex list in place, by the factor read from the description.
void Model::ApplyScale() {
    for (Vertex& vertex : vertices) {
        vertex.position.x *= scale;
        vertex.position.y *= scale;
        vertex.position.z *= scale;
    }
}

void Model::FindBounds() {
    // The extents start at 0 and never go negative: a mesh wholly above its origin has extentDown
    // 0.
    extentXZ = 0.0f;
    extentUp = 0.0f;
    extentDown = 0.0f;
    for (const Vertex& vertex : vertices) {
        // extentXZ is the largest x or z coordinate, taken on the positive side only.
        extentXZ = std::max({extentXZ, vertex.position.x, vertex.position.z});
        extentUp = std::max(extentUp, vertex.position.y);
        extentDown = std::max(extentDown, -vertex.position.y);
    }
}

void Model::LoadSkins() {
    bool anyTexture = false;
    for (Material& material : materials) {
        if (!NameIsSet(material.texture)) continue;
        material.hasTexture = true;
        anyTexture = true;
        // A textured material whose name starts with 1 to 7 picks that skin slot, so '3_cloth'
        // gets skinIndex 3; every other textured material keeps slot 0.
        if (!material.name.empty() && material.name[0] >= '1' && material.name[0] <= '7') {
            material.skinIndex = static_cast<std::int16_t>(material.name[0] - '0');
        }
    }
    // A model with no textured material loads neither skins nor a detail map.
    if (!anyTexture) return;
    TextureManager& textures = *engine->renderer->textures;
    for (int j = 0; j < skinCount; ++j) {
        // Slot 0 uses the bare file name and slot j the name with j appended, as in 'guard',
        // 'guard1', 'guard2'; each is loaded only when its .bmp file exists.
        const std::string skinName = j == 0 ? fileName : fileName + Engine::FormatInt(j);
        if (engine->FileExists(Folder() + skinName + extension::bmp, false)) {
            textures.LoadTexture(Folder(), skinName, skins[static_cast<std::size_t>(j)]);
        }
    }
    // The detail map is loaded under the file name with '_d', without the existence check the
    // skins get.
    if (detailMap) textures.LoadTexture(Folder(), fileName + "_d", detailTexture);
}

// Linear search by exact name, returning -1 when absent. A model with no animations misses without
// a report.
std::int16_t Model::FindAnimation(const std::string& animationName) {
    for (std::int16_t a = 0; a < animationCount; ++a) {
        if (animations[static_cast<std::size_t>(a)].name == animationName) return a;
    }
    if (animationCount > 0) {
        engine->ReportError(module, "Model '" + name + "': Animation '" + animationName + "' not found!");
    }
    return -1;
}

void Model::EvaluateAnimation(std::int16_t animationIndex, float time) {
    if (animationIndex < 0 || animationIndex >= animationCount) return;
    Animation& animation = animations[static_cast<std::size_t>(animationIndex)];
    // Times past the length restart at 0 rather than wrapping: with length 30, time 31 evaluates
    // frame 0.
    if (time > animation.length) time = 0.0f;
    // Index order lets each parent's final matrix be finished earlier in this same loop.
    for (std::size_t i = 0; i < animation.joints.size(); ++i) {
        const Joint& joint = animation.joints[i];
        // The keyed rotation and translation are composed as relative * keyed, so the keys act
        // inside the bind pose.
        JointMatrices& m = animation.matrices[i];
        // A joint without keys keeps its bind pose relative to its parent,
        // so it still follows a parent that moves.
        m.relativeFinal = joint.rotationKeys.empty() && joint.positionKeys.empty()
                              ? m.relative
                              : Multiply(m.relative, Placed(KeyValue(joint.rotationKeys, time), KeyValue(joint.positionKeys, time)));
        // Set-up only keeps parents that come before the joint.
        m.final = m.parentIndex >= 0 ? Multiply(animation.matrices[static_cast<std::size_t>(m.parentIndex)].final, m.relativeFinal)
                                     : m.relativeFinal;
    }
}

void Model::SkinVertices(std::int16_t animationIndex) {
    // The smaller of the two sizes bounds the loops.
    const std::size_t count = std::min(vertices.size(), skinnedVertices.size());
    // An invalid index, such as -1 from FindAnimation, copies the scaled positions unchanged.
    if (animationIndex < 0 || animationIndex >= animationCount) {
        for (std::size_t k = 0; k < count; ++k) skinnedVertices[k] = vertices[k].position;
        return;
    }
    const Animation& animation = animations[static_cast<std::size_t>(animationIndex)];
    for (std::size_t k = 0; k < count; ++k) {
        const Vertex& boneSpace = animation.vertices[k];
        // A negative bone would wrap to a huge size_t, which is why the signed value is tested
        // first below.
        const auto bone = static_cast<std::size_t>(boneSpace.bone);
        // The animation's copy is unscaled like the joints: an animated draw
        // applies the model's scale to every vertex at once.
        skinnedVertices[k] = boneSpace.bone < 0 || bone >= animation.matrices.size()
                                 ? boneSpace.position
                                 : Transform(animation.matrices[bone].final, boneSpace.position);
    }
}

void Model::ShowAllGroups() {
    for (Group& group : groups) group.visible = true;
}

void Model::Release() {
    // Texture handles free their names first. The vectors then give their memory back, and the
    // counts drop to 0 so index loops see an empty model.
    for (GlTexture& skin : skins) skin.Reset();
    detailTexture.Reset();
    Free(vertices);
    Free(triangles);
    Free(groups);
    Free(materials);
    Free(joints);
    Free(animations);
    Free(skinnedVertices);
    vertexCount = triangleCount = groupCount = materialCount = jointCount = animationCount = 0;
    loaded = false;
}

}  // namespace pelra
