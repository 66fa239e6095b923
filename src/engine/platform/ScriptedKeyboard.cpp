/*
 * Turns key timeline text into a list of steps sorted by frame, then plays them back one frame at
 * a time. FromText cuts the text into lines, drops comments, splits each line into words and lets
 * ParseLine build a step from it, stopping the whole parse at the first bad line with "line N:
 * problem". SetFrame finds the step in force for a frame and fills the key snapshot and controller
 * state from it. Read and Pad only return what the last SetFrame chose, so each frame's SetFrame
 * must come before them.
 */
#include "engine/platform/ScriptedKeyboard.h"

#include "engine/platform/KeyCodes.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <utility>

namespace pelra::platform {

namespace {

// The same ceiling as Step::frame's int, so every accepted frame fits it.
constexpr std::int64_t maxFrame = std::numeric_limits<int>::max();
// Error texts quote the offending word; a runaway line must not flood them.
constexpr std::size_t maxQuotedLength = 40;

bool IsBlank(char c) {
    // Newlines never reach this because text is already cut into lines; '\r' counts as blank, so a
    // file with CRLF line ends parses like one with LF.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view StripComment(std::string_view line) {
    // With no '#', find gives npos and the whole line is kept.
    return line.substr(0, line.find('#'));
}

// Runs of blanks separate words, and leading or trailing blanks give no empty word, so a blank
// line yields an empty vector.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (IsBlank(line[pos])) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        while (pos < line.size() && !IsBlank(line[pos])) {
            ++pos;
        }
        words.push_back(line.substr(start, pos - start));
    }
    return words;
}

std::string Quote(std::string_view word) {
    if (word.size() > maxQuotedLength) {
        // A 50-character word is shown as its first 40 characters followed by "..." inside the
        // quotes.
        return "'" + std::string(word.substr(0, maxQuotedLength)) + "...'";
    }
    return "'" + std::string(word) + "'";
}

// The frame in 64 bits first, so an absurd number is reported as too large
// rather than wrapping into a valid one.
std::optional<int> ParseFrame(std::string_view word, std::string& problem) {
    std::int64_t value = 0;
    const char* end = word.data() + word.size();
    // The word comes from SplitWords and is never empty, so front() below is defined.
    const auto [next, status] = std::from_chars(word.data(), end, value);
    // from_chars would accept a leading '-', and the check on the first character rejects it; next
    // == end rejects trailing letters, as in "12abc".
    const bool allDigits = word.front() >= '0' && word.front() <= '9' && next == end;
    if (!allDigits) {
        problem = Quote(word) + " is not a frame number";
    } else if (status == std::errc::result_out_of_range || value > maxFrame) {
        problem = "frame number " + Quote(word) + " is too large (at most " +
                  std::to_string(maxFrame) + ")";
    } else if (value < 1) {
        problem = "frame numbers start at 1";
    } else {
        return static_cast<int>(value);
    }
    return std::nullopt;
}

constexpr std::string_view padPrefix = "pad:";

// A word shorter than the prefix compares its whole self with the prefix and fails.
bool IsPadWord(std::string_view word) { return word.substr(0, padPrefix.size()) == padPrefix; }

// "unplugged", a button, or an axis with its value.
bool ParsePadWord(std::string_view word, PadState& pad, std::string& problem) {
    const std::string_view name = word.substr(padPrefix.size());
    if (name == "unplugged") {
        pad.connected = false;
        return true;
    }
    const std::size_t equals = name.find('=');
    if (equals == std::string_view::npos) {
        // A word with no '=' names a button, as in "pad:a".
        const int button = PadButtonFromName(name);
        if (button < 0) {
            problem = "unknown controller button " + Quote(word);
            return false;
        }
        // Naming a button twice on one line is the same as naming it once.
        pad.buttons.set(static_cast<std::size_t>(button));
        return true;
    }
    const int axis = PadAxisFromName(name.substr(0, equals));
    const std::string_view digits = name.substr(equals + 1);
    float value = 0.0f;
    const auto [next, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    const bool trigger = axis == static_cast<int>(PadAxis::LeftTrigger) || axis == static_cast<int>(PadAxis::RightTrigger);
    // The checks are written as !(value >= ...) so that a "nan" value from from_chars also fails;
    // "pad:leftx=-0.5" passes, "pad:lefttrigger=-0.5" and "pad:leftx=0.5x" do not.
    if (axis < 0 || status != std::errc() || next != digits.data() + digits.size() || !(value >= (trigger ? 0.0f : -1.0f)) ||
        !(value <= 1.0f)) {
        problem = "bad controller axis " + Quote(word) + " (leftx, lefty, rightx, righty: -1 to 1; lefttrigger, "
                  "righttrigger: 0 to 1)";
        return false;
    }
    // A later word for the same axis on one line overwrites the earlier value.
    pad.axes[static_cast<std::size_t>(axis)] = value;
    return true;
}

std::optional<std::bitset<256>> ParseKeys(const std::vector<std::string_view>& words,
                                          std::string& problem) {
    std::bitset<256> held;
    // Word 0 is the frame; pad words are left for ParseLine.
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (IsPadWord(words[i])) continue;
        const int code = DirectInputCodeFromName(words[i]);
        if (code < 0) {
            problem = "unknown key " + Quote(words[i]);
            return std::nullopt;
        }
        // Duplicate key names just set the same bit again.
        held.set(static_cast<std::size_t>(code));
    }
    return held;
}

// namesPad records whether any word on the line was a pad word.
struct ParsedLine {
    int frame;
    std::bitset<256> held;
    PadState pad;
    bool namesPad = false;
};

// previousFrame is 0 before the first timeline line.
std::optional<ParsedLine> ParseLine(const std::vector<std::string_view>& words,
                                    int previousFrame, std::string& problem) {
    const std::optional<int> frame = ParseFrame(words.front(), problem);
    if (!frame) {
        return std::nullopt;
    }
    // Strictly increasing frames also reject a repeated frame, and they keep steps sorted for the
    // upper_bound in SetFrame.
    if (*frame <= previousFrame) {
        problem = "frame numbers must increase";
        return std::nullopt;
    }
    // Keys are checked before pad words, so an unknown key is reported even when a bad pad word
    // comes earlier on the line.
    const std::optional<std::bitset<256>> held = ParseKeys(words, problem);
    if (!held) {
        return std::nullopt;
    }
    ParsedLine parsed{*frame, *held, {}, false};
    // Each line starts with the controller connected and nothing held; only "pad:unplugged" clears
    // this. After "10 pad:a", a line "20" keeps it connected with a released.
    parsed.pad.connected = true;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (!IsPadWord(words[i])) continue;
        parsed.namesPad = true;
        if (!ParsePadWord(words[i], parsed.pad, problem)) return std::nullopt;
    }
    return parsed;
}

std::string LineError(std::size_t lineNumber, const std::string& problem) {
    return "line " + std::to_string(lineNumber) + ": " + problem;
}

}  // namespace

ScriptedKeyboard::ScriptedKeyboard(std::vector<Step> timeline) : steps(std::move(timeline)) {}

std::optional<ScriptedKeyboard> ScriptedKeyboard::FromText(std::string_view text,
                                                           std::string& error) {
    std::vector<Step> steps;
    bool usesPad = false;
    std::size_t lineNumber = 0;
    std::size_t lineStart = 0;
    // The <= reads a last line that has no newline after it; text ending in '\n' gives one more
    // empty line, which is skipped, and empty text gives no steps at all.
    while (lineStart <= text.size()) {
        const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        // After the last line this is size() + 1, which ends the loop.
        lineStart = lineEnd + 1;
        ++lineNumber;

        const std::vector<std::string_view> words = SplitWords(StripComment(line));
        if (words.empty()) {
            continue;
        }
        std::string problem;
        const int previousFrame = steps.empty() ? 0 : steps.back().frame;
        const std::optional<ParsedLine> parsed = ParseLine(words, previousFrame, problem);
        if (!parsed) {
            error = LineError(lineNumber, problem);
            return std::nullopt;
        }
        steps.push_back({parsed->frame, parsed->held, parsed->pad});
        usesPad = usesPad || parsed->namesPad;
    }
    ScriptedKeyboard keyboard(std::move(steps));
    keyboard.usesPad = usesPad;
    // Before the first SetFrame, the controller reads as connected exactly when the timeline uses
    // it.
    keyboard.currentPad.connected = usesPad;
    return keyboard;
}

std::optional<ScriptedKeyboard> ScriptedKeyboard::FromFile(const std::string& path,
                                                           std::string& error) {
    // A directory opens fine but reads as empty; that must not pass for an
    // empty timeline.
    std::error_code ignored;
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path, ignored)) {
        error = "cannot open key file '" + path + "'";
        return std::nullopt;
    }
    // Read in binary, so '\r' reaches the parser, which treats it as blank.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return FromText(text, error);
}

bool ScriptedKeyboard::Acquire() {
    return true;
}

KeyReadResult ScriptedKeyboard::Read(KeyState& keys) {
    // Before any SetFrame this is all zeros.
    keys = current;
    return KeyReadResult::Ok;
}

void ScriptedKeyboard::SetFrame(int frame) {
    // Finds the first step whose frame is later than frame. With steps at 10 and 20, frame 15
    // gives the one at 20, so the step at 10 applies; frame 20 gives end(), so the step at 20
    // applies; frame 5 gives begin(), so nothing applies.
    const auto after = std::upper_bound(steps.begin(), steps.end(), frame,
                                        [](int f, const Step& step) { return f < step.frame; });
    current.fill(0);
    // Reset first so nothing from an earlier frame survives, both before the first step and when
    // jumping backwards.
    currentPad = PadState{};
    currentPad.connected = usesPad;
    if (after == steps.begin()) {
        return;
    }
    // A timeline that never names the controller keeps the default state, with connected false.
    if (usesPad) currentPad = std::prev(after)->pad;
    const std::bitset<256>& held = std::prev(after)->held;
    for (std::size_t code = 0; code < held.size(); ++code) {
        current[code] = held[code] ? keyHeldValue : 0;
    }
}

}  // namespace pelra::platform
