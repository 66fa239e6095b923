#pragma once

#include <cstdint>
#include <string>

namespace pelra {

class Engine;
class Renderer;
class Layer2D;

// The weapons and items the player carries, on two pages of a scrolling list
// of five rows; the selected thing turns in a window with its title and
// description. Return equips a weapon, uses a healing item or marks any other.
class InventoryScreen {
public:
    static constexpr std::int16_t weaponsPage = 0;
    static constexpr std::int16_t itemsPage = 1;
    static constexpr int visibleRows = 5;

    Engine* engine = nullptr;
    Renderer* renderer = nullptr;
    Layer2D* layer2D = nullptr;

    // Reads the keys and draws; once a frame in the inventory state.
    void Frame();
    // The keys of the current page, without drawing.
    void HandleInput();
    bool ShowsUpArrow() const;
    bool ShowsDownArrow() const;
    // The model of the selected weapon or item, -1 when there is none.
    std::int16_t SelectedModel() const;
    // "rounds / reserve" beside a weapon slot; empty for the machete's slot
    // and for weapons the player does not own.
    std::string RoundsText(int slot) const;

    std::int16_t page = weaponsPage;
    std::int16_t weaponSelection = 0;
    std::int16_t weaponFirstRow = 0;
    std::int16_t itemSelection = 0;
    std::int16_t itemFirstRow = 0;

private:
    void WeaponsInput();
    void ItemsInput();
    void DrawBackground();
    void DrawPageTitles();
    void DrawArrows();
    void DrawRowMark(int row, float red, float green, float blue, float alpha);
    void DrawRowModel(std::int16_t model, int row);
    void DrawRowText(int row, const std::string& text);
    void DrawWeapons();
    void DrawItems();
    void DrawSelected();
};

}  // namespace pelra
