/*
 * Shows a page of up to four lines in a box at the bottom of the screen, filled from a message
 * file or from lines the game supplies, with lastLine -1 meaning nothing is shown. Show and
 * ShowLines reset the box, fill a 40-line buffer and call Begin. For a waiting message, Begin
 * moves the game to STATE_MESSAGE. Each frame Update runs the timer, the fade and the page keys,
 * and Draw shows the lines from firstLine on. A timed message fades out once its timer runs out. A
 * waiting message pages forward on confirm or cancel and gives back the play state after its last
 * page.
 */
#include "interface/MessageBox.h"

#include <algorithm>

#include "engine/DataFiles.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"
#include "engine/Game.h"
#include "engine/Input.h"
#include "interface/Layer2D.h"

namespace pelra {

namespace {

constexpr const char* waitKeyword = "WAITFORINPUT";

}  // namespace

// fade is not reset here; Show and ShowLines set it to 0 themselves.
void MessageBox::Reset() {
    messageType = timed;
    lastLine = -1;
    firstLine = 0;
    displayTimer = 0.0f;
    overflowed = false;
}

// Lines past maxLines are dropped. The warning is logged once per message, because Reset clears
// overflowed.
void MessageBox::AddLine(const std::string& line, const std::string& source) {
    if (lastLine + 1 < maxLines) {
        lines[static_cast<std::size_t>(++lastLine)] = line;
        return;
    }
    if (!overflowed) {
        engine->LogLine("Message '" + source + "' has more than " + Engine::FormatInt(maxLines) +
                        " lines; the rest is not shown!");
    }
    overflowed = true;
}

// The type becomes waitForInput only when that section's line is exactly the keyword. Any other
// value leaves the message timed.
MessageBox::FileText MessageBox::ReadFile(const FileIO& io, std::FILE* file) {
    FileText text;
    io.ReadSections(file, {
        {"[MESSAGE_TYPUS]", [&](std::FILE* in) { if (io.ReadLine(in) == waitKeyword) text.type = waitForInput; }},
        {"[MESSAGE_TEXT]", [&](std::FILE* in) {
            for (std::string& line : io.ReadList(in)) text.lines.push_back(std::move(line));
        }},
        {"[MESSAGE_DISPLAYDURATION]", [&](std::FILE* in) { text.displayTime = SecondsToTimeUnits(io.ReadFloat(in)); }},
    });
    return text;
}

// A missing file leaves the current message as it is. wasWaiting is taken before Reset, which
// clears both lastLine and the type.
void MessageBox::Show(const std::string& name) {
    const std::string path = engine->folders.messages + name + extension::message;
    if (!engine->FileExists(path, true)) return;
    engine->LogLine("Loading message text file: '" + path + "' !");
    const bool wasWaiting = Showing() && messageType == waitForInput;
    Reset();
    FileHandle file(path, "r");
    const FileText text = ReadFile(*engine->fileIO, file.get());
    messageType = text.type;
    for (const std::string& line : text.lines) AddLine(line, path);
    displayTimer = text.displayTime;
    fade = 0.0f;
    Begin(wasWaiting);
}

void MessageBox::ShowLines(const std::vector<std::string>& text, std::int32_t type, float duration) {
    const bool wasWaiting = Showing() && messageType == waitForInput;
    Reset();
    for (const std::string& line : text) AddLine(line, "game notice");
    messageType = type;
    displayTimer = duration;
    fade = 0.0f;
    Begin(wasWaiting);
}

// Zeroing the timer makes the page guard count from the moment the message appears.
void MessageBox::Begin(bool replacesWaiting) {
    if (messageType == waitForInput) {
        displayTimer = 0.0f;
        engine->game->SetGameState(STATE_MESSAGE);
    } else if (replacesWaiting) {
        // Nothing waits for the player any more: the paused room runs again.
        EndWaiting();
    }
}

void MessageBox::EndWaiting() {
    Game& game = *engine->game;
    game.SetGameState(game.playMode == 0 ? STATE_PLAY : STATE_PLAY_NO_INTERACTION);
}

// The checks treat displayTimer as counting down. A timed message is shown while its timer is
// above 0, fades out after that, and is removed at -fadeTime (-3). A waiting page takes keys only
// once the timer is below -pageGuard. Each key press restarts the timer and moves on four lines:
// with 10 lines, pages start at 0, 4 and 8, and the next step, 12, passes lastLine 9 and ends the
// message.
bool MessageBox::Update() {
    if (lastLine == -1) return false;
    engine->Rewind(displayTimer);
    bool shown = true;
    if (messageType == timed) {
        if (displayTimer <= 0.0f) shown = false;
        if (displayTimer <= -fadeTime) {
            lastLine = -1;
            return false;
        }
    } else if (messageType == waitForInput && displayTimer < -pageGuard) {
        Input& input = *engine->game->input;
        if (input.Pressed(ACTION_CONFIRM) || input.Pressed(ACTION_CANCEL)) {
            displayTimer = 0.0f;
            firstLine = static_cast<std::int16_t>(firstLine + linesPerPage);
            if (firstLine > lastLine) {
                lastLine = -1;
                EndWaiting();
                return false;
            }
        }
    }
    // The fade moves towards 1 while the message is shown and towards 0 otherwise, so a full fade
    // takes fadeTime units of time.
    const float step = engine->TimeStep() / fadeTime;
    fade = std::clamp(shown ? fade + step : fade - step, 0.0f, 1.0f);
    return true;
}

void MessageBox::Frame() {
    if (Update()) Draw();
}

// Line i is drawn at y = 365 + 26 * (i - firstLine), which gives 365, 391, 417 and 443. The last
// page stops at lastLine.
void MessageBox::Draw() {
    constexpr std::int16_t blueFrame = 1;
    layer2D->DrawPanel(10.0f, 340.0f, 630.0f, 470.0f, fade, blueFrame);
    const int last = std::min(firstLine + linesPerPage - 1, static_cast<int>(lastLine));
    for (int i = firstLine; i <= last; ++i) {
        TextStyle style;
        style.x = textLeft;
        style.y = 365.0f + 26.0f * static_cast<float>(i - firstLine);
        style.scale = textScale;
        style.alpha = fade;
        style.text = lines[static_cast<std::size_t>(i)];
        layer2D->DrawText(style);
    }
}

}  // namespace pelra
