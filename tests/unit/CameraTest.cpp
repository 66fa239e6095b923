/*
 * Checks how camera entities drive the room's ViewCamera on each room frame. The fixture puts the
 * game in play, makes every field walkable and places the hero on a marker at the origin. Cameras
 * are then spawned with a rectangular zone in x and z: the zone holding the hero picks the active
 * camera, with the higher slot winning on overlap. The camera's mode, follow factor and turn
 * factor then shape the eye and rotation.
 */
#include <gtest/gtest.h>

#include "RoomTestSupport.h"
#include "world/CameraEntity.h"

namespace pelra {
namespace {


// Fields are made walkable before PlaceHero so the hero stays at the marker's origin, where the
// zone tests expect it.
class CameraTest : public test::RoomFixture {
protected:
    CameraTest() {
        TheGame().SetGameState(STATE_PLAY);
        // Walkable ground, so that the hero stands where it is put.
        for (FieldCell& cell : TheRoom().fields) cell.fieldTypus = 1;
        Entity* marker = TheRoom().SpawnEntity(TYPUS_MARKER, {0, 0, 0}, {}, 1.0f);
        hero = TheRoom().PlaceHero(marker);
    }
    // The static_cast relies on SpawnEntity returning a CameraEntity for TYPUS_CAMERA. Turning is
    // set to zero so tests checking only the eye get no rotation, and the zone and factor are set
    // before Init runs.
    CameraEntity& AddCamera(Vec3 eye, float x0, float z0, float x1, float z1) {
        auto& camera = static_cast<CameraEntity&>(*TheRoom().SpawnEntity(TYPUS_CAMERA, eye, {}, 1.0f));
        camera.turnFactor = 0.0f;
        camera.zoneX0 = x0, camera.zoneZ0 = z0, camera.zoneX1 = x1, camera.zoneZ1 = z1;
        camera.Init();
        return camera;
    }
    const ViewCamera& View() { return TheRoom().camera; }

    Entity* hero = nullptr;
};

// The hero at the origin lies in the first two zones; the second camera, spawned later, wins. At
// (4, 0, 4) only the first zone holds it, and at (40, 0, 40) none does (the third spans 10 to 20),
// so the last eye remains.
TEST_F(CameraTest, ZoneWithTheHeroTakesTheViewAndTheHigherSlotWins) {
    AddCamera({1, 5, 1}, -5, -5, 5, 5);
    AddCamera({2, 6, 2}, -1, -1, 1, 1);
    AddCamera({3, 7, 3}, 10, 10, 20, 20);
    TheRoom().Frame();
    EXPECT_TRUE(Equal(View().eye, Vec3{2, 6, 2}));
    hero->position = {4, 0, 4};
    TheRoom().Frame();
    EXPECT_TRUE(Equal(View().eye, Vec3{1, 5, 1}));
    hero->position = {40, 0, 40};
    TheRoom().Frame();
    EXPECT_TRUE(Equal(View().eye, Vec3{1, 5, 1}));  // no zone: the view stays
}

// The first zone has x0 = 5 above x1 = −5, so it contains no point. The mode-2 camera's zone holds
// the hero yet stays inactive until triggered.
TEST_F(CameraTest, ReversedZoneNeverActivatesAndModeTwoOnlyByTrigger) {
    AddCamera({1, 5, 1}, 5, -5, -5, 5);
    CameraEntity& triggered = AddCamera({2, 2, 2}, -5, -5, 5, 5);
    triggered.cameraMode = 2;
    TheRoom().Frame();
    EXPECT_EQ(View().ActiveCamera(), nullptr);
    triggered.Trigger(ACTION_ACTIVATE, nullptr);
    TheRoom().Frame();
    EXPECT_EQ(View().ActiveCamera(), &triggered);
}

// After removal the active camera is cleared but the eye stays where the removed camera left it.
TEST_F(CameraTest, RemovedCameraIsNoLongerFollowedEvenWhenItsSlotIsReused) {
    CameraEntity& first = AddCamera({1, 5, 1}, -5, -5, 5, 5);
    const std::int16_t slot = first.slot;
    TheRoom().Frame();
    ASSERT_EQ(View().ActiveCamera(), &first);
    first.Remove();
    TheRoom().Frame();
    EXPECT_EQ(View().ActiveCamera(), nullptr);
    // A new camera in the same slot, whose zone misses the hero, is not
    // taken for the old one.
    CameraEntity& second = AddCamera({7, 7, 7}, 10, 10, 20, 20);
    ASSERT_EQ(second.slot, slot);
    TheRoom().Frame();
    EXPECT_EQ(View().ActiveCamera(), nullptr);
    EXPECT_TRUE(Equal(View().eye, Vec3{1, 5, 1}));
}

// Mode 1 with factor 0.5 puts the eye halfway from x = 10 to the hero at 0, giving 5, and leaves
// height 3 alone. Back in mode 0 the eye returns to the camera's own x of 10.
TEST_F(CameraTest, FollowMovesTheEyePartWayToTheHero) {
    CameraEntity& camera = AddCamera({10, 3, 0}, -20, -20, 20, 20);
    camera.cameraMode = 1;
    camera.followFactor = 0.5f;
    TheRoom().Frame();
    EXPECT_FLOAT_EQ(View().eye.x, 5.0f);
    EXPECT_FLOAT_EQ(View().eye.y, 3.0f);
    camera.cameraMode = 0;  // a fixed camera does not follow
    TheRoom().Frame();
    EXPECT_FLOAT_EQ(View().eye.x, 10.0f);
}

struct TurnCase {
    float turnFactor;
    float expectedYaw;
};

class CameraTurnTest : public CameraTest, public testing::WithParamInterface<TurnCase> {};

// The hero stands at the origin; the camera 10 units along +x looks along -z.
TEST_P(CameraTurnTest, TurnsPartWayTowardTheHead) {
    CameraEntity& camera = AddCamera({10, 1.5f, 0}, -20, -20, 20, 20);
    camera.turnFactor = GetParam().turnFactor;
    TheRoom().Frame();
    EXPECT_NEAR(View().rotation.y, GetParam().expectedYaw, 1e-3);
    EXPECT_NEAR(View().rotation.x, 0.0f, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Factors, CameraTurnTest,
                         testing::Values(TurnCase{0.0f, 0.0f}, TurnCase{0.5f, 45.0f}, TurnCase{1.0f, 90.0f}));

// Calling the camera's own Frame after switching to the main menu must clear the active camera,
// zero the eye and set zoom back to 1.
TEST_F(CameraTest, MenusResetTheView) {
    AddCamera({1, 5, 1}, -5, -5, 5, 5);
    TheRoom().Frame();
    TheGame().SetGameState(STATE_MAIN_MENU);
    TheRoom().camera.Frame();
    EXPECT_EQ(View().ActiveCamera(), nullptr);
    EXPECT_TRUE(Equal(View().eye, Vec3{}));
    EXPECT_EQ(View().zoom, 1.0f);
}

}  // namespace
}  // namespace pelra
