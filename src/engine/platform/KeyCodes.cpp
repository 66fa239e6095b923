#include "engine/platform/KeyCodes.h"

#include <SDL_keyboard.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <string>

namespace pelra::platform {

namespace {

struct KeyPair {
    SDL_Scancode scancode;
    std::uint8_t code;
};

// SDL scancode -> DirectInput code, the DIK_ name alongside each value.
constexpr KeyPair keyPairs[] = {
    // Main block, in DirectInput order.
    {SDL_SCANCODE_ESCAPE, 0x01},        // ESCAPE
    {SDL_SCANCODE_1, 0x02},             // 1
    {SDL_SCANCODE_2, 0x03},             // 2
    {SDL_SCANCODE_3, 0x04},             // 3
    {SDL_SCANCODE_4, 0x05},             // 4
    {SDL_SCANCODE_5, 0x06},             // 5
    {SDL_SCANCODE_6, 0x07},             // 6
    {SDL_SCANCODE_7, 0x08},             // 7
    {SDL_SCANCODE_8, 0x09},             // 8
    {SDL_SCANCODE_9, 0x0A},             // 9
    {SDL_SCANCODE_0, 0x0B},             // 0
    {SDL_SCANCODE_MINUS, 0x0C},         // MINUS
    {SDL_SCANCODE_EQUALS, 0x0D},        // EQUALS
    {SDL_SCANCODE_BACKSPACE, 0x0E},     // BACK
    {SDL_SCANCODE_TAB, 0x0F},           // TAB
    {SDL_SCANCODE_Q, 0x10},             // Q
    {SDL_SCANCODE_W, 0x11},             // W
    {SDL_SCANCODE_E, 0x12},             // E
    {SDL_SCANCODE_R, 0x13},             // R
    {SDL_SCANCODE_T, 0x14},             // T
    {SDL_SCANCODE_Y, 0x15},             // Y
    {SDL_SCANCODE_U, 0x16},             // U
    {SDL_SCANCODE_I, 0x17},             // I
    {SDL_SCANCODE_O, 0x18},             // O
    {SDL_SCANCODE_P, 0x19},             // P
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},   // LBRACKET
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},  // RBRACKET
    {SDL_SCANCODE_RETURN, 0x1C},        // RETURN
    {SDL_SCANCODE_LCTRL, 0x1D},         // LCONTROL
    {SDL_SCANCODE_A, 0x1E},             // A
    {SDL_SCANCODE_S, 0x1F},             // S
    {SDL_SCANCODE_D, 0x20},             // D
    {SDL_SCANCODE_F, 0x21},             // F
    {SDL_SCANCODE_G, 0x22},             // G
    {SDL_SCANCODE_H, 0x23},             // H
    {SDL_SCANCODE_J, 0x24},             // J
    {SDL_SCANCODE_K, 0x25},             // K
    {SDL_SCANCODE_L, 0x26},             // L
    {SDL_SCANCODE_SEMICOLON, 0x27},     // SEMICOLON
    {SDL_SCANCODE_APOSTROPHE, 0x28},    // APOSTROPHE
    {SDL_SCANCODE_GRAVE, 0x29},         // GRAVE
    {SDL_SCANCODE_LSHIFT, 0x2A},        // LSHIFT
    {SDL_SCANCODE_BACKSLASH, 0x2B},     // BACKSLASH
    // The ISO '#' key sends the same scan code as the US backslash key.
    {SDL_SCANCODE_NONUSHASH, 0x2B},     // BACKSLASH
    {SDL_SCANCODE_Z, 0x2C},             // Z
    {SDL_SCANCODE_X, 0x2D},             // X
    {SDL_SCANCODE_C, 0x2E},             // C
    {SDL_SCANCODE_V, 0x2F},             // V
    {SDL_SCANCODE_B, 0x30},             // B
    {SDL_SCANCODE_N, 0x31},             // N
    {SDL_SCANCODE_M, 0x32},             // M
    {SDL_SCANCODE_COMMA, 0x33},         // COMMA
    {SDL_SCANCODE_PERIOD, 0x34},        // PERIOD
    {SDL_SCANCODE_SLASH, 0x35},         // SLASH
    {SDL_SCANCODE_RSHIFT, 0x36},        // RSHIFT
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},   // MULTIPLY
    {SDL_SCANCODE_LALT, 0x38},          // LMENU
    {SDL_SCANCODE_SPACE, 0x39},         // SPACE
    {SDL_SCANCODE_CAPSLOCK, 0x3A},      // CAPITAL
    {SDL_SCANCODE_F1, 0x3B},            // F1
    {SDL_SCANCODE_F2, 0x3C},            // F2
    {SDL_SCANCODE_F3, 0x3D},            // F3
    {SDL_SCANCODE_F4, 0x3E},            // F4
    {SDL_SCANCODE_F5, 0x3F},            // F5
    {SDL_SCANCODE_F6, 0x40},            // F6
    {SDL_SCANCODE_F7, 0x41},            // F7
    {SDL_SCANCODE_F8, 0x42},            // F8
    {SDL_SCANCODE_F9, 0x43},            // F9
    {SDL_SCANCODE_F10, 0x44},           // F10
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},  // NUMLOCK
    {SDL_SCANCODE_SCROLLLOCK, 0x46},    // SCROLL
    // Numeric keypad.
    {SDL_SCANCODE_KP_7, 0x47},          // NUMPAD7
    {SDL_SCANCODE_KP_8, 0x48},          // NUMPAD8
    {SDL_SCANCODE_KP_9, 0x49},          // NUMPAD9
    {SDL_SCANCODE_KP_MINUS, 0x4A},      // SUBTRACT
    {SDL_SCANCODE_KP_4, 0x4B},          // NUMPAD4
    {SDL_SCANCODE_KP_5, 0x4C},          // NUMPAD5
    {SDL_SCANCODE_KP_6, 0x4D},          // NUMPAD6
    {SDL_SCANCODE_KP_PLUS, 0x4E},       // ADD
    {SDL_SCANCODE_KP_1, 0x4F},          // NUMPAD1
    {SDL_SCANCODE_KP_2, 0x50},          // NUMPAD2
    {SDL_SCANCODE_KP_3, 0x51},          // NUMPAD3
    {SDL_SCANCODE_KP_0, 0x52},          // NUMPAD0
    {SDL_SCANCODE_KP_PERIOD, 0x53},     // DECIMAL
    {SDL_SCANCODE_KP_EQUALS, 0x8D},     // NUMPADEQUALS
    {SDL_SCANCODE_KP_ENTER, 0x9C},      // NUMPADENTER
    {SDL_SCANCODE_KP_COMMA, 0xB3},      // NUMPADCOMMA
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},     // DIVIDE
    // Keys outside the original 83-key layout.
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},  // OEM_102
    {SDL_SCANCODE_F11, 0x57},             // F11
    {SDL_SCANCODE_F12, 0x58},             // F12
    {SDL_SCANCODE_F13, 0x64},             // F13
    {SDL_SCANCODE_F14, 0x65},             // F14
    {SDL_SCANCODE_F15, 0x66},             // F15
    {SDL_SCANCODE_STOP, 0x95},            // STOP
    // Japanese keys.
    {SDL_SCANCODE_INTERNATIONAL1, 0x73},  // ABNT_C1, the Ro key's scan code
    {SDL_SCANCODE_INTERNATIONAL2, 0x70},  // KANA
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},  // YEN
    {SDL_SCANCODE_INTERNATIONAL4, 0x79},  // CONVERT
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},  // NOCONVERT
    // Extended (E0-prefixed) keys.
    {SDL_SCANCODE_RCTRL, 0x9D},        // RCONTROL
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},  // SYSRQ
    // SysRq is Alt+Print Screen: one physical key.
    {SDL_SCANCODE_SYSREQ, 0xB7},       // SYSRQ
    {SDL_SCANCODE_RALT, 0xB8},         // RMENU
    {SDL_SCANCODE_PAUSE, 0xC5},        // PAUSE
    {SDL_SCANCODE_HOME, 0xC7},         // HOME
    {SDL_SCANCODE_UP, 0xC8},           // UP
    {SDL_SCANCODE_PAGEUP, 0xC9},       // PRIOR
    {SDL_SCANCODE_LEFT, 0xCB},         // LEFT
    {SDL_SCANCODE_RIGHT, 0xCD},        // RIGHT
    {SDL_SCANCODE_END, 0xCF},          // END
    {SDL_SCANCODE_DOWN, 0xD0},         // DOWN
    {SDL_SCANCODE_PAGEDOWN, 0xD1},     // NEXT
    {SDL_SCANCODE_INSERT, 0xD2},       // INSERT
    {SDL_SCANCODE_DELETE, 0xD3},       // DELETE
    {SDL_SCANCODE_LGUI, 0xDB},         // LWIN
    {SDL_SCANCODE_RGUI, 0xDC},         // RWIN
    {SDL_SCANCODE_APPLICATION, 0xDD},  // APPS
    // Some keyboards report the context-menu key as Menu rather than Application.
    {SDL_SCANCODE_MENU, 0xDD},         // APPS
    {SDL_SCANCODE_POWER, 0xDE},        // POWER
    {SDL_SCANCODE_SLEEP, 0xDF},        // SLEEP
    // Media and browser keys.
    {SDL_SCANCODE_AUDIOPREV, 0x90},     // PREVTRACK
    {SDL_SCANCODE_AUDIONEXT, 0x99},     // NEXTTRACK
    {SDL_SCANCODE_MUTE, 0xA0},          // MUTE
    // Keyboard and consumer-page mute are the same key, reported either way.
    {SDL_SCANCODE_AUDIOMUTE, 0xA0},     // MUTE
    {SDL_SCANCODE_CALCULATOR, 0xA1},    // CALCULATOR
    {SDL_SCANCODE_AUDIOPLAY, 0xA2},     // PLAYPAUSE
    {SDL_SCANCODE_AUDIOSTOP, 0xA4},     // MEDIASTOP
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},    // VOLUMEDOWN
    {SDL_SCANCODE_VOLUMEUP, 0xB0},      // VOLUMEUP
    {SDL_SCANCODE_AC_HOME, 0xB2},       // WEBHOME
    {SDL_SCANCODE_AC_SEARCH, 0xE5},     // WEBSEARCH
    {SDL_SCANCODE_AC_BOOKMARKS, 0xE6},  // WEBFAVORITES
    {SDL_SCANCODE_AC_REFRESH, 0xE7},    // WEBREFRESH
    {SDL_SCANCODE_AC_STOP, 0xE8},       // WEBSTOP
    {SDL_SCANCODE_AC_FORWARD, 0xE9},    // WEBFORWARD
    {SDL_SCANCODE_AC_BACK, 0xEA},       // WEBBACK
    {SDL_SCANCODE_COMPUTER, 0xEB},      // MYCOMPUTER
    {SDL_SCANCODE_MAIL, 0xEC},          // MAIL
    {SDL_SCANCODE_MEDIASELECT, 0xED},   // MEDIASELECT
};

constexpr auto BuildCodeTable() {
    std::array<std::uint8_t, SDL_NUM_SCANCODES> table{};
    for (const KeyPair& pair : keyPairs) {
        table[pair.scancode] = pair.code;
    }
    return table;
}

constexpr auto codeTable = BuildCodeTable();

struct KeyAlias {
    std::string_view name;  // lower case, no spaces
    SDL_Scancode scancode;
};

// Names for keys whose SDL name is a symbol (awkward in a timeline, and '#'
// starts a comment there) plus a few common short forms.
constexpr KeyAlias keyAliases[] = {
    {"grave", SDL_SCANCODE_GRAVE},
    {"backquote", SDL_SCANCODE_GRAVE},
    {"enter", SDL_SCANCODE_RETURN},
    {"esc", SDL_SCANCODE_ESCAPE},
    {"ctrl", SDL_SCANCODE_LCTRL},
    {"shift", SDL_SCANCODE_LSHIFT},
    {"alt", SDL_SCANCODE_LALT},
    {"minus", SDL_SCANCODE_MINUS},
    {"equals", SDL_SCANCODE_EQUALS},
    {"leftbracket", SDL_SCANCODE_LEFTBRACKET},
    {"rightbracket", SDL_SCANCODE_RIGHTBRACKET},
    {"backslash", SDL_SCANCODE_BACKSLASH},
    {"semicolon", SDL_SCANCODE_SEMICOLON},
    {"apostrophe", SDL_SCANCODE_APOSTROPHE},
    {"comma", SDL_SCANCODE_COMMA},
    {"period", SDL_SCANCODE_PERIOD},
    {"slash", SDL_SCANCODE_SLASH},
};

// Lower case with spaces removed, so "Left Ctrl" and "leftctrl" compare equal.
std::string FoldName(std::string_view name) {
    std::string folded;
    folded.reserve(name.size());
    for (char c : name) {
        if (c != ' ') {
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return folded;
}

int CodeFromAlias(std::string_view folded) {
    for (const KeyAlias& alias : keyAliases) {
        if (alias.name == folded) {
            return codeTable[alias.scancode];
        }
    }
    return -1;
}

using FoldedNames = std::array<std::string, SDL_NUM_SCANCODES>;

// Folded once: a long key timeline looks up many names.
const FoldedNames& FoldedSdlNames() {
    static const FoldedNames names = [] {
        FoldedNames folded;
        for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
            folded[scancode] = FoldName(SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)));
        }
        return folded;
    }();
    return names;
}

// Some names are shared (SDL calls both RETURN and RETURN2 "Return"), so the
// first scancode that has a DirectInput code wins.
int CodeFromSdlName(std::string_view folded) {
    const FoldedNames& names = FoldedSdlNames();
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        if (codeTable[scancode] != 0 && names[scancode] == folded) {
            return codeTable[scancode];
        }
    }
    return -1;
}

int CodeFromDecimal(std::string_view text) {
    int value = -1;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || next != end || value < 0 || value > 255) {
        return -1;
    }
    return value;
}

}  // namespace

std::uint8_t DirectInputCode(SDL_Scancode scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
        return 0;
    }
    return codeTable[scancode];
}

int DirectInputCodeFromName(std::string_view name) {
    const std::string folded = FoldName(name);
    if (folded.empty()) {
        return -1;
    }
    if (const int code = CodeFromSdlName(folded); code >= 0) {
        return code;
    }
    if (const int code = CodeFromAlias(folded); code >= 0) {
        return code;
    }
    return CodeFromDecimal(folded);
}

std::string DirectInputKeyName(std::uint8_t code) {
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        if (codeTable[scancode] != code) continue;
        std::string name;
        for (const char c : std::string_view(SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)))) {
            if (c != ' ') name += c;
        }
        if (!name.empty() && DirectInputCodeFromName(name) == code) return name;
    }
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", code);
    return digits;
}

}  // namespace pelra::platform
