#include "interface/Console.h"

#include <algorithm>
#include <cstdio>

#include "engine/FileIO.h"
#include "graphics/Renderer.h"

namespace pelra {

std::string Console::LogPath() const { return engine->folders.root + "console" + "." + "txt"; }

void Console::Create() {
    visible = renderer->showConsole;
    FileHandle emptied(LogPath(), "w");
    for (int i = 0; i < lineCount; ++i) AddLine(white, "");
    AddLine(white, "Console created!");
}

void Console::AddLine(Colour colour, const std::string& text) {
    std::rotate(lines.begin(), lines.begin() + 1, lines.end());
    lines.back() = {text, colour};
    // Lines logged before the console exists have no file to go to.
    if (text.empty() || engine == nullptr) return;
    // Opened per line so the file is complete even after an abrupt stop.
    FileHandle log(LogPath(), "a");
    if (log) std::fprintf(log.get(), "%s\n", text.c_str());
}

}  // namespace pelra
