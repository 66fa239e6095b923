/*
 * Drives the player's unit from input. Each frame, Update reads controls through Control when
 * active, advances stateTime, and RunState dispatches on unitState. Walking moves from standing to
 * starting, through repeating walk cycles, and back through stopping. The combat states hand each
 * frame to the player's current weapon. Two control schemes share the walk states: tank turning
 * with the turn keys, or camera-relative steering through steeringHeld and steeringHeading. Update
 * records attackWasHeld last, so the next frame can tell a new attack press from a held one.
 */
#include "actors/Hero.h"

#include <cmath>
#include <numbers>

#include "effects/ParticleKinds.h"
#include "engine/Engine.h"
#include "engine/Game.h"
#include "actors/Weapons.h"
#include "engine/Input.h"
#include "graphics/ModelEngine.h"
#include "interface/Player.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

namespace {

// Distances a time unit and the turn rate in degrees a time unit.
constexpr float walkStep = 0.19f;
// The start and stop step is shorter than the walking step. Both are scaled by the time step in
// MoveAlong.
constexpr float startStep = 0.1273f;
constexpr float turnRate = 30.0f;
// State time at which a walk cycle and a start or stop end.
constexpr float cycleLength = 5.0f;
constexpr float startLength = 2.0f;
constexpr float hitLength = 5.0f;
// Camera-relative steering turns in place until the hero faces the way
// pushed this closely, then walks on while it turns the rest.
constexpr float steeringWalkAngle = 45.0f;

// Bit flags of the held directions, gathered in SteerByCamera.
constexpr std::uint8_t steerUp = 1, steerDown = 2, steerLeft = 4, steerRight = 8;

// The heading, relative to the camera's, of the way the held directions
// point on screen: up is away from the camera, left turns left.
float ScreenDirectionAngle(std::uint8_t held) {
    // Opposite keys cancel to 0. Up alone gives atan2(0,1) = 0, left alone gives atan2(1,0) = 90,
    // right alone gives -90, and up with right gives -45.
    const float right = static_cast<float>(((held & steerRight) != 0) - ((held & steerLeft) != 0));
    const float up = static_cast<float>(((held & steerUp) != 0) - ((held & steerDown) != 0));
    return std::atan2(-right, up) * 180.0f / std::numbers::pi_v<float>;
}

// True only when exactly one of up and down, or of left and right, is held; up and down together
// alone point nowhere.
bool PointsSomewhere(std::uint8_t held) {
    const bool upDown = ((held & steerUp) != 0) != ((held & steerDown) != 0);
    const bool leftRight = ((held & steerLeft) != 0) != ((held & steerRight) != 0);
    return upDown || leftRight;
}

}  // namespace

Hero::Hero() {
    name = "HERO";
    typus = TYPUS_HERO;
    hitPoints = 100;
    modelName = "UNIT_HERO";
    team = TEAM_HERO;
    SetCollisionShape(1, {0.5f, 2.0f, 0.5f});
    // The hero senses enemies all round.
    SetPerception(99.0f, 180.0f, 2.0f);
}

void Hero::DescribeRecord(RecordVisitor& /*record*/) {}

// Activation registers this hero as the room's hero, and stop clears that registration.
void Hero::Trigger(std::int16_t action, Entity* /*sender*/) {
    if (action == ACTION_ACTIVATE) room->hero = room->RefTo(this);
    if (action == ACTION_STOP) room->hero.Clear();
}

// Registers with the room and equips the current weapon, if the player has one, before entering
// the standing state.
void Hero::Init() {
    ResolveModel();
    SnapToGround(0.0f);
    SetShadow(0.4f);
    room->hero = room->RefTo(this);
    if (Weapon* weapon = engine->game->player->CurrentWeapon()) weapon->Equip();
    SetState(HERO_STANDING, 0.0f);
    PlayAnimation("idle", ANIMATION_FORWARD, true, 0.5f);
}

// attackWasHeld is updated after the state has run, so CombatStance compares the current frame
// with the previous one.
void Hero::Update() {
    StorePosition();
    if (active && engine->game->input->ControlEnabled()) Control();
    engine->Advance(stateTime);
    RunState();
    room->CollideWorld(this, position, lastPosition, collisionRadius, true, true, true);
    AdvanceAnimation();
    attackWasHeld = Held(ACTION_ATTACK);
}

// The hit state depends on InCombat, so recovery returns to the stance the hero was in. A kill
// then replaces it with dying through Die.
void Hero::Hit(Entity* /*attacker*/, Vec3 point, std::int16_t kind, std::int16_t damage) {
    PlayAnimation("hit", ANIMATION_FORWARD, false, 1.0f);
    auto* blood = dynamic_cast<Blood*>(room->SpawnEntity(TYPUS_BLOOD, position, rotation, 1.0f));
    if (blood != nullptr) blood->Spatter(7, point);
    SetState(InCombat() ? HERO_HIT_IN_COMBAT : HERO_HIT, 0.0f);
    if (!TakeDamage(kind, damage)) return;
    hitPoints = 0;
    Die(kind);
}

void Hero::Die(std::int16_t /*kind*/) {
    PlayAnimation("die", ANIMATION_FORWARD, false, 1.5f);
    SetState(HERO_DYING, 0.0f);
}

// Control is allowed only while input is enabled and the game is in its play state.
bool Hero::ControlAllowed() const {
    return engine->game->input->ControlEnabled() && engine->game->GameStateIs(STATE_PLAY);
}

bool Hero::Held(std::int16_t action) const { return engine->game->input->Down(action); }

bool Hero::CombatRequested() {
    return ControlAllowed() && engine->game->input->Pressed(ACTION_COMBAT_MODE) && engine->game->player->HasWeapon();
}

bool Hero::SteersByCamera() const { return engine->game->input->controlScheme == CONTROL_CAMERA; }

// In camera steering, walking waits until the hero faces within 45 degrees of the steered heading.
// For example, facing 0 with a heading of 90, it turns in place until AngleDiff is at most 45.
bool Hero::WalkWanted() const {
    if (!SteersByCamera()) return Held(ACTION_FORWARD);
    return PointsSomewhere(steeringHeld) && MathService::AngleDiff(rotation.y, steeringHeading) <= steeringWalkAngle;
}

// Walking backward is possible only with tank controls; camera steering turns the hero around
// instead.
bool Hero::WalkBackWanted() const {
    return !SteersByCamera() && Held(ACTION_BACK);
}

// The heading is recomputed only when the set of held keys changes, so camera motion while the
// same keys stay held does not swing it. For example, camera yaw 30 with left held gives a heading
// of 120.
void Hero::SteerByCamera() {
    const std::uint8_t held = static_cast<std::uint8_t>((Held(ACTION_FORWARD) ? steerUp : 0) |
                                                        (Held(ACTION_BACK) ? steerDown : 0) |
                                                        (Held(ACTION_TURN_LEFT) ? steerLeft : 0) |
                                                        (Held(ACTION_TURN_RIGHT) ? steerRight : 0));
    if (held != steeringHeld && PointsSomewhere(held)) {
        steeringHeading = MathService::AddAngle(room->camera.rotation.y, ScreenDirectionAngle(held));
    }
    steeringHeld = held;
    if (!PointsSomewhere(held)) return;
    // Turns toward the heading at most turnRate times the time step each frame, then wraps the
    // yaw.
    rotation = MathService::TurnVector(rotation, rotation.x, steeringHeading, 0.0f, turnRate * engine->TimeStep());
    rotation.y = MathService::WrapAngle(rotation.y);
}

void Hero::Control() {
    // Relies on the standing-to-stopping states being contiguous in the enum.
    const bool steering = unitState >= HERO_STANDING && unitState <= HERO_STOPPING;
    if (!ControlAllowed()) {
        // Clearing the held set makes the next press count as a change, so the heading is
        // recomputed against the current camera.
        steeringHeld = 0;
        return;
    }
    if (!steering) steeringHeld = 0;
    if (steering && SteersByCamera()) SteerByCamera();
    if (unitState == HERO_STANDING) {
        if (WalkWanted()) moveSide = 1;
        // Back is checked after forward, so holding both picks backward.
        if (WalkBackWanted()) moveSide = 2;
    }
    if (steering && !SteersByCamera()) {
        const float turn = turnRate * engine->TimeStep();
        if (Held(ACTION_TURN_LEFT)) rotation.y = MathService::AddAngle(rotation.y, turn);
        if (Held(ACTION_TURN_RIGHT)) rotation.y = MathService::AddAngle(rotation.y, -turn);
    }
    // Later checks overwrite earlier ones: right beats left, left beats back, and back beats
    // forward.
    if (unitState == HERO_COMBAT_STANCE) {
        if (Held(ACTION_FORWARD)) moveSide = 1;
        if (Held(ACTION_BACK)) moveSide = 2;
        if (Held(ACTION_TURN_LEFT)) moveSide = 3;
        if (Held(ACTION_TURN_RIGHT)) moveSide = 4;
    }
}

void Hero::RunState() {
    switch (unitState) {
        case HERO_STANDING: Stand(); break;
        case HERO_WALKING: Walk(); break;
        case HERO_STARTING: StartWalking(); break;
        case HERO_STOPPING: StopWalking(); break;
        case HERO_HIT:
            if (StateCrossed(hitLength)) SetState(HERO_STANDING, 0.0f);
            break;
        case HERO_HIT_IN_COMBAT:
            if (StateCrossed(hitLength)) SetState(HERO_COMBAT_STANCE, 0.0f);
            break;
        case HERO_COMBAT_STANCE:
        case HERO_COMBAT_STEP:
        case HERO_DRAWING:
        case HERO_HOLSTERING:
        case HERO_ATTACKING:
        case HERO_RELOADING:
            // Combat is entered only with a weapon; without one it ends.
            if (Weapon* weapon = engine->game->player->CurrentWeapon()) {
                RunCombatState(*weapon);
            } else {
                SetState(HERO_STANDING, 0.0f);
            }
            break;
        case HERO_SCRIPTED:
            // A looping animation never ends: nothing scripted is running.
            if (!engine->modelEngine->IsAnimationRunning(animState) || animState.loop) SetState(HERO_STANDING, 0.0f);
            break;
        default: break;
    }
}

// The combat request is checked after the walk request, so drawing wins over starting on the same
// frame. stepCounter restarts at 0 for each walk.
void Hero::Stand() {
    SnapToGround(0.0f);
    if (!ControlAllowed()) return;
    if (!StateCrossed(0.0f) && !IsAnimation("idle")) PlayAnimation("idle", ANIMATION_FORWARD, true, 0.5f);
    if (WalkWanted() || WalkBackWanted()) {
        SetState(HERO_STARTING, 0.0f);
        stepCounter = 0;
    }
    if (CombatRequested()) SetState(HERO_DRAWING, 0.0f);
}

// When a cycle of 5 units ends, the hero takes a footstep and stepCounter alternates 0 and 1. It
// then stops unless a walk is still wanted, in which case the cycle restarts at 0; backward wins
// if both are held.
void Hero::Walk() {
    SnapToGround(0.0f);
    if (!IsAnimation("walk")) PlayAnimation("walk", ANIMATION_FORWARD, true, 2.0f);
    MoveAlong(walkStep);
    animState.mode = moveSide == 2 ? ANIMATION_BACKWARD : ANIMATION_FORWARD;
    if (stateTime >= cycleLength) {
        Footstep();
        stepCounter = stepCounter >= 1 ? 0 : static_cast<std::int16_t>(stepCounter + 1);
        SetState(HERO_STOPPING, 0.0f);
        if (WalkWanted()) {
            moveSide = 1;
            SetState(HERO_WALKING, 0.0f);
        }
        if (WalkBackWanted()) {
            moveSide = 2;
            SetState(HERO_WALKING, 0.0f);
        }
    }
    if (CombatRequested()) SetState(HERO_DRAWING, 0.0f);
}

void Hero::StartWalking() {
    SnapToGround(0.0f);
    if (!IsAnimation("startwalk")) PlayAnimation("startwalk", ANIMATION_FORWARD, false, 4.0f);
    MoveAlong(startStep);
    // Walking begins with its timer already at cycleLength, so the first Walk frame ends a cycle
    // at once, with a footstep and a step counter advance.
    if (stateTime >= startLength) {
        SetState(HERO_WALKING, cycleLength);
        PlayAnimation("walk", ANIMATION_FORWARD, true, 2.0f);
    }
}

void Hero::StopWalking() {
    SnapToGround(0.0f);
    // Only the frame that still shows "walk" picks the reverse start animation from the foot in
    // stepCounter: 0 plays startwalk2, 1 plays startwalk, and any other value is reported.
    if (IsAnimation("walk")) {
        if (stepCounter == 0) {
            PlayAnimation("startwalk2", ANIMATION_BACKWARD, false, 4.0f);
        } else if (stepCounter == 1) {
            PlayAnimation("startwalk", ANIMATION_BACKWARD, false, 4.0f);
        } else {
            engine->ReportError("QB_HERO", "Undefined step counter!");
        }
    }
    MoveAlong(startStep);
    if (stateTime >= startLength) {
        SetState(HERO_STANDING, 0.0f);
        Footstep();
    }
}

void Hero::RunCombatState(Weapon& weapon) {
    SnapToGround(0.0f);
    switch (unitState) {
        case HERO_COMBAT_STANCE: CombatStance(weapon); break;
        case HERO_COMBAT_STEP: CombatStep(weapon); break;
        case HERO_DRAWING:
            // A target is sought among enemies once, on the first frame of drawing.
            if (StateCrossed(0.0f)) AcquireTarget(TEAM_ENEMIES);
            weapon.Draw(*this);
            break;
        case HERO_HOLSTERING: weapon.Holster(*this); break;
        case HERO_ATTACKING:
            TurnToward(TargetUnit(), weapon.TurnSpeed());
            weapon.Attack(*this);
            break;
        case HERO_RELOADING: weapon.Reload(*this); break;
        default: break;
    }
}

// An attack press attacks if the weapon can, else reloads if it can, else dry-fires only on the
// frame the press begins. Holstering is checked last, so it overrides a step or attack chosen on
// the same frame.
void Hero::CombatStance(Weapon& weapon) {
    TurnToward(TargetUnit(), weapon.TurnSpeed());
    if (!HasTarget()) AcquireTarget(TEAM_ENEMIES);
    weapon.Stance(*this);
    if (!ControlAllowed()) return;
    const bool arrowHeld = Held(ACTION_FORWARD) || Held(ACTION_BACK) || Held(ACTION_TURN_LEFT) || Held(ACTION_TURN_RIGHT);
    if (arrowHeld && weapon.CanMove()) SetState(HERO_COMBAT_STEP, 0.0f);
    if (Held(ACTION_ATTACK)) {
        if (weapon.CanAttack()) {
            SetState(HERO_ATTACKING, 0.0f);
        } else if (weapon.CanReload()) {
            SetState(HERO_RELOADING, 0.0f);
        } else if (!attackWasHeld) {
            weapon.DryFire(*this);
        }
    }
    if (engine->game->input->Pressed(ACTION_COMBAT_MODE)) SetState(HERO_HOLSTERING, 0.0f);
}

void Hero::CombatStep(Weapon& weapon) {
    TurnToward(TargetUnit(), weapon.TurnSpeed());
    weapon.Step(*this);
    const float step = engine->TimeStep();
    // moveSide 1 and 2 move forward and back at the weapon's combat speed, while 3 and 4 strafe
    // left and right at its strafe speed, each scaled by the time step. Movement happens even
    // while control is not allowed.
    switch (moveSide) {
        case 1: MathService::MoveForward(rotation, position, weapon.CombatSpeed() * step); break;
        case 2: MathService::MoveForward(rotation, position, -weapon.CombatSpeed() * step); break;
        case 3: MathService::MoveRight(rotation, position, -weapon.StrafeSpeed() * step); break;
        case 4: MathService::MoveRight(rotation, position, weapon.StrafeSpeed() * step); break;
        default: break;
    }
    if (!ControlAllowed()) return;
    if (Held(ACTION_ATTACK) && weapon.CanAttack()) SetState(HERO_ATTACKING, 0.0f);
    if (engine->game->input->Pressed(ACTION_COMBAT_MODE)) SetState(HERO_HOLSTERING, 0.0f);
}

// moveSide 2 reverses the step. For example, walkStep 0.19 with a time step of 1 moves the hero
// 0.19 backward.
void Hero::MoveAlong(float distance) {
    const float step = (moveSide == 2 ? -distance : distance) * engine->TimeStep();
    MathService::MoveForward(rotation, position, step);
}

}  // namespace pelra
