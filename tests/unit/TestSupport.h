/*
 * Test doubles and helpers shared by the unit tests: a dialog sink that records boxes instead of
 * showing them, a clock the test sets by hand, a temporary working folder tied to its owner's
 * lifetime, a readable C stream over given bytes, and a keyboard whose snapshot and read result
 * the test dictates.
 */
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Clock.h"
#include "engine/platform/Dialogs.h"

namespace pelra::test {

// Keeps the boxes a test run would have shown.
class RecordingDialogs : public platform::Dialogs {
public:
    void Show(const std::string& title, const std::string& text, platform::DialogIcon) override {
        // Title and text are joined by '|', which is the form tests compare against, e.g. "QB
        // Engine Error|QB_TEXTURE: Texture 'ab' not found!".
        shown.push_back(title + "|" + text);
    }
    // Gives the same answer to every question, yes unless the test changes it.
    bool AskYesNo(const std::string&, const std::string&) override { return answer; }

    std::vector<std::string> shown;
    bool answer = true;
};

// A clock the test sets by hand.
class ManualClock : public platform::Clock {
public:
    // Time stands still until the test writes now.
    std::int32_t Milliseconds() override { return now; }
    std::int32_t now = 0;
};

// Runs a test inside a fresh, empty working folder.
class TempFolder {
public:
    // mkdtemp fills in the X's of the pattern and creates that folder; the process then works
    // inside it, so every relative path the code under test uses lands there.
    TempFolder() {
        char pattern[] = "/tmp/pelra-test-XXXXXX";
        path = mkdtemp(pattern);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    // The old working folder comes back before the temporary one is removed, so the process never
    // stands in a deleted folder.
    ~TempFolder() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }
    void Write(const std::string& name, const std::string& content) const {
        std::ofstream(path / name, std::ios::binary) << content;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path path;

private:
    std::filesystem::path previous;
};

// A read stream over the given bytes.
class MemoryStream {
public:
    // The bytes go to an anonymous temporary file and the position goes back to its start, so the
    // first read sees the first byte.
    explicit MemoryStream(const std::string& bytes) : stream(std::tmpfile()) {
        std::fwrite(bytes.data(), 1, bytes.size(), stream);
        std::rewind(stream);
    }
    ~MemoryStream() { std::fclose(stream); }
    std::FILE* get() const { return stream; }

private:
    std::FILE* stream;
};

}  // namespace pelra::test

#include "engine/platform/Keyboard.h"

namespace pelra::test {

// A keyboard whose snapshot and failures the test sets.
class FakeKeyboard : public platform::Keyboard {
public:
    bool Acquire() override { return acquirable; }
    // The held snapshot is copied out only when result is Ok; any other result leaves keys as the
    // caller had them.
    platform::KeyReadResult Read(platform::KeyState& keys) override {
        if (result == platform::KeyReadResult::Ok) keys = held;
        return result;
    }
    // Clears every key, then sets each named code to 0x80.
    void Hold(std::initializer_list<int> codes) {
        held.fill(0);
        for (int code : codes) held[code] = 0x80;
    }

    platform::KeyState held{};
    platform::KeyReadResult result = platform::KeyReadResult::Ok;
    bool acquirable = true;
};

}  // namespace pelra::test
