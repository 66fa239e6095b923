#include "interface/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RoomTestSupport.h"
#include "interface/Layer2D.h"

namespace pelra {
namespace {

constexpr int keyReturn = 28;
constexpr int keyEscape = 1;

// A room in play with message files in the data tree; each frame is one time
// unit and is followed by the box's own update, as the HUD layer runs it.
class MessageBoxTest : public test::RoomFixture {
protected:
    MessageBoxTest() {
        std::filesystem::create_directories(folder.path / "data/world/messages/test");
        TheGame().SetGameState(STATE_PLAY);
    }
    void WriteMessage(const std::string& name, const std::string& text) {
        folder.Write("data/world/messages/test/" + name + ".txt", text);
    }
    static std::string Lines(int count) {
        std::string text = "[MESSAGE_TEXT]\n";
        for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\n";
        return text + "\n";
    }
    // Returns what the box's update returned: whether it is drawn.
    bool Step(std::initializer_list<int> keys = {}) {
        Frame(keys);
        return box.Update();
    }

    MessageBox& box = *engine.renderer->layer2D->messageBox;
};

TEST_F(MessageBoxTest, NineWaitingLinesTakeThreePagesAndReturnToPlay) {
    for (std::uint8_t mode : {0, 1}) {
        TheGame().SetPlayMode(mode);
        WriteMessage("nine", "[MESSAGE_TYPUS]\nWAITFORINPUT\n" + Lines(9));
        box.Show("test/nine");
        ASSERT_EQ(TheGame().gameState, STATE_MESSAGE);
        EXPECT_EQ(box.lastLine, 8);
        // Return is ignored for the first five units.
        for (int unit = 1; unit <= 5; ++unit) {
            if (unit % 2 == 1) {
                Step({keyReturn});
            } else {
                Step();
            }
        }
        EXPECT_EQ(box.firstLine, 0);
        for (int expectedFirst : {4, 8}) {
            EXPECT_TRUE(Step({keyReturn}));
            EXPECT_EQ(box.firstLine, expectedFirst);
            // The new page waits again.
            for (int unit = 1; unit <= 6; ++unit) Step();
        }
        EXPECT_FALSE(Step({keyReturn}));
        EXPECT_FALSE(box.Showing());
        EXPECT_EQ(TheGame().gameState, mode == 0 ? STATE_PLAY : STATE_PLAY_NO_INTERACTION);
        Step();
    }
}

// Escape turns a waiting page as Return does, and it does not also open the
// quit question behind the message.
TEST_F(MessageBoxTest, EscapeTurnsAWaitingPage) {
    WriteMessage("five", "[MESSAGE_TYPUS]\nWAITFORINPUT\n" + Lines(5));
    box.Show("test/five");
    for (int unit = 1; unit <= 6; ++unit) Step();
    EXPECT_TRUE(Step({keyEscape}));
    EXPECT_EQ(box.firstLine, 4);
    EXPECT_EQ(TheGame().gameState, STATE_MESSAGE);
    for (int unit = 1; unit <= 6; ++unit) Step();
    EXPECT_FALSE(Step({keyEscape}));
    EXPECT_FALSE(box.Showing());
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);
    Step();
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);
}

// A new message takes the place of the one showing: its own lines from the
// first page, its own kind and timer, fading in from nothing.
TEST_F(MessageBoxTest, ANewMessageReplacesTheOneShowing) {
    WriteMessage("long", "[MESSAGE_TYPUS]\nWAITFORINPUT\n" + Lines(9));
    WriteMessage("short", "[MESSAGE_TEXT]\nnew line\n\n[MESSAGE_DISPLAYDURATION]\n1.0\n");
    box.Show("test/long");
    for (int unit = 1; unit <= 6; ++unit) Step();
    Step({keyReturn});
    ASSERT_EQ(box.firstLine, 4);
    ASSERT_GT(box.fade, 0.0f);
    box.Show("test/short");
    EXPECT_EQ(box.messageType, MessageBox::timed);
    EXPECT_EQ(box.firstLine, 0);
    EXPECT_EQ(box.lastLine, 0);
    EXPECT_EQ(box.lines[0], "new line");
    EXPECT_EQ(box.displayTimer, 10.0f);
    EXPECT_EQ(box.fade, 0.0f);
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);  // nothing waits any more: the room runs again
    // Timed now: Return no longer turns pages, and the box goes after its time.
    for (int unit = 1; unit <= 10; ++unit) ASSERT_TRUE(Step({keyReturn})) << "unit " << unit;
    EXPECT_EQ(box.firstLine, 0);
    for (int unit = 1; unit <= 2; ++unit) Step();
    EXPECT_FALSE(Step());
}

TEST_F(MessageBoxTest, ATimedMessageShowsForItsDurationThenFadesOut) {
    WriteMessage("timed", Lines(2) + "[MESSAGE_DISPLAYDURATION]\n2.0\n");
    box.Show("test/timed");
    EXPECT_EQ(TheGame().gameState, STATE_PLAY);
    for (int unit = 1; unit <= 22; ++unit) {
        ASSERT_TRUE(Step()) << "unit " << unit;
        float expected = 1.0f;
        if (unit == 1 || unit == 21) expected = 1.0f / 3.0f;
        if (unit == 2 || unit == 20) expected = 2.0f / 3.0f;
        if (unit == 22) expected = 0.0f;
        EXPECT_NEAR(box.fade, expected, 1e-4f) << "unit " << unit;
    }
    EXPECT_FALSE(Step());
    EXPECT_FALSE(box.Showing());
}

TEST_F(MessageBoxTest, ATimedMessageWithoutDurationFadesOutAtOnce) {
    WriteMessage("brief", Lines(1));
    box.Show("test/brief");
    EXPECT_TRUE(Step());
    EXPECT_EQ(box.fade, 0.0f);
    EXPECT_TRUE(Step());
    EXPECT_FALSE(Step());
}

TEST_F(MessageBoxTest, OnlyFortyLinesAreKept) {
    WriteMessage("long", Lines(45));
    box.Show("test/long");
    EXPECT_EQ(box.lastLine, MessageBox::maxLines - 1);
    EXPECT_EQ(box.lines.back(), "line 39");
    const std::string log = Log();
    const std::string note =
        "Message './data/world/messages/test/long.txt' has more than 40 lines; the rest is not shown!";
    ASSERT_NE(log.find(note), std::string::npos);
    EXPECT_EQ(log.find(note), log.rfind(note));
    EXPECT_EQ(engine.state, Engine::stateRunning);
}

TEST_F(MessageBoxTest, AMissingMessageFileIsReportedAndShowsNothing) {
    box.Show("test/none");
    EXPECT_FALSE(box.Showing());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], "QB Engine Error|QB_ENGINE: File './data/world/messages/test/none.txt' not found!");
}

}  // namespace
}  // namespace pelra
