#pragma once

#include <array>
#include <string>

#include "engine/Engine.h"

namespace pelra {

class Renderer;
class Layer2D;

struct ConsoleLine {
    std::string text;
    Colour colour;
};

// The last fifteen log lines, and the log file every non-empty line is
// appended to.
class Console {
public:
    static constexpr int lineCount = 15;
    // One empty line scrolls in after this much game time without a new one.
    static constexpr float scrollInterval = 10.0f;

    Engine* engine = nullptr;
    Renderer* renderer = nullptr;
    Layer2D* layer2D = nullptr;

    // Empties the log file and fills the lines with blanks.
    void Create();
    void AddLine(Colour colour, const std::string& text);
    std::string LogPath() const;
    // Scrolls, toggles on the console key and draws; inside Begin2D/End2D.
    void Frame();
    // The scroll and the console key, without drawing.
    void Update();
    // How many lines hold text.
    int ShownLineCount() const;

    std::array<ConsoleLine, lineCount> lines;
    float scrollTimer = 0.0f;
    bool visible = false;
    // Set by Create: lines logged before have no file to go to.
    bool created = false;
};

}  // namespace pelra
