/*
 * Runs the inventory screen once a frame. Frame moves the room camera to the origin, enters 2D
 * mode, advances the engine and reads the keys. It then draws the background, the page titles, the
 * current page's five-row list, the blinking scroll arrows, and the selected thing with its
 * description, and finally puts the camera's eye and rotation back. Each page keeps its own
 * selection and first visible row in the class fields, and MoveWithin keeps the selection inside
 * the visible window. Every 3D model drawn from the 2D pass leaves 2D mode and enters it again
 * around the draw.
 */
#include "interface/InventoryScreen.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "actors/Weapons.h"
#include "engine/Engine.h"
#include "engine/Game.h"
#include "engine/Input.h"
#include "graphics/Model.h"
#include "graphics/ModelEngine.h"
#include "graphics/ModelRenderer.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "interface/Layer2D.h"
#include "interface/Player.h"
#include "world/Room.h"

namespace pelra {

namespace {

constexpr int lastWeapon = Player::weaponCount - 1;
// Row r's mark runs from 31 + 57.5·r down by 58, so row 2 spans 146 to 204, between x 480 and 615.
constexpr float rowTop = 31.0f;
constexpr float rowBottom = 89.0f;
constexpr float rowStep = 57.5f;
constexpr float listLeft = 480.0f;
constexpr float listRight = 615.0f;

// Moves a selection with Up and Down within 0 to last and keeps it among the
// five rows shown from firstRow.
void MoveWithin(Input& input, std::int16_t& selection, std::int16_t& firstRow, int last) {
    // Up at the top or Down at the bottom does nothing, and both in one frame cancel out.
    if (input.Pressed(ACTION_FORWARD) && selection > 0) --selection;
    if (input.Pressed(ACTION_BACK) && selection < last) ++selection;
    // With five rows, selection 7 and firstRow 0 give max(0, 7 − 4) = 3, showing rows 3 to 7;
    // selection 2 with firstRow 3 pulls firstRow back to 2.
    firstRow = static_cast<std::int16_t>(std::min<int>(firstRow, selection));
    firstRow = static_cast<std::int16_t>(std::max<int>(firstRow, selection - (InventoryScreen::visibleRows - 1)));
}

}  // namespace

void InventoryScreen::HandleInput() {
    if (page == weaponsPage) {
        WeaponsInput();
    } else {
        ItemsInput();
    }
}

void InventoryScreen::WeaponsInput() {
    Input& input = *engine->game->input;
    MoveWithin(input, weaponSelection, weaponFirstRow, lastWeapon);
    // The page switch takes effect next frame, and Confirm below still acts on this page in the
    // same frame.
    if (input.Pressed(ACTION_TURN_RIGHT)) page = itemsPage;
    if (!input.Pressed(ACTION_CONFIRM)) return;
    Player& player = *engine->game->player;
    const Weapon* weapon = player.WeaponAt(weaponSelection);
    // WeaponAt can give null, and only an owned weapon is equipped.
    if (weapon != nullptr && weapon->owned) player.SelectWeapon(weaponSelection);
}

void InventoryScreen::ItemsInput() {
    Input& input = *engine->game->input;
    Player& player = *engine->game->player;
    MoveWithin(input, itemSelection, itemFirstRow, player.LastItemEntry());
    if (input.Pressed(ACTION_TURN_LEFT)) page = weaponsPage;
    if (!input.Pressed(ACTION_CONFIRM)) return;
    const ItemEntry& entry = player.items[static_cast<std::size_t>(itemSelection)];
    // An entry with item id 0 is empty, so Confirm does nothing there.
    if (entry.itemId == 0) return;
    // A healing item is used at once. Any other becomes the marked entry, which DrawItems
    // highlights in blue.
    if (entry.itemId == Player::healingId) {
        player.UseItem(entry.itemId);
    } else {
        player.markedEntry = itemSelection;
    }
}

bool InventoryScreen::ShowsUpArrow() const { return (page == weaponsPage ? weaponFirstRow : itemFirstRow) > 0; }

bool InventoryScreen::ShowsDownArrow() const {
    if (page == weaponsPage) return weaponFirstRow < Player::weaponCount - visibleRows;
    // With a last entry of 7, the arrow shows while firstRow is 0 to 2; at 3, rows 3 to 7 are all
    // shown.
    return itemFirstRow < engine->game->player->LastItemEntry() - (visibleRows - 1);
}

std::int16_t InventoryScreen::SelectedModel() const {
    const Player& player = *engine->game->player;
    if (page == weaponsPage) {
        const Weapon* weapon = player.WeaponAt(weaponSelection);
        return weapon != nullptr && weapon->owned ? weapon->weaponModel : std::int16_t{-1};
    }
    const ItemEntry& entry = player.items[static_cast<std::size_t>(itemSelection)];
    return entry.itemId != 0 ? entry.inventoryModel : std::int16_t{-1};
}

std::string InventoryScreen::RoundsText(int slot) const {
    const Weapon* weapon = engine->game->player->WeaponAt(slot);
    // Slot 0 never shows a count.
    if (slot == 0 || weapon == nullptr || !weapon->owned) return "";
    return Engine::FormatInt(weapon->rounds) + " / " + Engine::FormatInt(weapon->reserveRounds);
}

void InventoryScreen::Frame() {
    ViewCamera& camera = engine->room->camera;
    // Only the eye and rotation are saved and put back at the end.
    const Vec3 eye = camera.eye, rotation = camera.rotation;
    // Models are placed in the camera's own space: the view from the origin.
    camera.eye = {};
    camera.rotation = {};
    camera.tint = {1.0f, 1.0f, 1.0f};
    renderer->SetProjection(1.0f);
    layer2D->Begin2D();
    engine->Advance(engine->room->roomTime);
    // The keys are read before drawing, so a new page or selection shows in the same frame.
    HandleInput();
    DrawBackground();
    DrawPageTitles();
    if (page == weaponsPage) {
        DrawWeapons();
    } else {
        DrawItems();
    }
    DrawArrows();
    DrawSelected();
    layer2D->End2D();
    camera.eye = eye;
    camera.rotation = rotation;
}

void InventoryScreen::DrawBackground() {
    TextureManager& textures = *renderer->textures;
    renderer->SetStates(false, false, false, true, false, false, false);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    layer2D->DrawPicture(textures.WellKnown(TEXTURE_INVENTORY_BACKGROUND), 0.0f, 0.0f, Layer2D::screenWidth,
                         Layer2D::screenHeight);
    // These are the top-left panel for the turning model, the right column holding the list, and
    // the bottom strip for the description.
    layer2D->DrawPanel(10.0f, 10.0f, 460.0f, 340.0f, 1.0f, 0);
    layer2D->DrawPanel(460.0f, 10.0f, 630.0f, 340.0f, 1.0f, 0);
    layer2D->DrawPanel(10.0f, 350.0f, 630.0f, 470.0f, 1.0f, 0);
}

void InventoryScreen::DrawPageTitles() {
    const char* titles[] = {"Weapons", "Items"};
    const float x[] = {40.0f, 150.0f};
    for (int title = 0; title < 2; ++title) {
        TextStyle style;
        style.x = x[title];
        style.y = 40.0f;
        // The current page's title is drawn at full opacity and the other at half.
        style.alpha = title == page ? 1.0f : 0.5f;
        style.text = titles[title];
        layer2D->DrawText(style);
    }
}

void InventoryScreen::DrawArrows() {
    // Blinking: shown while the whole part of half the room time is odd.
    if (static_cast<long>(std::floor(engine->room->roomTime / 2.0f)) % 2 == 0) return;
    TextureManager& textures = *renderer->textures;
    renderer->SetStates(false, true, false, true, false, false, false);
    renderer->SetBlend(BLEND_ADD, 1.0f, 1.0f, 1.0f, 1.0f);
    if (ShowsUpArrow()) layer2D->DrawPicture(textures.WellKnown(TEXTURE_INVENTORY_UP), 535.0f, 10.0f, 565.0f, 30.0f);
    if (ShowsDownArrow()) {
        layer2D->DrawPicture(textures.WellKnown(TEXTURE_INVENTORY_DOWN), 535.0f, 320.0f, 565.0f, 340.0f);
    }
}

void InventoryScreen::DrawRowMark(int row, float red, float green, float blue, float alpha) {
    // A row outside the five visible ones gets no mark.
    if (row < 0 || row >= visibleRows) return;
    renderer->SetStates(false, true, false, true, false, false, false);
    renderer->SetBlend(BLEND_ADD, red, green, blue, alpha);
    const float top = rowTop + rowStep * static_cast<float>(row);
    layer2D->DrawPicture(renderer->textures->WellKnown(TEXTURE_INVENTORY_SELECTION), listLeft, top, listRight,
                         top + (rowBottom - rowTop));
}

void InventoryScreen::DrawRowModel(std::int16_t model, int row) {
    const Model* shown = engine->modelEngine->ModelAt(model);
    if (shown == nullptr) return;
    layer2D->End2D();
    renderer->ApplyCamera();
    renderer->SetStates(true, false, false, true, false, false, false);
    // Rows stack downward in camera space from y 0.85 by 0.3 each (row 4 at −0.35), three units in
    // front, at 0.4 of the model's inventory size.
    renderer->models->DrawModel(model, {1.0f, 0.85f - 0.3f * static_cast<float>(row), -3.0f}, {0.0f, 270.0f, 0.0f},
                                0.4f * shown->inventorySize, {1.0f, 1.0f, 1.0f}, false, 0, 1.0f, 0, 0.0f, -1, 0.0f);
    layer2D->Begin2D();
}

void InventoryScreen::DrawRowText(int row, const std::string& text) {
    TextStyle style;
    style.x = 610.0f;
    // The text is right-aligned at x 610 near the foot of each row, whose mark ends at 89 +
    // 57.5·row.
    style.y = 80.0f + rowStep * static_cast<float>(row);
    style.scale = 0.5f;
    style.alignment = ALIGN_RIGHT;
    style.text = text;
    layer2D->DrawText(style);
}

void InventoryScreen::DrawWeapons() {
    const Player& player = *engine->game->player;
    // The selection gets a white half-opaque mark, and the equipped weapon gets a blue one drawn
    // after it.
    DrawRowMark(weaponSelection - weaponFirstRow, 1.0f, 1.0f, 1.0f, 0.5f);
    for (int row = 0; row < visibleRows; ++row) {
        const int slot = weaponFirstRow + row;
        const Weapon* weapon = player.WeaponAt(slot);
        if (weapon == nullptr) continue;
        if (slot == player.weaponIndex) DrawRowMark(row, 0.2f, 0.5f, 1.0f, 0.3f);
        if (weapon->owned) DrawRowModel(weapon->weaponModel, row);
        // Every non-null slot gets a text row, and RoundsText leaves it empty for unowned weapons.
        DrawRowText(row, RoundsText(slot));
    }
}

void InventoryScreen::DrawItems() {
    const Player& player = *engine->game->player;
    DrawRowMark(itemSelection - itemFirstRow, 1.0f, 1.0f, 1.0f, 0.5f);
    for (int row = 0; row < visibleRows; ++row) {
        const int index = itemFirstRow + row;
        // The window may run past the last item entry.
        if (index >= Player::itemCount) break;
        const ItemEntry& entry = player.items[static_cast<std::size_t>(index)];
        if (entry.itemId == 0) continue;
        if (index == player.markedEntry) DrawRowMark(row, 0.2f, 0.5f, 1.0f, 0.3f);
        DrawRowModel(entry.inventoryModel, row);
        DrawRowText(row, Engine::FormatInt(entry.count));
    }
}

void InventoryScreen::DrawSelected() {
    const std::int16_t model = SelectedModel();
    const Model* shown = engine->modelEngine->ModelAt(model);
    // Covers SelectedModel's −1 as well as any id without a model.
    if (shown == nullptr) return;
    layer2D->End2D();
    renderer->ApplyCamera();
    renderer->SetStates(true, false, false, true, false, false, false);
    // Drawn full size at the left of the view, spinning ten per unit of room time.
    renderer->models->DrawModel(model, {-0.4f, 0.1f, -3.0f}, {0.0f, 10.0f * engine->room->roomTime, 0.0f},
                                shown->inventorySize, {1.0f, 1.0f, 1.0f}, false, 0, 1.0f, 0, 0.0f, -1, 0.0f);
    layer2D->Begin2D();
    TextStyle title;
    title.x = 40.0f;
    title.y = 380.0f;
    title.scale = 0.8f;
    title.text = shown->descriptionTitle;
    layer2D->DrawText(title);
    for (std::size_t line = 0; line < shown->descriptionLines.size(); ++line) {
        TextStyle text;
        text.x = 60.0f;
        // Description lines stack 15 units apart below the title.
        text.y = 400.0f + 15.0f * static_cast<float>(line);
        text.scale = 0.6f;
        text.text = shown->descriptionLines[line];
        layer2D->DrawText(text);
    }
}

}  // namespace pelra
