/*
 * Keeps a fixed set of fifteen coloured lines and appends each non-empty line to a text file in
 * the root folder. Create must come first: it empties the file and only then sets created, so
 * lines added before it show on screen but never reach the file. Frame runs Update, which handles
 * the scroll timer and the console key, and then draws every line that has text over a darkened
 * band.
 */
#include "interface/Console.h"

#include <algorithm>
#include <cstdio>

#include "engine/FileIO.h"
#include "engine/Game.h"
#include "engine/Input.h"
#include "graphics/Renderer.h"
#include "interface/Layer2D.h"

namespace pelra {

// For example, a root of "data/" gives "data/console.txt".
std::string Console::LogPath() const { return engine->folders.root + "console" + "." + "txt"; }

void Console::Create() {
    visible = renderer->showConsole;
    // Opening in "w" mode empties the file, and the handle closes again at the end of Create.
    FileHandle emptied(LogPath(), "w");
    created = true;
    for (int i = 0; i < lineCount; ++i) AddLine(white, "");
    AddLine(white, "Console created!");
}

void Console::AddLine(Colour colour, const std::string& text) {
    // Rotating moves the oldest line to the back, where it is overwritten, so the newest line is
    // always last.
    std::rotate(lines.begin(), lines.begin() + 1, lines.end());
    lines.back() = {text, colour};
    if (text.empty() || !created) return;
    // Opened per line so the file is complete even after an abrupt stop.
    FileHandle log(LogPath(), "a");
    if (log) std::fprintf(log.get(), "%s\n", text.c_str());
}

void Console::Update() {
    engine->Advance(scrollTimer);
    // Once the timer reaches the interval, a blank line pushes the oldest text out, so idle text
    // drops off one line at a time.
    if (scrollTimer >= scrollInterval) {
        scrollTimer = 0.0f;
        AddLine(white, "");
    }
    if (engine->game->input->Pressed(ACTION_CONSOLE)) visible = !visible;
}

int Console::ShownLineCount() const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const ConsoleLine& line) {
        return !line.text.empty();
    }));
}

void Console::Frame() {
    Update();
    const int shown = ShownLineCount();
    if (!visible || shown == 0) return;
    constexpr float lineSpacing = 15.0f;
    constexpr float shade = 0.4f;
    // With three lines of text the band ends at 2 × 15 + 20 = 50.
    const float bottom = static_cast<float>(shown - 1) * lineSpacing + 20.0f;
    // The scene behind keeps 60 % of its brightness, under a thin light bar.
    layer2D->DrawRect(0.0f, 0.0f, Layer2D::screenWidth, bottom, BLEND_DARKEN, shade, shade, shade);
    layer2D->DrawRect(0.0f, bottom, Layer2D::screenWidth, bottom + 1.5f, BLEND_ADD, shade, shade, shade);
    int k = 0;
    for (const ConsoleLine& line : lines) {
        if (line.text.empty()) continue;
        TextStyle style;
        style.x = 10.0f;
        // k counts only lines with text, so blank lines leave no gaps and the oldest line sits at
        // y = 10.
        style.y = lineSpacing * static_cast<float>(k) + 10.0f;
        style.scale = 0.6f;
        style.red = line.colour.red;
        style.green = line.colour.green;
        style.blue = line.colour.blue;
        style.text = line.text;
        layer2D->DrawText(style);
        ++k;
    }
}

}  // namespace pelra
