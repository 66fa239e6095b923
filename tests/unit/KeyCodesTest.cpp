/*
 * Tests the mapping between SDL scancodes, key names and the one-byte key codes the engine's input
 * reads. It checks single scancodes against expected codes, that a full-size keyboard is covered,
 * and that distinct keys never share a code. It also checks that name lookup ignores case and
 * spaces and accepts aliases and decimal codes, and that every code from 1 to 255 has a name that
 * reads back as that code. Unmapped scancodes give 0, and unreadable names give -1.
 */
#include "engine/platform/KeyCodes.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace pelra::platform {
namespace {

struct ScancodeCase {
    SDL_Scancode scancode;
    int code;
};

// Lets gtest print a case as "scancode N -> code" in failure output instead of raw bytes.
void PrintTo(const ScancodeCase& c, std::ostream* os) {
    *os << "scancode " << c.scancode << " -> " << c.code;
}

class ScancodeMappingTest : public ::testing::TestWithParam<ScancodeCase> {};

// The SDL name of the scancode is added to any failure to show which key went wrong.
TEST_P(ScancodeMappingTest, MapsToTheDirectInputKey) {
    EXPECT_EQ(DirectInputCode(GetParam().scancode), GetParam().code)
        << SDL_GetScancodeName(GetParam().scancode);
}

// The keys the game reads, then a spread over the rest of the keyboard,
// above all the extended (E0-prefixed) codes that are easy to get wrong.
INSTANTIATE_TEST_SUITE_P(GameKeys, ScancodeMappingTest, ::testing::Values(
    ScancodeCase{SDL_SCANCODE_UP, 200}, ScancodeCase{SDL_SCANCODE_DOWN, 208},
    ScancodeCase{SDL_SCANCODE_LEFT, 203}, ScancodeCase{SDL_SCANCODE_RIGHT, 205},
    ScancodeCase{SDL_SCANCODE_LCTRL, 29}, ScancodeCase{SDL_SCANCODE_SPACE, 57},
    ScancodeCase{SDL_SCANCODE_RETURN, 28}, ScancodeCase{SDL_SCANCODE_TAB, 15},
    ScancodeCase{SDL_SCANCODE_ESCAPE, 1}, ScancodeCase{SDL_SCANCODE_GRAVE, 41},
    ScancodeCase{SDL_SCANCODE_F2, 60}, ScancodeCase{SDL_SCANCODE_F3, 61},
    ScancodeCase{SDL_SCANCODE_F4, 62}, ScancodeCase{SDL_SCANCODE_F5, 63},
    ScancodeCase{SDL_SCANCODE_F6, 64}, ScancodeCase{SDL_SCANCODE_F7, 65},
    ScancodeCase{SDL_SCANCODE_F8, 66}, ScancodeCase{SDL_SCANCODE_F9, 67},
    ScancodeCase{SDL_SCANCODE_A, 30}));

// Extended keys differ from their plain twins by 0x80: left Ctrl is 29 (0x1D) and right Ctrl 0x9D,
// left Alt 0x38 and right Alt 0xB8, Return 28 (0x1C) and keypad Enter 0x9C.
INSTANTIATE_TEST_SUITE_P(OtherKeys, ScancodeMappingTest, ::testing::Values(
    ScancodeCase{SDL_SCANCODE_1, 0x02}, ScancodeCase{SDL_SCANCODE_0, 0x0B},
    ScancodeCase{SDL_SCANCODE_Q, 0x10}, ScancodeCase{SDL_SCANCODE_Z, 0x2C},
    ScancodeCase{SDL_SCANCODE_M, 0x32}, ScancodeCase{SDL_SCANCODE_BACKSPACE, 0x0E},
    ScancodeCase{SDL_SCANCODE_F1, 0x3B}, ScancodeCase{SDL_SCANCODE_F10, 0x44},
    ScancodeCase{SDL_SCANCODE_F11, 0x57}, ScancodeCase{SDL_SCANCODE_F12, 0x58},
    ScancodeCase{SDL_SCANCODE_F15, 0x66}, ScancodeCase{SDL_SCANCODE_KP_7, 0x47},
    ScancodeCase{SDL_SCANCODE_KP_0, 0x52}, ScancodeCase{SDL_SCANCODE_KP_ENTER, 0x9C},
    ScancodeCase{SDL_SCANCODE_KP_DIVIDE, 0xB5}, ScancodeCase{SDL_SCANCODE_KP_MULTIPLY, 0x37},
    ScancodeCase{SDL_SCANCODE_RCTRL, 0x9D}, ScancodeCase{SDL_SCANCODE_RSHIFT, 0x36},
    ScancodeCase{SDL_SCANCODE_LALT, 0x38}, ScancodeCase{SDL_SCANCODE_RALT, 0xB8},
    ScancodeCase{SDL_SCANCODE_LGUI, 0xDB}, ScancodeCase{SDL_SCANCODE_RGUI, 0xDC},
    ScancodeCase{SDL_SCANCODE_APPLICATION, 0xDD}, ScancodeCase{SDL_SCANCODE_PRINTSCREEN, 0xB7},
    ScancodeCase{SDL_SCANCODE_PAUSE, 0xC5}, ScancodeCase{SDL_SCANCODE_HOME, 0xC7},
    ScancodeCase{SDL_SCANCODE_END, 0xCF}, ScancodeCase{SDL_SCANCODE_PAGEUP, 0xC9},
    ScancodeCase{SDL_SCANCODE_PAGEDOWN, 0xD1}, ScancodeCase{SDL_SCANCODE_INSERT, 0xD2},
    ScancodeCase{SDL_SCANCODE_DELETE, 0xD3}, ScancodeCase{SDL_SCANCODE_CAPSLOCK, 0x3A},
    ScancodeCase{SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, ScancodeCase{SDL_SCANCODE_SCROLLLOCK, 0x46},
    ScancodeCase{SDL_SCANCODE_NONUSBACKSLASH, 0x56}, ScancodeCase{SDL_SCANCODE_SLASH, 0x35}));

// Unknown and unmapped scancodes give 0, as do SDL_NUM_SCANCODES and 1000, which lie past the end
// of SDL's range.
INSTANTIATE_TEST_SUITE_P(NoDirectInputKey, ScancodeMappingTest, ::testing::Values(
    ScancodeCase{SDL_SCANCODE_UNKNOWN, 0}, ScancodeCase{SDL_SCANCODE_F16, 0},
    ScancodeCase{SDL_SCANCODE_KP_XOR, 0}, ScancodeCase{SDL_NUM_SCANCODES, 0},
    ScancodeCase{static_cast<SDL_Scancode>(1000), 0}));

TEST(KeyCodesTest, EveryKeyOfAFullSizeKeyboardHasACode) {
    std::vector<int> scancodes;
    // Two contiguous SDL blocks: letters through keypad period, then the modifier block from left
    // Ctrl to right GUI.
    for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_KP_PERIOD; ++s) {
        scancodes.push_back(s);
    }
    for (int s = SDL_SCANCODE_LCTRL; s <= SDL_SCANCODE_RGUI; ++s) {
        scancodes.push_back(s);
    }
    for (int s : scancodes) {
        EXPECT_NE(DirectInputCode(static_cast<SDL_Scancode>(s)), 0)
            << SDL_GetScancodeName(static_cast<SDL_Scancode>(s));
    }
}

// Pairs of scancodes that SDL reports for one physical key.
const std::vector<std::set<int>> sameKeys = {
    {SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_NONUSHASH},
    {SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_SYSREQ},
    {SDL_SCANCODE_APPLICATION, SDL_SCANCODE_MENU},
    {SDL_SCANCODE_MUTE, SDL_SCANCODE_AUDIOMUTE},
};

// Every scancode with a nonzero code is grouped by that code; a code reached from more than one
// scancode must match one of the listed pairs as a whole set, so a third scancode joining a pair
// fails too.
TEST(KeyCodesTest, DistinctKeysGetDistinctCodes) {
    std::map<int, std::set<int>> scancodesByCode;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        if (const int code = DirectInputCode(static_cast<SDL_Scancode>(s))) {
            scancodesByCode[code].insert(s);
        }
    }
    for (const auto& [code, scancodes] : scancodesByCode) {
        if (scancodes.size() > 1) {
            EXPECT_NE(std::find(sameKeys.begin(), sameKeys.end(), scancodes), sameKeys.end())
                << "code " << code << " is shared by " << scancodes.size() << " scancodes";
        }
    }
}

struct NameCase {
    const char* name;
    int code;
};

// Lets gtest print a name case as the quoted name and its code.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << '"' << c.name << "\" -> " << c.code;
}

class KeyNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(KeyNameTest, GivesTheCode) {
    EXPECT_EQ(DirectInputCodeFromName(GetParam().name), GetParam().code)
        << '"' << GetParam().name << '"';
}

// Lookup ignores case and spaces: "Left Ctrl", "LeftCtrl" and "leftctrl" all give 29, while
// "Left-Ctrl" in the Unknown cases shows that other separators are kept.
INSTANTIATE_TEST_SUITE_P(SdlNames, KeyNameTest, ::testing::Values(
    NameCase{"Return", 28}, NameCase{"return", 28}, NameCase{"RETURN", 28},
    NameCase{"Escape", 1}, NameCase{"Up", 200}, NameCase{"down", 208},
    NameCase{"Left", 203}, NameCase{"RIGHT", 205}, NameCase{"LeftCtrl", 29},
    NameCase{"leftctrl", 29}, NameCase{"Left Ctrl", 29}, NameCase{"RightCtrl", 157},
    NameCase{"LeftShift", 42}, NameCase{"Space", 57}, NameCase{"Tab", 15},
    NameCase{"Backspace", 14}, NameCase{"`", 41}, NameCase{"F2", 60}, NameCase{"f9", 67},
    NameCase{"F12", 88}, NameCase{"A", 30}, NameCase{"a", 30}, NameCase{"Z", 44},
    NameCase{"1", 2}, NameCase{"0", 11}, NameCase{"KeypadEnter", 156},
    NameCase{"keypad/", 181}, NameCase{"PageUp", 201}, NameCase{"PrintScreen", 183}));

// Short names accepted besides SDL's own, such as "Esc", "Enter" and "Ctrl".
INSTANTIATE_TEST_SUITE_P(Aliases, KeyNameTest, ::testing::Values(
    NameCase{"Grave", 41}, NameCase{"grave", 41}, NameCase{"Enter", 28},
    NameCase{"Esc", 1}, NameCase{"ESC", 1}, NameCase{"Ctrl", 29},
    NameCase{"Minus", 12}, NameCase{"Slash", 53}, NameCase{"Backslash", 43}));

// Multi-digit numbers are codes; single digits stay the digit keys.
INSTANTIATE_TEST_SUITE_P(DecimalCodes, KeyNameTest, ::testing::Values(
    NameCase{"57", 57}, NameCase{"200", 200}, NameCase{"255", 255},
    NameCase{"01", 1}, NameCase{"00", 0}));

// -1 for empty or blank text, signs, hex, trailing letters, values above 255, overlong digit
// strings, and names with no code, such as F16.
INSTANTIATE_TEST_SUITE_P(Unknown, KeyNameTest, ::testing::Values(
    NameCase{"", -1}, NameCase{" ", -1}, NameCase{"Foo", -1}, NameCase{"256", -1},
    NameCase{"-1", -1}, NameCase{"+5", -1}, NameCase{"0x1C", -1}, NameCase{"12a", -1},
    NameCase{"99999999999999999999999", -1}, NameCase{"F16", -1},
    NameCase{"Left-Ctrl", -1}, NameCase{"Keypad", -1}));

// Every mapped scancode's SDL name, as given and with its spaces erased, must lead back to that
// scancode's code.
TEST(KeyNamesTest, EverySdlNameGivesItsKeysCode) {
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        const auto scancode = static_cast<SDL_Scancode>(s);
        const std::string name = SDL_GetScancodeName(scancode);
        if (name.empty() || DirectInputCode(scancode) == 0) {
            continue;
        }
        std::string squeezed = name;
        // C++20 std::erase removes every space, so "Left Ctrl" becomes "LeftCtrl".
        std::erase(squeezed, ' ');
        EXPECT_EQ(DirectInputCodeFromName(name), DirectInputCode(scancode)) << name;
        EXPECT_EQ(DirectInputCodeFromName(squeezed), DirectInputCode(scancode)) << squeezed;
    }
}

// A recorded timeline names its keys so that reading it back gives the same
// codes, for every code a snapshot can hold.
TEST(KeyNamesTest, EveryCodesNameReadsBackAsThatCode) {
    // Code 0 is left out; it is what DirectInputCode gives for a scancode with no key.
    for (int code = 1; code < 256; ++code) {
        const std::string name = DirectInputKeyName(static_cast<std::uint8_t>(code));
        // A name must hold no spaces and must read back as its own code.
        EXPECT_EQ(name.find(' '), std::string::npos) << name;
        EXPECT_EQ(DirectInputCodeFromName(name), code) << name;
    }
    EXPECT_EQ(DirectInputKeyName(28), "Return");
    EXPECT_EQ(DirectInputKeyName(29), "LeftCtrl");
    EXPECT_EQ(DirectInputKeyName(200), "Up");
    EXPECT_EQ(DirectInputKeyName(2), "1");
    // A code without a key is named as a zero-padded decimal, 084 here, which the multi-digit rule
    // reads back; an unpadded single digit would name a digit key instead.
    EXPECT_EQ(DirectInputKeyName(84), "084");  // no key has this code
}

}  // namespace
}  // namespace pelra::platform
