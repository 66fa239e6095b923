/*
 * Shows message boxes and yes/no questions through SDL, and uses the standard-error variant when
 * SDL cannot show one. That variant prints only the text and answers every question yes without
 * waiting.
 */
#include "engine/platform/Dialogs.h"

#include <SDL.h>

#include <cstdio>

namespace pelra::platform {

namespace {

// A value outside the three icons falls through to the error box.
Uint32 BoxFlags(DialogIcon icon) {
    switch (icon) {
        case DialogIcon::Error: return SDL_MESSAGEBOX_ERROR;
        case DialogIcon::Warning: return SDL_MESSAGEBOX_WARNING;
        case DialogIcon::Information: return SDL_MESSAGEBOX_INFORMATION;
    }
    return SDL_MESSAGEBOX_ERROR;
}

}  // namespace

void SdlDialogs::Show(const std::string& title, const std::string& text, DialogIcon icon) {
    if (SDL_ShowSimpleMessageBox(BoxFlags(icon), title.c_str(), text.c_str(), nullptr) != 0) {
        StderrDialogs().Show(title, text, icon);
    }
}

bool SdlDialogs::AskYesNo(const std::string& title, const std::string& text) {
    // Yes reports id 1 and No id 0. Enter picks Yes and Escape picks No.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
    };
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_WARNING, nullptr, title.c_str(), text.c_str(), 2, buttons, nullptr};
    // Any result but 1 counts as no, including a box closed without pressing a button.
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return StderrDialogs().AskYesNo(title, text);
    return chosen == 1;
}

void StderrDialogs::Show(const std::string& /*title*/, const std::string& text, DialogIcon /*icon*/) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

bool StderrDialogs::AskYesNo(const std::string& /*title*/, const std::string& text) {
    // The assumed answer is printed after the question, so the log shows what was chosen.
    std::fprintf(stderr, "%s\nYes\n", text.c_str());
    std::fflush(stderr);
    return true;
}

}  // namespace pelra::platform
