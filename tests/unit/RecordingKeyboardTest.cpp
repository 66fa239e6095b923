/*
 * Tests a keyboard recorder that wraps another keyboard, passes its reads through, and writes a
 * text record of the frames where the held keys, or a recorded game pad's state, change.
 * HandedKeyboard returns a given snapshot or read result for the frame last set on it. Record
 * drives it through a RecordingKeyboard frame by frame and returns the file text. On each frame
 * SetFrame must come before Read, because the source picks its answer by the frame last set.
 * Several tests parse the record back with ScriptedKeyboard and check that it gives the played
 * keys frame by frame.
 */
#include "engine/platform/RecordingKeyboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/platform/KeyCodes.h"
#include "engine/platform/ScriptedKeyboard.h"

namespace pelra::platform {
namespace {

// Gives the snapshots it is handed, one a frame, or a failed read.
class HandedKeyboard : public Keyboard {
public:
    // Indexed by frame minus one; a frame past the end leaves the caller's keys as they were.
    std::vector<KeyState> snapshots;
    // Read results, indexed the same way; a missing or Ok entry gives the snapshot, and any other
    // result is returned with the keys untouched.
    std::vector<KeyReadResult> results;

    bool Acquire() override { return true; }
    KeyReadResult Read(KeyState& keys) override {
        // Frames start at 1. Before any SetFrame the frame is 0, so the subtraction wraps to the
        // largest size_t, both bounds checks fail, and the read is Ok with the keys unchanged.
        const auto at = static_cast<std::size_t>(frame - 1);
        if (at < results.size() && results[at] != KeyReadResult::Ok) return results[at];
        if (at < snapshots.size()) keys = snapshots[at];
        return KeyReadResult::Ok;
    }
    void SetFrame(int running) override { frame = running; }

private:
    int frame = 0;
};

// Builds a snapshot with each listed code set to value and every other entry zero; the codes index
// the array directly.
KeyState Held(std::initializer_list<int> codes, std::uint8_t value = keyHeldValue) {
    KeyState keys{};
    for (const int code : codes) keys[static_cast<std::size_t>(code)] = value;
    return keys;
}

// Plays frames 1 to the last snapshot through a recorder; the recorded text.
std::string Record(std::unique_ptr<HandedKeyboard> source, const test::TempFolder& folder) {
    const std::size_t frames = source->snapshots.size();
    {
        // The recorder owns the source, and the inner scope destroys the recorder before the file
        // is read back.
        RecordingKeyboard recorder(std::move(source), (folder.path / "record.keys").string());
        EXPECT_TRUE(recorder.IsOpen());
        // Appears as a '#' line at the head of the record.
        recorder.WriteComment("replay: pelra --keys record.keys");
        for (std::size_t frame = 1; frame <= frames; ++frame) {
            recorder.SetFrame(static_cast<int>(frame));
            KeyState keys{};
            recorder.Read(keys);
        }
    }
    return folder.Read("record.keys");
}

TEST(RecordingKeyboardTest, WritesALineWhereTheHeldKeysChange) {
    test::TempFolder folder;
    auto source = std::make_unique<HandedKeyboard>();
    // Up from frame 2, Up and Left Ctrl at 4 (held weakly: still held), all up at 6.
    source->snapshots = {Held({}), Held({200}), Held({200}), Held({200, 29}, 0x01), Held({29, 200}), Held({}),
                         Held({})};
    // Worked through: frame 1 holds nothing and writes nothing; 2 writes Up; 3 is unchanged; 4
    // lists LeftCtrl before Up although Up was given first; 5 holds the same set at the full value
    // and writes nothing, so a key held at 0x01 already counted; 6 writes the frame number alone
    // for no keys; 7 repeats 6.
    EXPECT_EQ(Record(std::move(source), folder),
              "# replay: pelra --keys record.keys\n2 Up\n4 LeftCtrl Up\n6\n");
}

// After a failed read the game keeps its keys; the record keeps them too.
TEST(RecordingKeyboardTest, AFailedReadRecordsNothing) {
    test::TempFolder folder;
    auto source = std::make_unique<HandedKeyboard>();
    source->snapshots = {Held({28}), Held({}), Held({}), Held({})};
    // Frames 2 and 3 fail in two different ways. If they were not skipped, frame 2 would write '2'
    // for its empty snapshot; instead frame 4 is where the release is recorded.
    source->results = {KeyReadResult::Ok, KeyReadResult::Failed, KeyReadResult::Lost, KeyReadResult::Ok};
    EXPECT_EQ(Record(std::move(source), folder), "# replay: pelra --keys record.keys\n1 Return\n4\n");
}

// Read back as a timeline, the record holds each frame's keys.
TEST(RecordingKeyboardTest, TheRecordReplaysTheSameKeysFrameByFrame) {
    test::TempFolder folder;
    auto source = std::make_unique<HandedKeyboard>();
    source->snapshots = {Held({}), Held({203, 200}), Held({203}), Held({57}), Held({57, 15}), Held({}), Held({1})};
    const std::vector<KeyState> played = source->snapshots;
    std::string error;
    // Record returns the text, which FromText parses; error explains a refusal.
    std::optional<ScriptedKeyboard> replay = ScriptedKeyboard::FromText(Record(std::move(source), folder), error);
    ASSERT_TRUE(replay) << error;
    for (std::size_t frame = 1; frame <= played.size(); ++frame) {
        replay->SetFrame(static_cast<int>(frame));
        KeyState keys{};
        ASSERT_EQ(replay->Read(keys), KeyReadResult::Ok);
        // Exact equality, so the replayed keys carry the same held value that Held uses.
        EXPECT_EQ(keys, played[frame - 1]) << "frame " << frame;
    }
}

// Gives the controller states it is handed, one a frame.
class HandedGamePad : public GamePad {
public:
    explicit HandedGamePad(std::vector<PadState> states) : states(std::move(states)) {}
    // at throws if the test reads more frames than states were given.
    PadState Read() override { return states.at(next++); }

private:
    std::vector<PadState> states;
    std::size_t next = 0;
};

PadState Plugged(std::initializer_list<PadButton> buttons, float leftX = 0.0f) {
    PadState pad;
    pad.connected = true;
    for (const PadButton button : buttons) pad.buttons.set(static_cast<std::size_t>(button));
    pad.axes[static_cast<std::size_t>(PadAxis::LeftX)] = leftX;
    return pad;
}

// A controller plugged in after the start, pushed, pulled out and back: the
// record plays it back with the keys, and a stick just past the half way
// mark stays past it.
TEST(RecordingKeyboardTest, AControllerIsRecordedWithTheKeysAndReplaysAsPlayed) {
    test::TempFolder folder;
    auto source = std::make_unique<HandedKeyboard>();
    source->snapshots = {Held({}), Held({200}), Held({200}), Held({}), Held({}), Held({}), Held({29})};
    const std::vector<KeyState> keysPlayed = source->snapshots;
    const std::vector<PadState> padPlayed = {PadState{}, PadState{}, Plugged({PadButton::A}),
                                             Plugged({}, -0.50002f), Plugged({}, -0.50004f), PadState{}, Plugged({})};
    {
        // Held by pointer so that the pad recorder, built on a reference to it, is declared later
        // and therefore destroyed first.
        auto recorder = std::make_unique<RecordingKeyboard>(std::move(source), (folder.path / "record.keys").string());
        RecordingGamePad pad(std::make_unique<HandedGamePad>(padPlayed), *recorder);
        for (std::size_t frame = 1; frame <= keysPlayed.size(); ++frame) {
            recorder->SetFrame(static_cast<int>(frame));
            KeyState keys{};
            recorder->Read(keys);
            pad.Read();
        }
    }
    const std::string record = folder.Read("record.keys");
    // There is no WriteComment here, so no '#' line. Frame 3 repeats Up beside pad:a as the pad
    // appears. Frame 4 writes -0.50002 as -0.501, which stays past -0.5 where plain rounding to
    // three decimals would give -0.500. Frame 5's change of -0.00002 writes nothing, frame 6
    // unplugs, and frame 7 writes only the keys.
    EXPECT_EQ(record, "2 Up\n3 Up pad:a\n4 pad:leftx=-0.501\n6 pad:unplugged\n7 LeftCtrl\n");
    std::string error;
    std::optional<ScriptedKeyboard> replay = ScriptedKeyboard::FromText(record, error);
    ASSERT_TRUE(replay) << error;
    // Checked from frame 3, where the pad first appears.
    for (std::size_t frame = 3; frame <= keysPlayed.size(); ++frame) {
        replay->SetFrame(static_cast<int>(frame));
        KeyState keys{};
        replay->Read(keys);
        EXPECT_EQ(keys, keysPlayed[frame - 1]) << "frame " << frame;
        const PadState& played = padPlayed[frame - 1];
        EXPECT_EQ(replay->Pad().connected, played.connected) << "frame " << frame;
        EXPECT_EQ(replay->Pad().buttons, played.buttons) << "frame " << frame;
        // Only the side of -0.5 is compared, since the record keeps three decimals.
        EXPECT_EQ(replay->Pad().Axis(PadAxis::LeftX) < -0.5f, played.Axis(PadAxis::LeftX) < -0.5f) << "frame " << frame;
    }
}

TEST(RecordingKeyboardTest, AFileThatCannotBeCreatedIsSaid) {
    // A path under a folder that does not exist; the constructor still returns, and IsOpen reports
    // the failure.
    RecordingKeyboard recorder(std::make_unique<HandedKeyboard>(), "/nonexistent-folder/record.keys");
    EXPECT_FALSE(recorder.IsOpen());
}

}  // namespace
}  // namespace pelra::platform
