/*
 * Runs the front-end screens, each called once per frame. MainMenu, LoadMenu, SlotMenu and
 * QuitQuestion first apply that frame's keys through their Input method and then draw; Logo draws
 * a turning model with a flare. Confirming on the main menu refreshes the slots array from the
 * save headers and switches the game state, which brings up the load menu or the new-game slot
 * menu. Both slot screens share DrawSlotScreen, which draws the main screen behind a panel. The
 * selections persist in members, and notice is cleared when the main menu is left or a save loads.
 * DrawMainScreen does not call Begin2D, so it must run between Begin2D and End2D.
 */
#include "interface/Menus.h"

#include <GL/gl.h>

#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/Game.h"
#include "engine/Input.h"
#include "graphics/LensFlares.h"
#include "graphics/Model.h"
#include "graphics/ModelEngine.h"
#include "graphics/ModelRenderer.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "interface/Layer2D.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

namespace {

constexpr const char* logoModel = "OBJECT_MENU_LOGO";
constexpr Vec3 logoPosition{0.0f, 0.0f, -15.0f};
constexpr float logoTurnSpeed = 10.0f;  // degrees per time unit: a turn every 36 units
constexpr Vec3 logoFlarePosition{0.0f, 0.5f, -12.0f};
constexpr std::int16_t logoFlareType = 1;

// Indexed by mainSelection, so it needs lastMainEntry + 1 entries, one for each index
// DrawMainScreen loops over.
constexpr const char* mainEntries[] = {"New Game", "Load Game", "Quit"};
constexpr float mainEntryX = 430.0f;
constexpr float mainEntryY = 350.0f;
constexpr float mainEntryGap = 30.0f;

constexpr float selectedAlpha = 1.0f;
constexpr float unselectedAlpha = 0.5f;
// An empty slot row is dimmer than an unselected one, but it is drawn at selectedAlpha once
// selected.
constexpr float emptySlotAlpha = 0.25f;
constexpr float entryScale = 1.2f;
constexpr float titleScale = 1.5f;
// Slot row r sits at 200 + 40r: rows 0 to 3 at 200, 240, 280 and 320, with Cancel below them at
// cancelY.
constexpr float slotRowY = 200.0f;
constexpr float slotRowGap = 40.0f;
constexpr float slotNameX = 130.0f;
constexpr float slotCountX = 510.0f;
constexpr float cancelY = 380.0f;
constexpr float slotTitleY = 140.0f;
constexpr float loadTitleX = 240.0f;
constexpr float slotTitleX = 320.0f;
// Back to the main menu past the theme's start mark, so it does not start again.
constexpr float mainMenuReturnTimer = 10.0f;

// The notice is centred on the screen's middle column, near the bottom, at half size.
constexpr float noticeX = 320.0f;
constexpr float noticeY = 462.0f;
constexpr float noticeScale = 0.5f;


float SelectionAlpha(bool selected) { return selected ? selectedAlpha : unselectedAlpha; }

}  // namespace

// loadSelection and slotSelection are not reset here; they go back to 0 each time their menu is
// entered from the main menu.
void Menus::Init() {
    mainSelection = 0;
    quitChoice = 0;
}

void Menus::Shutdown() {}

// Each entry is reset before it is read, so a slot whose save has gone shows only as missing.
// Slots are numbered from 1 but stored from index 0.
void Menus::RefreshSlots() {
    Game& game = *engine->game;
    for (std::int16_t slot = 1; slot <= slotCount; ++slot) {
        SlotInfo& info = slots[static_cast<std::size_t>(slot - 1)];
        info = SlotInfo{};
        info.exists = game.SaveExists(slot);
        if (!info.exists) continue;
        const Game::SaveHeader header = game.ReadSaveHeader(slot);
        info.roomName = header.roomName;
        info.saveCount = header.saveCount;
        info.problem = header.problem;
    }
}

// Forward moves up (towards 0) and Back moves down. The value stops at 0 and last without
// wrapping.
void Menus::MoveSelection(std::int16_t& selection, std::int16_t last) {
    Input& input = *engine->game->input;
    if (input.Pressed(ACTION_FORWARD) && selection > 0) --selection;
    if (input.Pressed(ACTION_BACK) && selection < last) ++selection;
}

// Clearing the notice here keeps a refused load's reason from following the player back to the
// main menu.
void Menus::BackToMainMenu() {
    notice.clear();
    engine->game->SetGameState(STATE_MAIN_MENU, mainMenuReturnTimer);
}

// A refused save leaves the menu open with the reason under it.
void Menus::LoadSavedGame(std::int16_t slot) {
    if (engine->game->LoadGame(slot)) notice.clear();
}

// The move is applied before confirm is checked, so a confirm acts on this frame's selection.
// Cancel ends the engine at once, as choosing Quit does.
void Menus::MainMenuInput() {
    Input& input = *engine->game->input;
    MoveSelection(mainSelection, lastMainEntry);
    if (input.Pressed(ACTION_CANCEL)) {
        engine->state = Engine::stateQuit;
        return;
    }
    if (!input.Pressed(ACTION_CONFIRM)) return;
    notice.clear();
    switch (mainSelection) {
        case 0:
            // The headers are read before the state changes, so the slot screen shows them from
            // its first frame.
            RefreshSlots();
            engine->game->SetGameState(STATE_NEW_GAME);
            slotSelection = 0;
            break;
        case 1:
            RefreshSlots();
            engine->game->SetGameState(STATE_LOAD_MENU);
            loadSelection = 0;
            break;
        // Covers Quit (2) and any other value.
        default: engine->state = Engine::stateQuit; break;
    }
}

// Entries 0 to 3 are slots 1 to 4 and entry 4 is Cancel; for example loadSelection 2 loads slot 3.
// A damaged save still counts as existing here.
void Menus::LoadMenuInput() {
    Input& input = *engine->game->input;
    MoveSelection(loadSelection, cancelEntry);
    if (input.Pressed(ACTION_CANCEL)) {
        BackToMainMenu();
        return;
    }
    if (!input.Pressed(ACTION_CONFIRM)) return;
    if (loadSelection == cancelEntry) {
        BackToMainMenu();
        return;
    }
    if (loadSelection < 0 || loadSelection >= slotCount) return;
    // An empty slot does nothing; the menu stays.
    if (!slots[static_cast<std::size_t>(loadSelection)].exists) return;
    LoadSavedGame(static_cast<std::int16_t>(loadSelection + 1));
}

// MoveSelection keeps slotSelection within 0 to cancelEntry, and Cancel is handled first, so the
// slot written is 1 to 4.
void Menus::SlotMenuInput() {
    Input& input = *engine->game->input;
    MoveSelection(slotSelection, cancelEntry);
    if (input.Pressed(ACTION_CANCEL)) {
        BackToMainMenu();
        return;
    }
    if (!input.Pressed(ACTION_CONFIRM)) return;
    if (slotSelection == cancelEntry) {
        BackToMainMenu();
        return;
    }
    // A used slot is simply overwritten by the new game's saves. NewGame
    // leaves the save slot alone, so setting it before the new game starts
    // keeps it for the game.
    Game& game = *engine->game;
    game.saveSlot = static_cast<std::int16_t>(slotSelection + 1);
    game.StartNewGame(firstRoom, startMarker);
}

// Left picks Yes and Right picks No. The choice stays from the last time the question was asked.
// Yes goes to the main menu with Quit highlighted; No resumes plain play.
void Menus::QuitQuestionInput() {
    Input& input = *engine->game->input;
    if (input.Pressed(ACTION_TURN_LEFT)) quitChoice = 0;
    if (input.Pressed(ACTION_TURN_RIGHT)) quitChoice = 1;
    if (!input.Pressed(ACTION_CONFIRM)) return;
    if (quitChoice == 0) {
        engine->game->SetGameState(STATE_MAIN_MENU);
        mainSelection = lastMainEntry;
    } else {
        engine->game->SetGameState(STATE_PLAY);
    }
}

// Only the alpha varies; the colour stays at TextStyle's default of white.
void Menus::DrawLine(const std::string& text, float x, float y, float scale, float alpha, std::int16_t alignment,
                     std::int16_t style) {
    TextStyle line;
    line.style = style;
    line.x = x;
    line.y = y;
    line.scale = scale;
    line.alpha = alpha;
    line.alignment = alignment;
    line.text = text;
    renderer->layer2D->DrawText(line);
}

// The title is drawn twice with additive blending. The first pass uses a random alpha from 0.8 to
// 1 each frame, which makes it flicker. The second is 5 units wider on each side and 2 units
// taller, at alpha 0.2. Entry e is drawn at y = 350 + 30e, which gives 350, 380 and 410.
void Menus::DrawMainScreen() {
    Layer2D& layer = *renderer->layer2D;
    TextureManager& textures = *renderer->textures;
    // The panel patterns run on room time, which stands still in the menus.
    engine->Advance(engine->room->roomTime);
    renderer->SetStates(false, false, false, true, false, false, false);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    layer.DrawPicture(textures.WellKnown(TEXTURE_MAIN_BACKGROUND), 0.0f, 0.0f, Layer2D::screenWidth,
                      Layer2D::screenHeight);
    const std::int16_t title = textures.WellKnown(TEXTURE_MAIN_TITLE);
    renderer->SetStates(false, true, false, true, false, false, false);
    renderer->SetBlend(BLEND_ADD, 1.0f, 1.0f, 1.0f, engine->math->RandomRange(0.8f, 1.0f));
    layer.DrawPicture(title, 150.0f, 50.0f, 490.0f, 220.0f);
    renderer->SetBlend(BLEND_ADD, 1.0f, 1.0f, 1.0f, 0.2f);
    layer.DrawPicture(title, 145.0f, 48.0f, 495.0f, 222.0f);
    for (std::int16_t entry = 0; entry <= lastMainEntry; ++entry) {
        DrawLine(mainEntries[entry], mainEntryX, mainEntryY + mainEntryGap * entry, entryScale,
                 SelectionAlpha(entry == mainSelection), ALIGN_LEFT);
    }
}

// A save with a non-empty problem shows as Damaged save instead of its room name and count. A good
// save shows its room name on the left and its save count right-aligned at slotCountX.
void Menus::DrawSlotScreen(const std::string& title, float titleX, std::int16_t selection) {
    Layer2D& layer = *renderer->layer2D;
    layer.Begin2D();
    DrawMainScreen();
    layer.DrawPanel(100.0f, 100.0f, 540.0f, 440.0f, 1.0f, 0);
    DrawLine(title, titleX, slotTitleY, titleScale, 1.0f, ALIGN_CENTRE);
    for (int row = 0; row < slotCount; ++row) {
        const SlotInfo& info = slots[static_cast<std::size_t>(row)];
        const bool selected = row == selection;
        const float y = slotRowY + slotRowGap * static_cast<float>(row);
        if (!info.exists) {
            DrawLine("Empty", slotNameX, y, entryScale, selected ? selectedAlpha : emptySlotAlpha, ALIGN_LEFT);
            continue;
        }
        const float alpha = SelectionAlpha(selected);
        if (!info.problem.empty()) {
            DrawLine("Damaged save", slotNameX, y, entryScale, alpha, ALIGN_LEFT);
            continue;
        }
        DrawLine(info.roomName, slotNameX, y, entryScale, alpha, ALIGN_LEFT);
        DrawLine(Engine::FormatInt(info.saveCount), slotCountX, y, entryScale, alpha, ALIGN_RIGHT);
    }
    DrawLine("Cancel", slotNameX, cancelY, entryScale, SelectionAlpha(selection == cancelEntry), ALIGN_LEFT);
    DrawNotice();
    layer.End2D();
}

void Menus::DrawNotice() {
    if (!notice.empty()) DrawLine(notice, noticeX, noticeY, noticeScale, 1.0f, ALIGN_CENTRE);
}

// Input runs before drawing, so the highlight already shows this frame's move.
void Menus::MainMenu() {
    MainMenuInput();
    Layer2D& layer = *renderer->layer2D;
    layer.Begin2D();
    DrawMainScreen();
    DrawNotice();
    layer.End2D();
}

void Menus::LoadMenu() {
    LoadMenuInput();
    DrawSlotScreen("Load Game", loadTitleX, loadSelection);
}

void Menus::SlotMenu() {
    SlotMenuInput();
    DrawSlotScreen("Choose Savegame Slot", slotTitleX, slotSelection);
}

// The question is drawn with no backdrop of its own. Yes is left-aligned at 250 and No is
// right-aligned at 390, so each stands 50 units in from its edge of the 200 to 440 panel.
void Menus::QuitQuestion() {
    Layer2D& layer = *renderer->layer2D;
    layer.Begin2D();
    engine->Advance(engine->room->roomTime);
    QuitQuestionInput();
    layer.DrawPanel(200.0f, 200.0f, 440.0f, 280.0f, 1.0f, 0);
    DrawLine("Quit current game?", 320.0f, 220.0f, 1.0f, 1.0f, ALIGN_CENTRE, FONT_GLOW);
    DrawLine("Yes", 250.0f, 250.0f, 1.0f, SelectionAlpha(quitChoice == 0), ALIGN_LEFT);
    DrawLine("No", 390.0f, 250.0f, 1.0f, SelectionAlpha(quitChoice == 1), ALIGN_RIGHT);
    layer.End2D();
}

// A missing logo model skips only the model; the flare is drawn in any case.
void Menus::Logo() {
    Room& room = *engine->room;
    // In a menu state this puts the view back at the origin, untinted.
    room.camera.Frame();
    renderer->SetProjection(room.camera.zoom);
    renderer->ApplyCamera();
    const std::int16_t index = engine->modelEngine->Find(logoModel);
    if (index >= 0) {
        if (Model* model = engine->modelEngine->ModelAt(index)) model->ShowAllGroups();
        // The logo faces 180 degrees when the state timer is 0 and has turned to 270 degrees at
        // timer 9.
        const float turn = 180.0f + logoTurnSpeed * engine->game->stateTimer;
        renderer->models->DrawModel(index, logoPosition, {0.0f, turn, 0.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, false, 0,
                                    1.0f, 0, 0.0f, -1, 0.0f);
    }
    renderer->flares->DrawFlareAt(logoFlarePosition, logoFlareType, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace pelra
