#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Vec3.h"
#include "graphics/Matrix.h"
#include "graphics/TextureManager.h"

namespace pelra {

class Engine;
class ModelEngine;

namespace ms3d {
struct File;
}

// One mesh from an .ms3d file with its description file, skins, detail map
// and skeletal animations (each from its own .ms3d file).
class Model {
public:
    static constexpr const char* module = "QB_MODEL";
    static constexpr int skinCount = 8;
    static constexpr int descriptionLineCount = 4;
    static constexpr int animationLimit = 49;
    // Counts are kept as signed 16-bit values.
    static constexpr std::size_t elementLimit = 32767;

    struct Vertex {
        std::uint8_t flags = 0;
        Vec3 position;
        std::int8_t bone = -1;  // -1: none
        std::uint8_t referenceCount = 0;
    };

    struct Triangle {
        std::uint16_t flags = 0;
        std::array<std::uint16_t, 3> vertices{};
        std::array<Vec3, 3> normals{};
        std::array<float, 3> s{};
        std::array<float, 3> t{};  // already 1 - t of the file
        std::uint8_t smoothingGroup = 0;
        std::uint8_t group = 0;
    };

    struct Group {
        std::uint8_t flags = 0;
        std::string name;
        std::uint16_t triangleCount = 0;
        std::vector<std::uint16_t> triangles;
        std::int8_t material = -1;  // -1: none
        bool visible = true;
    };

    struct Material {
        std::string name;
        std::array<float, 4> ambient{};
        std::array<float, 4> diffuse{};
        std::array<float, 4> specular{};
        std::array<float, 4> emissive{};
        float shininess = 0.0f;
        float transparency = 0.0f;
        std::uint8_t mode = 0;
        std::string texture;
        std::string alphaMap;
        bool hasTexture = false;
        std::int16_t skinIndex = 0;
    };

    struct Keyframe {
        float time = 0.0f;  // in frames
        Vec3 value;
    };

    struct Joint {
        std::uint8_t flags = 0;
        std::string name;
        std::string parent;
        Vec3 rotation;  // radians
        Vec3 position;
        std::uint16_t rotationKeyCount = 0;
        std::uint16_t positionKeyCount = 0;
        std::vector<Keyframe> rotationKeys;
        std::vector<Keyframe> positionKeys;
    };

    // The four matrices of one joint of an animation and its parent's index.
    struct JointMatrices {
        Matrix34 relative;
        Matrix34 absolute;
        Matrix34 relativeFinal;
        Matrix34 final;
        std::int16_t parentIndex = -1;
    };

    struct Animation {
        std::string name;
        float length = 0.0f;  // in frames
        float fps = 0.0f;
        // The model's unscaled vertices, those with a bone moved into that
        // bone's space.
        std::vector<Vertex> vertices;
        std::vector<Joint> joints;
        std::vector<JointMatrices> matrices;
    };

    Model();
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    void Load(const std::string& stem);
    // Index of the animation called animationName; -1 (reported when the
    // model has animations) if none.
    std::int16_t FindAnimation(const std::string& animationName);
    // The final matrix of every joint of the animation at time (in frames).
    void EvaluateAnimation(std::int16_t animation, float time);
    // skinnedVertices := every vertex placed by the final matrices of the
    // animation, as last evaluated. Allocates nothing.
    void SkinVertices(std::int16_t animation);
    void ShowAllGroups();
    void Release();

    Engine* engine = nullptr;
    ModelEngine* modelEngine = nullptr;
    std::string name = "MODEL";
    std::string fileName;
    std::string path;
    float scale = 1.0f;
    float extentXZ = 0.0f;
    float extentUp = 0.0f;
    float extentDown = 0.0f;
    bool cullFace = true;
    std::array<GlTexture, skinCount> skins;
    std::int16_t blendMode = 0;
    float blendValue = 1.0f;
    bool alphaTest = false;
    float alphaRef = 0.0f;
    bool detailMap = false;
    GlTexture detailTexture;
    float detailScale = 1.0f;
    bool loaded = false;
    std::string descriptionTitle;
    std::array<std::string, descriptionLineCount> descriptionLines;
    std::int16_t lastDescriptionLine = 0;
    float inventorySize = 1.0f;
    std::int16_t vertexCount = 0;
    std::int16_t triangleCount = 0;
    std::int16_t groupCount = 0;
    std::int16_t materialCount = 0;
    std::int16_t jointCount = 0;
    std::int16_t animationCount = 0;
    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    std::vector<Group> groups;
    std::vector<Material> materials;
    std::vector<Joint> joints;
    std::vector<Animation> animations;
    std::int16_t slot = -1;

    // One position per vertex, filled by SkinVertices; sized on loading so
    // drawing an animated model allocates nothing.
    std::vector<Vec3> skinnedVertices;

private:
    bool ReadMesh();
    bool TakeMesh(const ms3d::File& file);
    void ReadDescription(std::array<std::string, animationLimit>& animationNames);
    void LoadAnimation(Animation& animation);
    void SetUpJoints(Animation& animation, const std::string& animationPath);
    // The index of the child's parent joint; the joint count for a root.
    static std::size_t FindParent(const Animation& animation, std::size_t child);
    static void UnwrapRotationKeys(Joint& joint);
    void ApplyScale();
    void FindBounds();
    void LoadSkins();
    std::string Folder() const;
};

}  // namespace pelra
