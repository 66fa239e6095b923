/*
 * Keeps a fixed pool of model slots and the animation clock of entities that use them. Init gives
 * every slot an empty model wired back to the engine, then loads each stem of the model list into
 * slots 0, 1, 2, ..., refusing the rest once listLimit is reached. LoadTileModels then puts a
 * room's tile models in slots listLast + 1 + i, so Init must run first. lastIndex, the highest
 * slot filled, bounds Find. The animation methods keep an AnimState's time within frames 1 to
 * length, stepping by the engine time step times the state's speed.
 */
#include "graphics/ModelEngine.h"

#include <cmath>

#include "engine/DataFiles.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "world/Entity.h"
#include "world/Room.h"
#include "world/RoomHeader.h"

namespace pelra {

// The room header's tile model names are indexed up to this engine's count, so the two counts must
// agree.
static_assert(ModelEngine::tileModelCount == RoomHeader::tileModelCount);

ModelEngine::ModelEngine() {
    // Every slot starts with a model, so ModelAt finds one for any in-range slot until Shutdown
    // empties the slots.
    for (std::unique_ptr<Model>& model : slots) model = std::make_unique<Model>();
}

ModelEngine::~ModelEngine() = default;

void ModelEngine::Connect(Model& model) {
    model.engine = engine;
    model.modelEngine = this;
}

void ModelEngine::Init() {
    // Slots emptied by Shutdown are refilled here; engine must be set beforehand, since Connect
    // copies it into each model.
    for (std::size_t index = 0; index < slots.size(); ++index) {
        if (!slots[index]) slots[index] = std::make_unique<Model>();
        Connect(*slots[index]);
        slots[index]->slot = static_cast<std::int16_t>(index);
    }
    engine->LogLine("Loading models...");
    lastIndex = -1;
    const std::string listPath = engine->folders.model + modelListFile;
    // Without a list file, Init stops here and listLast keeps its earlier value.
    if (!engine->FileExists(listPath, true)) return;
    FileHandle list(listPath, "r");
    // Shared by every section the reader hands over, so the overflow is reported once.
    bool refused = false;
    engine->fileIO->ReadSections(list.get(), {
        {modelListKeyword, [&](std::FILE* s) { ReadList(s, listPath, refused); }},
    });
    // Tile models are placed after this slot.
    listLast = lastIndex;
    engine->LogLine(Engine::FormatInt(lastIndex + 1) + " Models loaded!");
}

void ModelEngine::ReadList(std::FILE* stream, const std::string& listPath, bool& refused) {
    for (const std::string& stem : engine->fileIO->ReadList(stream)) {
        // With listLimit 468, the 468th stem fills slot 467; the 469th and later are only
        // reported.
        if (lastIndex + 1 < listLimit) {
            LoadSlot(static_cast<std::int16_t>(lastIndex + 1), stem);
        } else if (!refused) {
            refused = true;
            engine->ReportError(module, "Model list '" + listPath + "' names more than " + Engine::FormatInt(listLimit) +
                                            " models: '" + stem + "' and those after it are not loaded!");
        }
    }
}

void ModelEngine::LoadSlot(std::int16_t index, const std::string& fileName) {
    if (index < 0 || index >= slotCount) {
        engine->ReportError(module, "Model slot (" + Engine::FormatInt(index) + ") does not exist!");
        return;
    }
    std::unique_ptr<Model>& model = slots[static_cast<std::size_t>(index)];
    // The old model is released before the unique_ptr destroys it.
    if (model) model->Release();
    model = std::make_unique<Model>();
    Connect(*model);
    model->slot = index;
    model->Load(fileName);
    engine->LogLine(" Model loaded: '" + fileName + "'");
    // lastIndex only grows: reloading a lower slot leaves it unchanged.
    if (lastIndex < index) lastIndex = index;
}

void ModelEngine::LoadTileModels() {
    engine->LogLine("Loading tile models...");
    int count = 0;
    const auto& names = engine->room->header.tileModels;
    for (int i = 0; i < tileModelCount; ++i) {
        const std::string& name = names[static_cast<std::size_t>(i)];
        if (!NameIsSet(name)) continue;
        // Tile model i always takes the same slot, so a new room overwrites
        // the previous room's in place.
        LoadSlot(static_cast<std::int16_t>(listLast + 1 + i), worldModelFolder + name);
        ++count;
    }
    engine->LogLine(Engine::FormatInt(count) + " Models loaded!");
}

std::int16_t ModelEngine::Find(const std::string& name) {
    // Tile slots are searched too, since LoadSlot raises lastIndex for them.
    for (std::int16_t index = 0; index <= lastIndex; ++index) {
        const Model* model = slots[static_cast<std::size_t>(index)].get();
        if (model != nullptr && model->name == name) return index;
    }
    engine->ReportError(module, "Model '" + name + "' not found!");
    return -1;
}

void ModelEngine::Shutdown() {
    for (std::unique_ptr<Model>& model : slots) {
        if (!model) continue;
        model->Release();
        // Slots are now empty, so ModelAt gives null until Init fills them again.
        model.reset();
    }
    lastIndex = -1;
    listLast = -1;
}

Model* ModelEngine::ModelAt(std::int16_t index) const {
    if (index < 0 || index >= slotCount) return nullptr;
    return slots[static_cast<std::size_t>(index)].get();
}

const Model::Animation* ModelEngine::StateAnimation(const AnimState& state) const {
    const Model* model = ModelAt(state.modelIndex);
    // Bounded by animationCount, not the vector's size.
    if (model == nullptr || state.animIndex < 0 || state.animIndex >= model->animationCount) return nullptr;
    return &model->animations[static_cast<std::size_t>(state.animIndex)];
}

void ModelEngine::PlayAnimation(AnimState& state, std::int16_t modelIndex, const std::string& name, std::int16_t mode,
                                float startTime, bool loop, float speed) {
    state.modelIndex = modelIndex;
    Model* model = ModelAt(modelIndex);
    // An entity without a model was already reported when its name was
    // looked up; it simply runs no animation.
    state.animIndex = model != nullptr ? model->FindAnimation(name) : std::int16_t{-1};
    state.name = name;
    state.mode = mode;
    const Model::Animation* animation = StateAnimation(state);
    // The start-time constants are negative, so they cannot clash with real frame times, which
    // begin at 1.
    if (startTime == firstFrame) {
        state.time = 1.0f;
    } else if (startTime == lastFrame) {
        state.time = animation != nullptr ? animation->length : 1.0f;
    } else {
        state.time = startTime;
    }
    state.loop = loop;
    state.speed = speed;
}

void ModelEngine::AdvanceAnimation(AnimState& state) {
    const Model::Animation* animation = StateAnimation(state);
    if (animation == nullptr) return;
    const float length = animation->length;
    // In frames, since lengths and times are in frames.
    const float step = engine->TimeStep() * state.speed;
    if (state.mode == ANIMATION_FORWARD) {
        state.time += step;
        if (state.time < length) return;
        if (state.loop && length > 1.0f) {
            // Frames run from 1 to length, so a lap is length - 1 frames long.
            state.time = 1.0f + std::fmod(state.time - 1.0f, length - 1.0f);
        } else {
            // A loop of one frame or less has nowhere to go: it holds its frame.
            state.time = length;
            if (!state.loop) state.mode = ANIMATION_STOPPED;
        }
    } else if (state.mode == ANIMATION_BACKWARD) {
        state.time -= step;
        if (state.time > 1.0f) return;
        if (state.loop && length > 1.0f) {
            // For length 11 and time 0.5: 11 - fmod(0.5, 10) = 10.5.
            state.time = length - std::fmod(1.0f - state.time, length - 1.0f);
        } else {
            // A one-shot backward run stops on frame 1; a loop too short to wrap holds its last
            // frame.
            state.time = state.loop ? length : 1.0f;
            if (!state.loop) state.mode = ANIMATION_STOPPED;
        }
    }
}

bool ModelEngine::IsAnimationRunning(const AnimState& state) const {
    const Model::Animation* animation = StateAnimation(state);
    if (animation == nullptr) return false;
    // Running only while the end in the direction of play is not yet reached; stopped and other
    // modes count as not running.
    if (state.mode == ANIMATION_FORWARD) return state.time < animation->length;
    if (state.mode == ANIMATION_BACKWARD) return state.time > 1.0f;
    return false;
}

}  // namespace pelra
