#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pelra {

class Engine;
class FileIO;
class Renderer;
class Layer2D;

// The box at the bottom of the screen that shows a message file: timed, or
// waiting for the player page by page.
class MessageBox {
public:
    static constexpr std::int32_t waitForInput = 0;
    static constexpr std::int32_t timed = 1;
    static constexpr int maxLines = 40;
    static constexpr int linesPerPage = 4;
    // A waiting page ignores the keys this long, so a held key does not skip it.
    static constexpr float pageGuard = 5.0f;
    static constexpr float fadeTime = 3.0f;
    // Lines start at textLeft, drawn at textScale; one wider than
    // widestLine reaches the frame.
    static constexpr float textLeft = 50.0f;
    static constexpr float textScale = 0.8f;
    static constexpr float widestLine = 560.0f;

    // What a message file says.
    struct FileText {
        std::int32_t type = timed;
        std::vector<std::string> lines;
        float displayTime = 0.0f;  // in time units
    };
    // Reads an open message file; what it lacks keeps the defaults.
    static FileText ReadFile(const FileIO& io, std::FILE* file);

    Engine* engine = nullptr;
    Renderer* renderer = nullptr;
    Layer2D* layer2D = nullptr;

    // Loads the message file of the name from the messages folder.
    void Show(const std::string& name);
    // Shows lines given by the game itself; duration in tenths of a second.
    void ShowLines(const std::vector<std::string>& text, std::int32_t type, float duration);
    // Removes any message at once.
    void Clear() { lastLine = -1; }
    bool Showing() const { return lastLine >= 0; }
    // Updates and draws; inside Begin2D/End2D.
    void Frame();
    // The timers, fades and page keys alone; false when nothing is to be drawn.
    bool Update();

    std::int32_t messageType = timed;
    std::array<std::string, maxLines> lines;
    float displayTimer = 0.0f;
    std::int16_t firstLine = 0;
    std::int16_t lastLine = -1;
    float fade = 0.0f;

private:
    bool overflowed = false;

    void Reset();
    void AddLine(const std::string& line, const std::string& source);
    // Pauses the room for a waiting message; a timed one that replaces a
    // waiting one lets it run again.
    void Begin(bool replacesWaiting);
    // Back to the play state the message interrupted.
    void EndWaiting();
    void Draw();
};

}  // namespace pelra
