#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "graphics/Model.h"
#include "graphics/ModelEngine.h"
#include "graphics/Ms3dFile.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "interface/Console.h"
#include "interface/Layer2D.h"

namespace pelra::test {

inline constexpr float halfTurn = 3.14159265358979f;

// Stands in for OpenGL: names from 1, and what was deleted.
class CountingTextureDevice : public TextureDevice {
public:
    bool Available() override { return true; }
    std::int32_t MaxSize() override { return 1024; }
    std::uint32_t Create(std::int32_t, std::int32_t, std::int32_t, const std::uint8_t*, bool) override { return nextName++; }
    std::uint32_t CreateLightmap(std::int32_t, std::int32_t, const std::uint8_t*) override { return nextName++; }
    void LevelSize(std::uint32_t, std::int32_t& width, std::int32_t& height) override { width = height = 1; }
    void Delete(std::uint32_t glName) override { deleted.push_back(glName); }

    std::uint32_t nextName = 1;
    std::vector<std::uint32_t> deleted;
};

// Building blocks of small .ms3d files.
inline ms3d::Vertex MakeVertex(Vec3 position, std::int8_t bone = -1) {
    ms3d::Vertex vertex;
    vertex.position = position;
    vertex.bone = bone;
    return vertex;
}

inline ms3d::Triangle MakeTriangle(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint8_t group = 0) {
    ms3d::Triangle triangle;
    triangle.vertices = {a, b, c};
    triangle.normals = {Vec3{0, 1, 0}, Vec3{0, 1, 0}, Vec3{0, 1, 0}};
    triangle.s = {0.0f, 1.0f, 0.5f};
    triangle.t = {0.0f, 0.25f, 1.0f};
    triangle.group = group;
    return triangle;
}

inline ms3d::Material MakeMaterial(const std::string& name, const std::string& texture = "") {
    ms3d::Material material;
    material.name = name;
    material.diffuse = {0.8f, 0.7f, 0.6f, 1.0f};
    material.texture = texture;
    return material;
}

inline ms3d::Joint MakeJoint(const std::string& name, const std::string& parent, Vec3 position,
                             std::vector<ms3d::Keyframe> rotationKeys = {},
                             std::vector<ms3d::Keyframe> positionKeys = {}) {
    ms3d::Joint joint;
    joint.name = name;
    joint.parent = parent;
    joint.position = position;
    joint.rotationKeys = std::move(rotationKeys);
    joint.positionKeys = std::move(positionKeys);
    return joint;
}

// A unit square of two triangles in one group with one material.
inline ms3d::File SquareFile() {
    ms3d::File file;
    file.vertices = {MakeVertex({0, 0, 0}), MakeVertex({1, 0, 0}), MakeVertex({1, 0, 1}), MakeVertex({0, 0, 1})};
    file.triangles = {MakeTriangle(0, 1, 2), MakeTriangle(0, 2, 3)};
    ms3d::Group group;
    group.name = "square";
    group.triangles = {0, 1};
    group.material = 0;
    file.groups = {group};
    file.materials = {MakeMaterial("plain")};
    return file;
}

// An arm of two joints: "root" at the origin and "arm" two units along
// armDirection, plus a joint "free" at (5, 0, 0) of its own. Vertices: one
// unit along the arm on the root, three units along it on the arm, one
// without a bone, and one on the free joint.
inline ms3d::File ArmFile(Vec3 armDirection = {1, 0, 0}) {
    const auto along = [armDirection](float d) { return Vec3{armDirection.x * d, armDirection.y * d, armDirection.z * d}; };
    ms3d::File file;
    file.vertices = {MakeVertex(along(1), 0), MakeVertex(along(3), 1), MakeVertex({0, 0, 7}), MakeVertex({5, 1, 0}, 2)};
    file.triangles = {MakeTriangle(0, 1, 2), MakeTriangle(1, 2, 3)};
    ms3d::Group group;
    group.name = "arm";
    group.triangles = {0, 1};
    group.material = 0;
    file.groups = {group};
    file.materials = {MakeMaterial("skin")};
    file.fps = 10.0f;
    file.joints = {MakeJoint("root", "", {0, 0, 0}), MakeJoint("arm", "root", along(2)),
                   MakeJoint("free", "", {5, 0, 0})};
    return file;
}

// A model working folder: an engine without a window whose log goes to
// console.txt, whose errors are kept, and whose textures go to a counting
// device.
class ModelFixture : public testing::Test {
protected:
    ModelFixture() {
        std::filesystem::create_directories("data/model");
        engine.renderer->layer2D->console->Create();
        auto counting = std::make_unique<CountingTextureDevice>();
        device = counting.get();
        engine.renderer->textures->device = std::move(counting);
    }

    void WriteMs3d(const std::string& stem, const ms3d::File& file) {
        std::filesystem::create_directories(std::filesystem::path("data/model/" + stem).parent_path());
        std::string problem;
        ASSERT_TRUE(ms3d::Write("data/model/" + stem + ".ms3d", file, problem)) << problem;
    }
    void WriteText(const std::string& relative, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(relative).parent_path());
        folder.Write(relative, content);
    }
    // A model file and its description file.
    void WriteModel(const std::string& stem, const ms3d::File& file, const std::string& description) {
        WriteMs3d(stem, file);
        WriteText("data/model/" + stem + ".ini", description);
    }
    std::unique_ptr<Model> Load(const std::string& stem) {
        auto model = std::make_unique<Model>();
        engine.modelEngine->Connect(*model);
        model->Load(stem);
        return model;
    }
    // One fixed step of ms milliseconds of game time.
    void Step(std::int32_t ms) {
        clock.now += ms;
        engine.UpdateClock();
    }
    // The reported errors as "MODULE: message".
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        const std::string prefix = std::string(Engine::errorBoxTitle) + "|";
        for (const std::string& shown : dialogs.shown) {
            errors.push_back(shown.rfind(prefix, 0) == 0 ? shown.substr(prefix.size()) : shown);
        }
        return errors;
    }
    std::string Log() const { return folder.Read("console.txt"); }

    TempFolder folder;
    ManualClock clock;
    RecordingDialogs dialogs;
    Engine engine{clock, dialogs};
    CountingTextureDevice* device = nullptr;
};

inline void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace pelra::test
