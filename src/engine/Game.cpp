/*
 * Runs the game's state machine: each Frame advances the state timer and frame count, updates
 * input and the player, then hands control to the handler of gameState. Handlers move on through
 * SetGameState, which restarts the timer and the frame count. Room changes pass through GoToRoom,
 * the load state and LoadRoom, which carries the player's record from the leaving hero to the
 * placed one. Saves copy the variables, unit memory and that record to and from a SaveGameRecord.
 * The engine pointer must be set before ConnectParts, and ConnectParts must run before Init.
 */
#include "engine/Game.h"

#include <optional>

#include "actors/Hero.h"
#include "effects/SoundSystem.h"
#include "engine/DataFiles.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/SaveFile.h"
#include "graphics/ModelEngine.h"
#include "graphics/Renderer.h"
#include "graphics/SceneRenderer.h"
#include "interface/Layer2D.h"
#include "interface/Menus.h"
#include "interface/MessageBox.h"
#include "interface/Player.h"
#include "world/CameraEntity.h"
#include "world/Room.h"

namespace pelra {

namespace {

// Timer mark for the fanfare and the theme; with themeRepeatMark the theme restarts every 959
// units, reset at 960 and started again at 1.
constexpr float logoSoundMark = 1.0f;
// Confirm counts only from the logo's 11th frame on.
constexpr int logoIgnoresInputFrames = 10;
constexpr float themeRepeatMark = 960.0f;
// SaveGame starts the timer at 0; the saving state ends when it crosses 10.
constexpr float savingNoticeEnd = 10.0f;
constexpr float noticeDuration = 40.0f;
// The message box's text scale and the width its lines have room for.
constexpr float noticeScale = 0.8f;
constexpr float noticeWidth = 560.0f;

}  // namespace

Game::Game()
    : input(std::make_unique<Input>()), player(std::make_unique<Player>()), hook(std::make_unique<GameHook>()) {}

Game::~Game() = default;

void Game::ConnectParts() {
    input->engine = engine;
    input->game = this;
    player->engine = engine;
    player->game = this;
    hook->engine = engine;
}

void Game::Init() {
    input->Init();
    player->Init();
    hook->Init();
    NewGame();
    // Set directly, so nothing is logged; STATE_NONE has no case in RunStateWork, so a real state
    // must be set before the first Frame or it is reported as undefined.
    gameState = STATE_NONE;
}

// Every variable goes to 0 and every memory slot back to neverStored; room file, play mode and
// save slot are kept.
void Game::NewGame() {
    saveCount = 0;
    variables.fill(0);
    unitMemory.fill(UnitMemory{});
    player->Reset();
}

void Game::Shutdown() {
    input->Shutdown();
    player->Shutdown();
    hook->Shutdown();
    input.reset();
    player.reset();
    hook.reset();
}

// The next Frame sees stateFrames 1, as Frame increments it before the handler runs; LoadRoomFrame
// counts on that.
void Game::SetGameState(std::int16_t state, float timerStart) {
    gameState = state;
    stateTimer = timerStart;
    stateFrames = 0;
    engine->LogLine("Setting Game State: " + Engine::FormatInt(state));
}

void Game::GoToRoom(const std::string& roomFile, const std::string& markerName) {
    roomToLoad = roomFile;
    startMarker = markerName;
    SetGameState(STATE_LOAD_ROOM);
}

void Game::StartNewGame(const std::string& roomFile, const std::string& markerName) {
    NewGame();
    GoToRoom(roomFile, markerName);
}

void Game::Frame() {
    engine->Advance(stateTimer);
    ++stateFrames;
    input->Update();
    player->Frame();
    RunStateWork();
}

// Both play states run the same handler; any value without a case, STATE_NONE included, is
// reported as an error.
void Game::RunStateWork() {
    switch (gameState) {
        case STATE_PLAY:
        case STATE_PLAY_NO_INTERACTION: PlayFrame(); break;
        case STATE_LOAD_ROOM: LoadRoomFrame(); break;
        case STATE_SAVING: SavingFrame(); break;
        case STATE_LOGO: LogoFrame(); break;
        case STATE_MAIN_MENU: MainMenuFrame(); break;
        case STATE_INVENTORY: InventoryFrame(); break;
        case STATE_QUIT_QUESTION: QuitQuestionFrame(); break;
        // The room is paused while a message waits; the menus handle their
        // own input while they are drawn.
        case STATE_MESSAGE:
        case STATE_LOAD_MENU:
        case STATE_NEW_GAME:
        case STATE_RESERVED: break;
        default: engine->ReportError("QB_GAME", "Undefined game state (" + Engine::FormatInt(gameState) + ") !");
    }
}

void Game::PlayFrame() {
    engine->room->Frame();
    if (HeroHasDied()) {
        EndAfterDeath();
        return;
    }
    if (!input->ControlEnabled()) return;
    // Pressed on Inventory runs before HeroIsLiving, so a press while the hero is dying still
    // starts that key's repeat delay.
    if (input->Pressed(ACTION_INVENTORY) && HeroIsLiving()) {
        SetGameState(STATE_INVENTORY);
    } else if (input->Pressed(ACTION_CANCEL)) {
        SetGameState(STATE_QUIT_QUESTION);
    }
}

// No hero gives false; a dying hero counts as dead only once its animation has stopped running.
bool Game::HeroHasDied() const {
    const auto* hero = dynamic_cast<const Hero*>(engine->room->HeroEntity());
    return hero != nullptr && hero->InState(HERO_DYING) && !engine->modelEngine->IsAnimationRunning(hero->animState);
}

bool Game::HeroIsLiving() const {
    const auto* hero = dynamic_cast<const Hero*>(engine->room->HeroEntity());
    return hero == nullptr || hero->IsLiving();
}

// First the message, which pauses the room until the player has read it;
// the play frame after it ends the game.
void Game::EndAfterDeath() {
    if (!deathAnnounced) {
        deathAnnounced = true;
        engine->LogLine("You died.");
        engine->renderer->layer2D->messageBox->ShowLines({"You died."}, MessageBox::waitForInput, 0.0f);
        return;
    }
    engine->renderer->menus->mainSelection = 1;  // Load Game
    SetGameState(STATE_MAIN_MENU);
}

// Frame 1 loads, frame 2 waits, frame 3 enters play and runs one room frame; playMode 0 gives
// STATE_PLAY, any other value STATE_PLAY_NO_INTERACTION.
void Game::LoadRoomFrame() {
    if (stateFrames == 1) LoadRoom();
    if (stateFrames < 3) return;
    SetGameState(playMode == 0 ? STATE_PLAY : STATE_PLAY_NO_INTERACTION);
    engine->room->Frame();
}

bool Game::LoadRoom(Entity* standIn) {
    Room& room = *engine->room;
    // What the hero carries goes on into the next room.
    if (const auto* leaving = dynamic_cast<const Hero*>(room.HeroEntity())) player->TakeFromHero(*leaving);
    deathAnnounced = false;
    engine->renderer->scene->ResetStorm();
    room.LoadRoom(roomToLoad);
    const bool standsIn = standIn != nullptr && room.IsWalkableGround(standIn->position.x, standIn->position.z);
    if (standsIn) standIn->position.y = room.GroundHeight(standIn->position.x, standIn->position.z);
    Entity* marker = standsIn ? standIn : room.FindEntity(startMarker);
    if (auto* hero = dynamic_cast<Hero*>(room.PlaceHero(marker))) player->ApplyToHero(*hero);
    // The first picture of the room already shows it through the hero's camera.
    room.ActivateCameraOfHeroZone();
    room.camera.Frame();
    return standsIn;
}

void Game::ReloadRoom() {
    Room& room = *engine->room;
    // The hero's spot is copied into a free entity and the camera kept by name, so neither depends
    // on the room about to be reloaded; loading happens at once, not through STATE_LOAD_ROOM.
    std::optional<Entity> spot;
    if (const Entity* hero = room.HeroEntity()) {
        spot.emplace();
        spot->position = hero->position;
        spot->rotation = hero->rotation;
    }
    const CameraEntity* active = room.camera.ActiveCamera();
    const std::string cameraName = active != nullptr ? active->name : "";
    roomToLoad = currentRoomFile;
    const bool stayed = LoadRoom(spot ? &*spot : nullptr);
    // The empty-name test keeps a nameless entity from being taken when no camera was active; a
    // found camera overrides the hero-zone camera that LoadRoom chose.
    if (auto* camera = dynamic_cast<CameraEntity*>(room.FindEntity(cameraName)); camera != nullptr && !cameraName.empty()) {
        room.camera.SetActive(camera);
        room.camera.Frame();
    }
    engine->LogLine("Room '" + currentRoomFile + "' reloaded" + (stayed ? "" : ", the hero at '" + startMarker + "'"));
}

void Game::SavingFrame() {
    engine->room->Frame();
    // Play resumes in STATE_PLAY with playMode 0, whatever playMode was before.
    if (!engine->Crossed(stateTimer, savingNoticeEnd)) return;
    playMode = 0;
    input->SetControl(true);
    SetGameState(STATE_PLAY);
}

void Game::LogoFrame() {
    if (engine->Crossed(stateTimer, logoSoundMark)) engine->soundSystem->PlayFlat("menu/logo/fanfare", 100);
    if (stateFrames > logoIgnoresInputFrames && input->Pressed(ACTION_CONFIRM)) {
        engine->soundSystem->StopAll();
        SetGameState(STATE_MAIN_MENU);
    }
}

void Game::MainMenuFrame() {
    if (engine->Crossed(stateTimer, logoSoundMark)) engine->soundSystem->PlayFlat("menu/main_theme", 100);
    // Back to 0 so the theme starts again one unit later.
    if (engine->Crossed(stateTimer, themeRepeatMark)) stateTimer = 0.0f;
}

void Game::InventoryFrame() {
    // Both keys close into STATE_PLAY, whatever playMode is.
    if (input->Pressed(ACTION_INVENTORY) || input->Pressed(ACTION_CANCEL)) SetGameState(STATE_PLAY);
}

void Game::QuitQuestionFrame() {
    if (input->Pressed(ACTION_CANCEL)) SetGameState(STATE_PLAY);
}

bool Game::ValidVariable(std::int16_t index) {
    if (index >= 0 && index < variableCount) return true;
    engine->ReportError("QB_GAME", "Variable number (" + Engine::FormatInt(index) + ") out of range!");
    return false;
}

std::int16_t Game::Variable(std::int16_t index) { return ValidVariable(index) ? variables[index] : 0; }

// Types 0 to 3 mean ==, !=, >= and <=; an out-of-range variable reads as 0, so variable 250 with
// type 0 and value 0 tests true after the error.
bool Game::TestCondition(std::int16_t variable, std::int16_t type, std::int16_t value) {
    const std::int16_t v = Variable(variable);
    switch (type) {
        case 0: return v == value;
        case 1: return v != value;
        case 2: return v >= value;
        case 3: return v <= value;
        default: engine->ReportError("QB_GAME", "Undefined condition type!"); return false;
    }
}

void Game::ApplyConditionSet(std::int16_t variable, std::int16_t type, std::int16_t value) {
    // Variable 0 is never written, and no error is reported for it.
    if (variable == 0 || !ValidVariable(variable)) return;
    // Arithmetic wraps in 16 bits.
    const auto v = static_cast<std::uint16_t>(variables[variable]);
    const auto change = static_cast<std::uint16_t>(value);
    switch (type) {
        case 0: variables[variable] = value; break;
        // Adding 1 to 32767 stores -32768.
        case 1: variables[variable] = static_cast<std::int16_t>(static_cast<std::uint16_t>(v + change)); break;
        case 2: variables[variable] = static_cast<std::int16_t>(static_cast<std::uint16_t>(v - change)); break;
        default: engine->ReportError("QB_GAME", "Undefined condition-set type!");
    }
}

UnitMemory* Game::MemorySlot(std::int16_t slot) {
    if (slot >= 0 && slot < memorySlotCount) return &unitMemory[slot];
    engine->ReportError("QB_GAME", "Memory slot (" + Engine::FormatInt(slot) + ") out of range!");
    return nullptr;
}

// A slot counts as stored only once its hitPoints differ from neverStored; until then each call
// records and returns the given value, so position and rotation must be remembered before
// RememberHitPoints marks the slot.
Vec3 Game::RememberPosition(std::int16_t slot, Vec3 position) {
    UnitMemory* memory = MemorySlot(slot);
    if (memory == nullptr) return position;
    if (memory->hitPoints == UnitMemory::neverStored) memory->position = position;
    return memory->position;
}

Vec3 Game::RememberRotation(std::int16_t slot, Vec3 rotation) {
    UnitMemory* memory = MemorySlot(slot);
    if (memory == nullptr) return rotation;
    if (memory->hitPoints == UnitMemory::neverStored) memory->rotation = rotation;
    return memory->rotation;
}

std::int16_t Game::RememberHitPoints(std::int16_t slot, std::int16_t hitPoints) {
    UnitMemory* memory = MemorySlot(slot);
    if (memory == nullptr) return hitPoints;
    // Storing -2 leaves the slot looking never stored.
    if (memory->hitPoints == UnitMemory::neverStored) memory->hitPoints = hitPoints;
    return memory->hitPoints;
}

void Game::StoreUnit(std::int16_t slot, std::int16_t hitPoints, Vec3 position, Vec3 rotation) {
    UnitMemory* memory = MemorySlot(slot);
    if (memory == nullptr) return;
    *memory = {hitPoints, position, rotation};
}

std::string Game::SavePath(std::int16_t slot) const { return savefile::SlotPath(engine->folders.savegame, slot); }

bool Game::SaveExists(std::int16_t slot) { return engine->FileExists(SavePath(slot), false); }

Game::SaveHeader Game::ReadSaveHeader(std::int16_t slot) {
    SaveHeader header;
    const std::string path = SavePath(slot);
    // A missing file gives empty names, count 0 and no problem; for a file that exists the name
    // and count are copied even when a problem is reported.
    if (!engine->FileExists(path, true)) return header;
    SaveGameRecord save;
    header.problem = ReadSave(path, save);
    header.roomName = save.roomName;
    header.saveCount = save.saveCount;
    return header;
}

std::string Game::ReadSave(const std::string& path, SaveGameRecord& save) {
    std::string problem = savefile::Read(path, save);
    // The room file is checked only when the save reads without a problem.
    if (problem.empty() && !engine->FileExists(engine->folders.room + save.roomFile + extension::room, false)) {
        problem = "its room '" + save.roomFile + "' does not exist";
    }
    return problem;
}

SaveGameRecord Game::CurrentSave() {
    // The hero's health changes during play; the player holds it only from
    // the last room change on.
    if (const auto* hero = dynamic_cast<const Hero*>(engine->room->HeroEntity())) player->TakeFromHero(*hero);
    SaveGameRecord save;
    save.roomName = engine->room->header.name;
    save.saveCount = saveCount;
    save.roomFile = currentRoomFile;
    save.playMode = playMode;
    save.player = player->Record();
    save.variables = variables;
    save.unitMemory = unitMemory;
    return save;
}

// saveCount is raised before CurrentSave so the file holds this save's count. On failure state and
// control are restored before Notify, so the note reaches the message box, not the menus.
void Game::SaveGame() {
    ++saveCount;
    SetGameState(STATE_SAVING, 0.0f);
    input->SetControl(false);
    const std::string path = SavePath(saveSlot);
    engine->LogLine(" ");
    engine->LogLine("Saving game to '" + path + "' ...");
    if (const std::string problem = savefile::Write(path, CurrentSave()); !problem.empty()) {
        // The slot keeps its last good save, and the count with it; play
        // goes on without the saving notice.
        --saveCount;
        SetGameState(playMode == 0 ? STATE_PLAY : STATE_PLAY_NO_INTERACTION);
        input->SetControl(true);
        Notify("The game could not be saved: " + problem + ".");
        return;
    }
    engine->LogLine("Saving complete!");
    engine->LogLine(" ");
}

bool Game::LoadGame(std::int16_t slot) {
    const std::string path = SavePath(slot);
    engine->LogLine(" ");
    engine->LogLine("Loading game from '" + path + "' ...");
    SaveGameRecord save;
    if (const std::string problem = ReadSave(path, save); !problem.empty()) {
        Notify("Slot " + Engine::FormatInt(slot) + " cannot be loaded: " + problem + ".");
        return false;
    }
    // From here the slot is the one later saves and quick loads use.
    saveSlot = slot;
    ApplySave(save);
    engine->LogLine("Loading complete!");
    engine->LogLine(" ");
    // The restored record goes onto the current hero because LoadRoom takes the leaving hero's
    // state back into the player before entering the loaded room.
    if (auto* hero = dynamic_cast<Hero*>(engine->room->HeroEntity())) player->ApplyToHero(*hero);
    // The stored play mode is read, but a loaded game always starts in play.
    playMode = 0;
    input->SetControl(true);
    // Clears a waiting message, such as the death notice, which would hold the next room paused.
    engine->renderer->layer2D->messageBox->Clear();
    GoToRoom(currentRoomFile, "MARKER START");
    return true;
}

void Game::ApplySave(SaveGameRecord& save) {
    engine->room->header.name = save.roomName;
    saveCount = save.saveCount;
    currentRoomFile = save.roomFile;
    playMode = save.playMode;
    player->Restore(save.player);
    variables = save.variables;
    unitMemory = save.unitMemory;
}

void Game::QuickLoad() {
    // Without a save file in the slot the key does nothing.
    if (SaveExists(saveSlot)) LoadGame(saveSlot);
}

void Game::ShowMessage(const std::string& name) { engine->renderer->layer2D->messageBox->Show(name); }

void Game::Notify(const std::string& text) {
    engine->LogLine(text);
    // The menus show the note under them; in play the message box shows it,
    // unless a waiting message holds the room paused.
    if (gameState >= STATE_LOGO) {
        engine->renderer->menus->notice = text;
        return;
    }
    MessageBox& box = *engine->renderer->layer2D->messageBox;
    if (box.Showing() && box.messageType == MessageBox::waitForInput) return;
    box.ShowLines(engine->renderer->layer2D->WrapText(noticeScale, text, noticeWidth), MessageBox::timed,
                  noticeDuration);
}

}  // namespace pelra
