#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pelra {

class Engine;
class Renderer;
class Console;

// How DrawText places and colours a line of text.
struct TextStyle {
    std::int16_t style = 0;  // 0 font, 1 digital, 2 font with glow
    float x = 0.0f;
    float y = 0.0f;  // vertical centre of the line
    float scale = 1.0f;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
    std::int16_t alignment = 0;  // 0 left edge, 1 centre, 2 right edge
    std::string text;
};

// All screen-space drawing on a virtual screen of 640 x 480 units, origin at
// the top left.
class Layer2D {
public:
    static constexpr float screenWidth = 640.0f;
    static constexpr float screenHeight = 480.0f;

    Layer2D();
    ~Layer2D();

    Engine* engine = nullptr;
    Renderer* renderer = nullptr;
    std::unique_ptr<Console> console;

    void Init();
    void Shutdown();

    void Begin2D();
    void End2D();
    void DrawText(const TextStyle& style);
    // The HUD, console and message box over the 3D scene.
    void DrawHudLayer();
    void DrawSavingNotice();
    void DrawInventory();
};

}  // namespace pelra
