// The room check names the mistakes the game would get wrong without a
// word: values it does not know, markers it never uses, zones and boxes
// that hold nothing, keys that never open their door.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RoomCheck.h"
#include "RoomData.h"
#include "RoomJson.h"

namespace pelra::roomtool {
namespace {

using Json = nlohmann::ordered_json;

// A room whose ground is covered by one camera, changed by a case.
Json Base() {
    // The entities sit at indexes 0 to 6, which the cases' pointers and expected messages rely on;
    // anything appended starts at 7. The room has no header and no ground cells, so cases that set
    // those create them.
    return Json::parse(R"({
        "ground": {"legend": {" ": {"typus": 0}}, "default": " "},
        "entities": [
            {"type": "MARKER", "name": "MARKER START"},
            {"type": "CAMERA", "name": "camera", "zoneX0": -5, "zoneZ0": -5, "zoneX1": 5, "zoneZ1": 5},
            {"type": "DOOR", "name": "door", "useSize": [1, 2, 1], "keyItem": 5, "lockVariable": 10, "lockOp": 0,
             "lockValue": 1},
            {"type": "TOUCHFIELD", "name": "porch", "size": [1, 2, 1]},
            {"type": "PORTAL", "name": "exit", "size": [1, 2, 1]},
            {"type": "ITEM", "name": "key"},
            {"type": "SOUND", "name": "hum"}
        ]
    })");
}

// Builds the room the way the tool does, expects no build errors, then returns only the checker's
// findings. The streamed built.front() is evaluated only when the expectation fails, so it never
// reads an empty vector.
std::vector<std::string> Problems(const Json& json) {
    RoomData room;
    std::vector<std::string> built;
    RoomFromJson(json, ".", room, built);
    EXPECT_TRUE(built.empty()) << built.front();
    return CheckRoom(room, RoomFileResult{});
}

// Joins the problems into one text for failure messages.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(RoomCheckRulesTest, TheBaseRoomHasNoProblem) {
    const std::vector<std::string> problems = Problems(Base());
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// One case: a JSON pointer, the JSON to put there, and a piece of the single problem that change
// must raise; name becomes the test's suffix.
struct RuleCase {
    const char* name;
    const char* pointer;  // into the base room
    const char* value;    // JSON
    const char* problem;
};

class RoomCheckRuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(RoomCheckRuleTest, NamesTheMistake) {
    Json room = Base();
    // '/entities/-' means append: the value is an array whose elements are pushed one by one, so
    // one case can add two entities.
    if (std::string(GetParam().pointer) == "/entities/-") {
        for (const Json& entity : Json::parse(GetParam().value)) room["entities"].push_back(entity);
    } else {
        // Any other pointer replaces or creates the member; '/header/fogMode' creates the header
        // object that the base room lacks.
        room[Json::json_pointer(GetParam().pointer)] = Json::parse(GetParam().value);
    }
    const std::vector<std::string> problems = Problems(room);
    // Exactly one problem, so each change trips one rule and the rest of the room stays free of
    // findings.
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    // A substring match, so a case may give only the head or the tail of the message.
    EXPECT_NE(problems[0].find(GetParam().problem), std::string::npos) << problems[0];
}

// Worked: secondStartMarker appends one marker, at index 7. markerNamedTwice appends two, and the
// second, entity 8, is flagged against 7. swappedZoneX raises zoneX0 to 6 against the base zoneX1
// of 5. keyThatNeverOpens changes only the door's lockOp from 0 to 1; the key, variable and value
// stay as in Base.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomCheckRuleTest,
    testing::Values(
        RuleCase{"secondStartMarker", "/entities/-", R"([{"type": "MARKER", "name": "MARKER START"}])",
                 "entity 7 MARKER 'MARKER START': a second MARKER START; a new game starts at entity 0"},
        RuleCase{"markerNamedTwice", "/entities/-",
                 R"([{"type": "MARKER", "name": "MARKER GATE"}, {"type": "MARKER", "name": "MARKER GATE"}])",
                 "entity 8 MARKER 'MARKER GATE': another marker of this name comes first (entity 7); the hero is "
                 "placed there"},
        RuleCase{"fogMode", "/header/fogMode", "4",
                 "header: fogMode 4 is no fog mode (0 none, 1 linear, 2 exponential, 3 squared exponential)"},
        RuleCase{"weather", "/header/weather", "2", "header: weather 2 is no weather (0 calm, 1 storm)"},
        RuleCase{"cameraMode", "/entities/1/cameraMode", "3", "entity 1 CAMERA 'camera': cameraMode 3 is no camera mode"},
        RuleCase{"blendMode", "/entities/5/blendMode", "7", "entity 5 ITEM 'key': blendMode 7 is no blend mode"},
        RuleCase{"playMode", "/entities/2/animationMode", "-1", "animationMode -1 is no play mode"},
        RuleCase{"tileShape", "/entities/2/shape", "3", "entity 2 DOOR 'door': shape 3 is no collision shape"},
        RuleCase{"lockOperation", "/entities/2/lockOp", "4", "lockOp 4 is no condition"},
        RuleCase{"variableChange", "/entities/5/op", "3", "entity 5 ITEM 'key': op 3 is no variable change"},
        RuleCase{"soundSource", "/entities/6/source", "9", "entity 6 SOUND 'hum': source 9 is no sound source"},
        RuleCase{"repeatMode", "/entities/6/repeatMode", "3", "repeatMode 3 is no repeat mode"},
        RuleCase{"swappedZoneX", "/entities/1/zoneX0", "6",
                 "entity 1 CAMERA 'camera': zone corners swapped: zoneX0 6 is greater than zoneX1 5"},
        RuleCase{"swappedZoneZ", "/entities/1/zoneZ1", "-6", "zone corners swapped: zoneZ0 -5 is greater than zoneZ1 -6"},
        RuleCase{"touchFieldInsideOut", "/entities/3/size", "[-1, 2, 1]",
                 "entity 3 TOUCHFIELD 'porch': size [-1, 2, 1] has a negative half-width or half-depth"},
        RuleCase{"portalInsideOut", "/entities/4/size", "[1, 2, -1]", "entity 4 PORTAL 'exit': size [1, 2, -1]"},
        RuleCase{"doorUseBoxInsideOut", "/entities/2/useSize", "[-1, 2, -1]", "entity 2 DOOR 'door': useSize"},
        RuleCase{"keyThatNeverOpens", "/entities/2/lockOp", "1",
                 "keyItem 5 sets variable 10 to lockValue 1, which a \"not equal\" lock (lockOp 1) keeps shut"},
        RuleCase{"groundKind", "/ground/cells", R"([{"x": 40, "z": 41, "typus": 9}])",
                 "ground: typus 9 is no ground kind (0 to 7), in 1 cell(s) from row 41, column 40 on"},
        RuleCase{"groundMaterial", "/ground/cells", R"([{"x": 40, "z": 41, "typus": 0, "material": 99}])",
                 "ground: material 99 is no footstep material"}),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelra::roomtool
