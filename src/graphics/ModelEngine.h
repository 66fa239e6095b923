#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "graphics/Model.h"

namespace pelra {

class Engine;
struct AnimState;

// The pool of models: the model list fills slots 0, 1, 2, ... at start-up,
// each room's tile models go to fixed slots after the list. Also starts,
// steps and tests the animations entities run on these models.
class ModelEngine {
public:
    static constexpr const char* module = "QB_MODELENGINE";
    static constexpr int slotCount = 500;
    static constexpr int tileModelCount = 32;
    // The list leaves room for every tile model of a room.
    static constexpr int listLimit = slotCount - tileModelCount;
    // Start times PlayAnimation understands.
    static constexpr float firstFrame = -1.0f;
    static constexpr float lastFrame = -2.0f;

    ModelEngine();
    ~ModelEngine();
    ModelEngine(const ModelEngine&) = delete;
    ModelEngine& operator=(const ModelEngine&) = delete;

    // Gives a model the back pointers a slot's model has.
    void Connect(Model& model);
    void Init();
    // A fresh model in slot index, loaded from the file stem.
    void LoadSlot(std::int16_t index, const std::string& fileName);
    void LoadTileModels();
    // The first slot whose model has this name; reports and gives -1 if none.
    std::int16_t Find(const std::string& name);
    void Shutdown();

    // The model in slot index, none outside the slots.
    Model* ModelAt(std::int16_t index) const;

    void PlayAnimation(AnimState& state, std::int16_t modelIndex, const std::string& name, std::int16_t mode,
                       float startTime, bool loop, float speed);
    void AdvanceAnimation(AnimState& state);
    bool IsAnimationRunning(const AnimState& state) const;

    Engine* engine = nullptr;
    std::array<std::unique_ptr<Model>, slotCount> slots;
    std::int16_t lastIndex = -1;
    std::int16_t listLast = -1;

private:
    void ReadList(std::FILE* stream, const std::string& listPath, bool& refused);
    // The animation a state names, none when it names none.
    const Model::Animation* StateAnimation(const AnimState& state) const;
};

}  // namespace pelra
