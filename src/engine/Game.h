#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Vec3.h"

namespace pelra {

class Engine;
class Input;
class Player;
class Entity;
struct SaveGameRecord;

enum GameState : std::int16_t {
    STATE_NONE = -1,
    STATE_PLAY = 0,
    STATE_LOAD_ROOM = 1,
    STATE_PLAY_NO_INTERACTION = 2,
    STATE_MESSAGE = 3,
    STATE_SAVING = 4,
    // From here on the screens that stand instead of the room.
    STATE_FIRST_SCREEN = 1000,
    STATE_LOGO = 1001,
    STATE_MAIN_MENU = 1002,
    STATE_LOAD_MENU = 1003,
    STATE_NEW_GAME = 1004,
    STATE_RESERVED = 1005,
    STATE_INVENTORY = 1101,
    STATE_QUIT_QUESTION = 1201,
};

// What a unit keeps across room changes.
struct UnitMemory {
    static constexpr std::int16_t neverStored = -2;
    std::int16_t hitPoints = neverStored;
    Vec3 position;
    Vec3 rotation;
};

// Kept for extensions of the game; nothing calls into it beyond start and end.
class GameHook {
public:
    virtual ~GameHook() = default;
    virtual void First() {}
    virtual void Init() {}
    virtual void Shutdown() {}

    Engine* engine = nullptr;
};

// The rule keeper: game states, variables, conditions and unit memory.
class Game {
public:
    static constexpr int variableCount = 200;
    static constexpr int memorySlotCount = 100;

    Game();
    ~Game();

    Engine* engine = nullptr;
    std::unique_ptr<Input> input;
    std::unique_ptr<Player> player;

    // Gives the input, the player and the hook their back pointers.
    void ConnectParts();
    void Init();
    void NewGame();
    void Frame();
    void Shutdown();

    void SetGameState(std::int16_t state, float timerStart = 0.0f);
    bool GameStateIs(std::int16_t state) const { return gameState == state; }
    void SetPlayMode(std::uint8_t mode) { playMode = mode; }
    void GoToRoom(const std::string& roomFile, const std::string& markerName);
    // A new game from its first room, as the new-game screen starts it.
    void StartNewGame(const std::string& roomFile, const std::string& markerName);
    // Loads the room being played again from its file, at once: the hero
    // stays where it stands when that spot is walkable in the new room (else
    // it goes to the marker it came by), and so does the view when the new
    // room still has its camera.
    void ReloadRoom();

    bool TestCondition(std::int16_t variable, std::int16_t type, std::int16_t value);
    void ApplyConditionSet(std::int16_t variable, std::int16_t type, std::int16_t value);
    std::int16_t Variable(std::int16_t index);

    Vec3 RememberPosition(std::int16_t slot, Vec3 position);
    Vec3 RememberRotation(std::int16_t slot, Vec3 rotation);
    std::int16_t RememberHitPoints(std::int16_t slot, std::int16_t hitPoints);
    void StoreUnit(std::int16_t slot, std::int16_t hitPoints, Vec3 position, Vec3 rotation);

    // The save file of slot 1 to 4.
    std::string SavePath(std::int16_t slot) const;
    bool SaveExists(std::int16_t slot);
    // The room name and save count a slot shows in the menus; problem tells
    // why a present file cannot be loaded.
    struct SaveHeader {
        std::string roomName;
        std::int16_t saveCount = 0;
        std::string problem;
    };
    SaveHeader ReadSaveHeader(std::int16_t slot);
    // Saves the game into the current slot.
    void SaveGame();
    // Loads a slot whole, or leaves the game as it is and tells the player
    // why not; false then.
    bool LoadGame(std::int16_t slot);
    // Loads the save game of the current slot, if there is one.
    void QuickLoad();
    // Hands a message file to the message box.
    void ShowMessage(const std::string& name);
    // A short timed note from the game itself, on screen and in the log.
    void Notify(const std::string& text);

    std::int16_t gameState = STATE_NONE;
    float stateTimer = 0.0f;
    std::int16_t stateFrames = 0;
    std::uint8_t playMode = 0;
    std::array<std::int16_t, variableCount> variables{};
    std::array<UnitMemory, memorySlotCount> unitMemory{};
    std::string currentRoomFile;
    std::string roomToLoad;
    std::string startMarker;
    std::int16_t saveSlot = 1;
    std::int16_t saveCount = 0;
    std::unique_ptr<GameHook> hook;
    // The death message has been shown; the next play frame ends the game.
    bool deathAnnounced = false;

private:
    void RunStateWork();
    void PlayFrame();
    void LoadRoomFrame();
    // The hero's death animation has run: the game goes back to the menu.
    bool HeroHasDied() const;
    // True also while no hero is in the room.
    bool HeroIsLiving() const;
    void EndAfterDeath();
    // A save file's problem as the load menu and loading see it: damaged, or
    // naming a room that is not there; empty when it can be loaded.
    std::string ReadSave(const std::string& path, SaveGameRecord& save);
    SaveGameRecord CurrentSave();
    void ApplySave(SaveGameRecord& save);
    // The hero stands at standIn when given and its ground is walkable in
    // the loaded room (true), else at the start marker.
    bool LoadRoom(Entity* standIn = nullptr);
    void SavingFrame();
    void LogoFrame();
    void MainMenuFrame();
    void InventoryFrame();
    void QuitQuestionFrame();
    bool ValidVariable(std::int16_t index);
    UnitMemory* MemorySlot(std::int16_t slot);
};

}  // namespace pelra
