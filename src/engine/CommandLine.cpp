/*
 * Turns the program's argument list into a CommandLine. Parse walks option and value pairs, fills
 * the fields through small checking parsers, then checks the options that need --room.
 * MakePathsAbsolute is a separate later step that resolves the file options against the current
 * folder.
 */
#include "engine/CommandLine.h"

#include <charconv>
#include <filesystem>

namespace pelra {

namespace {

// The whole text must be a decimal number above zero: "12" passes, while "0", "-3", "+4" and "12x"
// fail.
bool ParsePositive(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [rest, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && rest == end && value > 0;
}

// Any 32-bit unsigned value, zero included, is a seed; "4294967296" is out of range and "-1" does
// not parse, so both fail.
bool ParseSeed(const std::string& text, std::optional<std::uint32_t>& seed) {
    const char* end = text.data() + text.size();
    std::uint32_t value = 0;
    auto [rest, failure] = std::from_chars(text.data(), end, value);
    if (failure != std::errc() || rest != end) return false;
    seed = value;
    return true;
}

// Splits at the first colon into frame and path: "120:C:/shots/a.png" gives frame 120 and path
// "C:/shots/a.png", while "5:" and ":a.png" fail.
bool ParseScreenshot(const std::string& text, ScreenshotRequest& request) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return false;
    request.path = text.substr(colon + 1);
    return ParsePositive(text.substr(0, colon), request.frame);
}

}  // namespace

void CommandLine::MakePathsAbsolute() {
    // Empty fields stay empty, so an option that was not given still reads as absent afterwards.
    if (!keysFile.empty()) keysFile = std::filesystem::absolute(keysFile).string();
    if (!watchFile.empty()) watchFile = std::filesystem::absolute(watchFile).string();
    if (!recordFile.empty()) recordFile = std::filesystem::absolute(recordFile).string();
    if (!traceFile.empty()) traceFile = std::filesystem::absolute(traceFile).string();
    for (ScreenshotRequest& request : screenshots) request.path = std::filesystem::absolute(request.path).string();
}

const char* CommandLine::Usage() {
    return "usage: pelra [--root DIR] [--frames N] [--step-ms MS] [--seed N] [--keys FILE] [--record FILE]\n"
           "             [--screenshot FRAME:FILE.png]... [--room NAME [--marker NAME] [--watch ROOM.json]]\n"
           "             [--trace FILE]";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help") {
            error = Usage();
            return std::nullopt;
        }
        // Every option but --help takes the next argument as its value, so a last option without
        // one fails here even when its name is unknown.
        if (i + 1 >= args.size()) {
            error = "option '" + option + "' is unknown or lacks its value";
            return std::nullopt;
        }
        // Repeating an option keeps its last value, except --screenshot, whose requests pile up.
        const std::string& value = args[++i];
        bool valid = true;
        if (option == "--root") {
            line.root = value;
        } else if (option == "--frames") {
            valid = ParsePositive(value, line.frames);
        } else if (option == "--step-ms") {
            valid = ParsePositive(value, line.stepMs);
        } else if (option == "--room") {
            line.room = value;
        } else if (option == "--marker") {
            line.marker = value;
            line.markerGiven = true;
        } else if (option == "--seed") {
            valid = ParseSeed(value, line.seed);
        } else if (option == "--keys") {
            line.keysFile = value;
        } else if (option == "--watch") {
            line.watchFile = value;
            valid = !value.empty();
        } else if (option == "--record") {
            line.recordFile = value;
            valid = !value.empty();
        } else if (option == "--trace") {
            line.traceFile = value;
            valid = !value.empty();
        } else if (option == "--screenshot") {
            ScreenshotRequest request;
            valid = ParseScreenshot(value, request);
            line.screenshots.push_back(request);
        } else {
            error = "unknown option '" + option + "'";
            return std::nullopt;
        }
        if (!valid) {
            error = "bad value '" + value + "' for " + option;
            return std::nullopt;
        }
    }
    // These checks come after the loop so the options may come in any order: "--marker M --room R"
    // is accepted.
    if (line.markerGiven && line.room.empty()) {
        error = "option '--marker' needs '--room'";
        return std::nullopt;
    }
    if (!line.watchFile.empty() && line.room.empty()) {
        error = "option '--watch' needs '--room'";
        return std::nullopt;
    }
    return line;
}

}  // namespace pelra
