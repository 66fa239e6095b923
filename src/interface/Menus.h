#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "interface/Layer2D.h"

namespace pelra {

class Engine;
class Renderer;

// What the load and slot menus show for one save slot.
struct SlotInfo {
    bool exists = false;
    std::string roomName;
    std::int16_t saveCount = 0;
    // Why a present save cannot be loaded; empty for a good one.
    std::string problem;
};

// The logo screen, the main, load and new-game menus and the quit question.
// Each screen reads its own input and draws itself in one call per frame.
class Menus {
public:
    static constexpr int slotCount = 4;
    // The entry after the slots in the load and slot menus.
    static constexpr std::int16_t cancelEntry = slotCount;
    static constexpr std::int16_t lastMainEntry = 2;
    static constexpr const char* firstRoom = "intro/intro";
    static constexpr const char* startMarker = "MARKER START";

    Engine* engine = nullptr;
    Renderer* renderer = nullptr;
    std::int16_t mainSelection = 0;  // 0 New Game, 1 Load Game, 2 Quit
    std::array<SlotInfo, slotCount> slots;
    std::int16_t loadSelection = 0;  // 0 to 3 a slot, 4 Cancel
    std::int16_t slotSelection = 0;
    std::int16_t quitChoice = 0;  // 0 Yes, 1 No
    // A note from the game under the menus, such as why a save was refused.
    std::string notice;

    void Init();
    void Shutdown();
    // Reads the headers of save slots 1 to 4.
    void RefreshSlots();

    // One frame of each screen.
    void Logo();
    void MainMenu();
    void LoadMenu();
    void SlotMenu();
    void QuitQuestion();

    // The input rules of the screens alone; the screens call them first.
    void MainMenuInput();
    void LoadMenuInput();
    void SlotMenuInput();
    void QuitQuestionInput();

private:
    void DrawMainScreen();
    void DrawSlotScreen(const std::string& title, float titleX, std::int16_t selection);
    void DrawLine(const std::string& text, float x, float y, float scale, float alpha, std::int16_t alignment,
                  std::int16_t style = FONT_PLAIN);
    // Up and Down within 0 to last.
    void MoveSelection(std::int16_t& selection, std::int16_t last);
    void BackToMainMenu();
    void DrawNotice();
    void LoadSavedGame(std::int16_t slot);
};

}  // namespace pelra
