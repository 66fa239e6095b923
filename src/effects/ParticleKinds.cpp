/*
 * Particle effects built on ParticleSystem: blood, explosion, fire, fountain, rain and grass. Each
 * effect sets a capacity and a texture and creates sprites with CreateSprite. Its Update passes
 * every live particle through StepParticles, which ages the particle by the frame's time before
 * the kind's own rule moves, grows, fades or kills it. Fire, fountain and rain collect time and
 * emit once per whole time unit, but only while active. The explosion emits when it is activated.
 * Grass places model particles once in Init and has no update of its own.
 */
#include "effects/ParticleKinds.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Record.h"
#include "graphics/ModelEngine.h"
#include "graphics/Renderer.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

namespace {

constexpr Vec3 bloodRed{0.3f, 0.0f, 0.0f};
// A sprite is drawn in its own x = 0 plane; a quarter turn about z lays it on
// the ground, where its tilt only spins it.
constexpr Vec3 flatOnGround{0.0f, 0.0f, 90.0f};

ParticleSystem::SpriteLook Cell(std::int16_t texture, float width, float height, float tilt, bool billboard,
                                bool upright = false) {
    ParticleSystem::SpriteLook look;
    look.texture = texture;
    look.cellWidth = width;
    look.cellHeight = height;
    look.tilt = tilt;
    look.billboard = billboard;
    look.upright = upright;
    return look;
}

// Runs step on every live particle with its age advanced; the last particle
// is read again after each step, since a kill lowers it.
template <typename Step>
void StepParticles(ParticleSystem& system, Engine& engine, Step step) {
    for (int index = 0; index <= system.lastParticle; ++index) {
        if (!system.InUse(index)) continue;
        Particle& particle = system.particles[static_cast<std::size_t>(index)];
        engine.Advance(particle.age);
        step(index, particle);
    }
}

}  // namespace

Blood::Blood() {
    name = "BLOOD";
    typus = TYPUS_BLOOD;
}

// Up to drops small drops are scattered around point, each with a random pitch and heading. The
// loop stops early once CreateSprite returns null, because the capacity is 32. The centre then
// moves 0.3 back along the rotation for two facing puffs, the second one larger and at half
// strength.
void Blood::Spatter(int drops, Vec3 point) {
    position = point;
    SetCapacity(32);
    const std::int16_t spat = FindTexture("effect/blood/bloodspat");
    for (int drop = 0; drop < drops; ++drop) {
        Particle* particle = CreateSprite(DROP, position, rotation, scale * 0.1f, bloodRed, BLEND_DARKEN_THEN_ADD, 1.0f,
                                          Cell(spat, 64, 64, 0.0f, false));
        if (particle == nullptr) break;
        particle->position.x += RandomRange(-0.1f, 0.1f);
        particle->position.y += RandomRange(-0.2f, 0.2f);
        particle->position.z += RandomRange(-0.1f, 0.1f);
        particle->rotation.x += RandomRange(-30.0f, 10.0f);
        particle->rotation.y += RandomRange(-40.0f, 40.0f);
    }
    MathService::MoveForward(rotation, position, -0.3f);
    const std::int16_t blood = FindTexture("effect/blood/blood");
    CreateSprite(PUFF, position, rotation, scale * 0.4f, bloodRed, BLEND_DARKEN_THEN_ADD, 1.0f,
                 Cell(blood, 64, 64, RandomRange(0.0f, 360.0f), true));
    CreateSprite(PUFF, position, rotation, scale * 0.5f, bloodRed, BLEND_DARKEN_THEN_ADD, 0.5f,
                 Cell(blood, 64, 64, RandomRange(0.0f, 360.0f), true));
    // growth is the rate at which pools and splats widen; life is the age after which they start
    // to fade.
    growth = 0.005f;
    life = 30.0f;
}

void Blood::Pool(float size) {
    SetCapacity(1);
    // The pool is lifted 0.02 so that it lies just over the ground surface.
    const Vec3 onGround{position.x, position.y + 0.02f, position.z};
    CreateSprite(POOL, onGround, flatOnGround, size, bloodRed, BLEND_DARKEN_THEN_ADD, 1.0f,
                 Cell(FindTexture("effect/blood/blood"), 64, 64, 90.0f, false));
    growth = 0.05f;
    life = 60.0f;
}

void Blood::Update() {
    const float step = engine->TimeStep();
    const Renderer& renderer = *engine->renderer;
    StepParticles(*this, *engine, [&](int index, Particle& particle) {
        switch (particle.kind) {
            case DROP: {
                // A drop pitches down by 10 per time unit until it reaches -80, and moves 0.25 per
                // unit. Once the ground is at or above it, the drop is copied, killed, and
                // replaced by a flat splat of the same size, colour and blend.
                if (particle.rotation.x > -80.0f) particle.rotation.x -= 10.0f * step;
                MoveForward(particle, 0.25f * step);
                const float ground = room->GroundHeight(particle.position.x, particle.position.z);
                if (ground < particle.position.y) return;
                const Vec3 landed{particle.position.x, ground + 0.02f, particle.position.z};
                const Particle drop = particle;
                KillParticle(index);
                CreateSprite(SPLAT, landed, flatOnGround, drop.size, drop.color, drop.mode, 1.0f,
                             Cell(FindTexture("effect/blood/blood"), 64, 64, RandomRange(0.0f, 360.0f), false));
                return;
            }
            case PUFF:
                // A puff widens, spins, drifts and lowers its value by 0.1 per time unit, and is
                // killed once the value reaches 0.
                particle.size += 0.02f * step;
                particle.value -= 0.1f * step;
                particle.tilt += 5.0f * step;
                MoveForward(particle, 0.05f * step);
                if (particle.value <= 0.0f) KillParticle(index);
                return;
            case POOL:
            case SPLAT: {
                // Pools and splats widen for their first 20 units of age. Unless the renderer
                // keeps them, they fade after life: with life 30 the value is 0.5 at age 40, and
                // the particle is killed past age 50.
                if (particle.age < 20.0f) particle.size += growth * step;
                const bool kept = particle.kind == POOL ? renderer.keepBloodPools : renderer.keepBloodSplats;
                if (kept || particle.age <= life) return;
                particle.value = 1.0f - (particle.age - life) * 0.05f;
                if (particle.age > life + 20.0f) KillParticle(index);
                return;
            }
            default: return;
        }
    });
    // The blood entity removes itself once no particles remain.
    if (IsEmpty()) Remove();
}

Explosion::Explosion() {
    name = "EXPLOSION";
    typus = TYPUS_EXPLOSION;
}

void Explosion::DescribeRecord(RecordVisitor& record) { record.Float("sizeFactor", sizeFactor); }

void Explosion::Init() {
    ClearParticles();
    SetCapacity(16);
    texture = FindTexture("effect/explosion");
}

void Explosion::Trigger(std::int16_t action, Entity* /*sender*/) {
    if (action == ACTION_ACTIVATE) Explode();
    if (action == ACTION_DISABLE) ClearParticles();
}

void Explosion::Explode() {
    PlaySound("effect/explosion/explosion" + Engine::FormatInt(engine->math->RandomInteger(1, 5)));
    burnTime = 0.0f;
    burning = true;
    // Three fireballs, the third one larger and at half strength, and then four bursts set out at
    // headings 0, 90, 180 and 270.
    Emit(FIREBALL, 1.0f, 1.0f, 0);
    Emit(FIREBALL, 1.0f, 1.0f, 0);
    Emit(FIREBALL, 1.3f, 0.5f, 0);
    for (int index = 0; index < 4; ++index) Emit(BURST, 0.7f, 0.8f, index);
}

void Explosion::Emit(std::int16_t kind, float sizeFactor2, float alphaFactor, int index) {
    // sizeFactor2 multiplies the record's sizeFactor and the scale: scale 1, sizeFactor 2 and 1.3
    // give a sprite of size 2.6.
    if (!HasFreeSlot()) return;
    Vec3 start = position;
    Vec3 heading = rotation;
    if (kind == BURST) {
        heading.y = static_cast<float>(index) * 90.0f;
        MathService::MoveForward(heading, start, scale * 0.25f * sizeFactor);
    }
    CreateSprite(kind, start, heading, scale * sizeFactor * sizeFactor2, {1.0f, 0.9f, 0.4f}, BLEND_ADD,
                 alphaFactor * 0.8f, Cell(texture, 64, 64, RandomRange(0.0f, 360.0f), true));
}

void Explosion::Update() {
    if (active && burning) {
        engine->Advance(burnTime);
        // One extra fireball when the burn time passes 3.
        if (engine->Crossed(burnTime, 3.0f)) Emit(FIREBALL, 1.0f, 0.8f, 0);
    }
    const float step = engine->TimeStep();
    StepParticles(*this, *engine, [&](int index, Particle& particle) {
        // The atlas frame moves on two per time unit of age.
        SetFrame(index, static_cast<int>(particle.age * 2.0f), atlasColumns);
        particle.tilt += step;
        const bool fireball = particle.kind == FIREBALL;
        if (!fireball) MoveForward(particle, sizeFactor * 0.07f * step);
        particle.size += sizeFactor * (fireball ? 0.06f : 0.05f) * step;
        // Fireballs start to fade after age 20 and bursts after age 12; every particle is killed
        // at age 32.
        if (particle.age > (fireball ? 20.0f : 12.0f)) particle.value -= 0.1f * step;
        if (particle.age >= 32.0f) KillParticle(index);
    });
}

Fire::Fire() {
    name = "FIRE";
    typus = TYPUS_FIRE;
}

void Fire::DescribeRecord(RecordVisitor& record) {
    record.Float("sizeFactor", sizeFactor);
    record.Float("spread", spread);
}

void Fire::Init() {
    ClearParticles();
    texture = FindTexture("effect/fire/fire");
    SetCapacity(32);
    Emit(BASE);
}

void Fire::Trigger(std::int16_t action, Entity* /*sender*/) {
    // Activating or enabling rebuilds the fire from nothing, with a fresh base flame.
    if (action == ACTION_ACTIVATE || action == ACTION_ENABLE) Init();
    if (action == ACTION_DISABLE) ClearParticles();
}

void Fire::Emit(std::int16_t kind) {
    if (!HasFreeSlot()) return;
    Vec3 start = position;
    float sizeFactor2 = 0.7f;
    // Tongues start anywhere in a square of half-width spread, scaled by sizeFactor, and half a
    // spread lower. The base flame stays at the position at 0.7 size.
    if (kind == TONGUE) {
        start.x += RandomRange(-spread, spread) * sizeFactor;
        start.z += RandomRange(-spread, spread) * sizeFactor;
        start.y -= spread / 2.0f * sizeFactor;
        sizeFactor2 = 1.0f;
    }
    CreateSprite(kind, start, rotation, scale * sizeFactor * sizeFactor2, {1.0f, 1.0f, 1.0f}, BLEND_ADD, 0.4f,
                 Cell(texture, 64, 64, 0.0f, true, true));
}

void Fire::Update() {
    engine->Advance(flameTime);
    // At most one tongue is emitted per frame, and the time left over carries to the next frame.
    if (flameTime >= 1.0f) {
        if (active) Emit(TONGUE);
        flameTime -= 1.0f;
    }
    const float step = engine->TimeStep();
    StepParticles(*this, *engine, [&](int index, Particle& particle) {
        if (particle.kind != TONGUE) return;
        // Only tongues change. The value rises from 0 to 0.4 over age 2, holds until age 6, then
        // falls by 0.1 per unit to 0 at age 10, when the tongue is killed. A tongue rises in
        // proportion to its size while it shrinks.
        if (particle.age < 2.0f) {
            particle.value = particle.age * 0.2f;
        } else if (particle.age > 6.0f) {
            particle.value = 0.4f - (particle.age - 6.0f) * 0.1f;
        } else {
            particle.value = 0.4f;
        }
        SetFrame(index, static_cast<int>(particle.age), 8);
        MoveUp(particle, particle.size * 0.12f * step);
        particle.size -= sizeFactor * 0.03f * step;
        if (particle.age > 10.0f) KillParticle(index);
    });
}

Fountain::Fountain() {
    name = "FOUNTAIN";
    typus = TYPUS_FOUNTAIN;
}

void Fountain::DescribeRecord(RecordVisitor& record) {
    record.Float("sizeFactor", sizeFactor);
    record.Float("spread", spread);
    record.Float("pitchJitter", pitchJitter);
    record.Float("headingJitter", headingJitter);
    record.Float("gravity", gravity);
    record.Float("pitch", pitch);
    record.Float("floor", floor);
    record.Float("speed", speed);
    record.Int16("rate", rate);
}

void Fountain::Init() {
    ClearParticles();
    texture = FindTexture("effect/water/splat");
    SetCapacity(512);
}

void Fountain::Emit() {
    if (!HasFreeSlot()) return;
    const Vec3 start{position.x + RandomRange(-spread, spread) * sizeFactor, position.y,
                     position.z + RandomRange(-spread, spread) * sizeFactor};
    Vec3 heading = rotation;
    heading.y += RandomRange(-headingJitter, headingJitter);
    heading.x += RandomRange(-pitchJitter, pitchJitter) + pitch;
    CreateSprite(0, start, heading, scale * sizeFactor * 0.2f, {0.2f, 0.7f, 1.0f}, BLEND_DARKEN_THEN_ADD, 0.4f,
                 Cell(texture, 64, 64, 0.0f, false));
}

void Fountain::Update() {
    engine->Advance(emitTime);
    // Emits rate drops per whole time unit, and only while active.
    if (emitTime >= 1.0f) {
        if (active) {
            for (int drop = 0; drop < rate; ++drop) Emit();
        }
        emitTime -= 1.0f;
    }
    const float step = engine->TimeStep();
    StepParticles(*this, *engine, [&](int index, Particle& particle) {
        // Speed is scaled by 0.6 for a level drop and up to 1.1 when the drop points straight up
        // or down. The pitch falls by gravity per time unit until it reaches -80, and a drop at or
        // below floor is killed.
        MoveForward(particle, speed * (std::sin(std::fabs(particle.rotation.x) * static_cast<float>(MathService::pi) / 180.0f) * 0.5f + 0.6f) * step);
        if (particle.rotation.x > -80.0f) particle.rotation.x -= gravity * step;
        if (particle.position.y <= floor) KillParticle(index);
    });
}

Rain::Rain() {
    name = "RAIN";
    typus = TYPUS_RAIN;
    // A streak falling just past a camera would cover much of the view.
    clearOfTheEye = 16.0f;
}

void Rain::DescribeRecord(RecordVisitor& record) {
    record.Float("sizeFactor", sizeFactor);
    record.Float("minX", minX);
    record.Float("minZ", minZ);
    record.Float("maxX", maxX);
    record.Float("maxZ", maxZ);
    record.Float("fallPitch", fallPitch);
    record.Float("fallHeading", fallHeading);
    record.Float("startHeight", startHeight);
    record.Float("floor", floor);
    record.Int16("rate", rate);
}

void Rain::Init() {
    ClearParticles();
    texture = FindTexture("effect/water/rain");
    SetCapacity(2048);
}

void Rain::Emit() {
    if (!HasFreeSlot()) return;
    // A random point in the min and max rectangle at startHeight, falling at -fallPitch and
    // fallHeading, each varied by up to 10 degrees.
    const Vec3 start{RandomRange(minX, maxX), startHeight, RandomRange(minZ, maxZ)};
    const Vec3 heading{-fallPitch + RandomRange(-10.0f, 10.0f), fallHeading + RandomRange(-10.0f, 10.0f), 0.0f};
    CreateSprite(0, start, heading, scale * sizeFactor * 0.15f, {1.0f, 1.0f, 1.0f}, BLEND_DARKEN_THEN_ADD, 1.0f,
                 Cell(texture, 8, 8, 0.0f, false));
}

void Rain::Update() {
    engine->Advance(emitTime);
    if (emitTime >= 1.0f) {
        if (active) {
            for (int streak = 0; streak < rate; ++streak) Emit();
        }
        emitTime -= 1.0f;
    }
    const float step = engine->TimeStep();
    StepParticles(*this, *engine, [&](int index, Particle& particle) {
        // Streaks move at a speed set by sizeFactor and are killed at or below floor.
        MoveForward(particle, sizeFactor * 0.9f * step);
        if (particle.position.y <= floor) KillParticle(index);
    });
}

Grass::Grass() {
    name = "GRASS";
    typus = TYPUS_GRASS;
}

void Grass::DescribeRecord(RecordVisitor& record) {
    record.ShortText("plantModel", plantModel);
    record.Float("minSize", minSize);
    record.Float("maxSize", maxSize);
    record.Int16("count", count);
    record.Float("spreadX", spreadX);
    record.Float("spreadZ", spreadZ);
    record.Float("sink", sink);
    record.Int16("form", form);
    record.Vector("rotationJitter", rotationJitter);
}

void Grass::Init() {
    ResolveModel();
    // Without a plant model name or a positive count, no plants are placed.
    if (plantModel.empty() || count <= 0) return;
    ClearParticles();
    SetCapacity(count);
    const std::int16_t model = engine->modelEngine->Find(plantModel);
    for (int plant = 0; plant < count; ++plant) {
        Vec3 start = position;
        Vec3 turn = rotation;
        const float size = RandomRange(minSize, maxSize);
        // Form 0 scatters plants in a rectangle. Form 1 spreads them around a ring at even angles,
        // from i/(count-1) times 360: with count 5 that is 0, 90, 180, 270 and 360, so the first
        // and last plants share a direction. Each plant then sits at a random fraction of the
        // spread along its direction. Any other form reports an error and leaves the plant at the
        // centre.
        if (form == 0) {
            start.x += RandomRange(-spreadX, spreadX);
            start.z += RandomRange(-spreadZ, spreadZ);
        } else if (form == 1) {
            // A disc of one plant has it at the centre.
            const float angle = count > 1 ? static_cast<float>(plant) / static_cast<float>(count - 1) * 360.0f : 0.0f;
            const Vec3 direction = MathService::Forward({0.0f, angle, 0.0f});
            const float reach = count > 1 ? RandomRange(0.0f, 1.0f) : 0.0f;
            start.x += direction.x * reach * spreadX;
            start.z += direction.z * reach * spreadZ;
        } else {
            engine->ReportError("QB_EPGRASS", "Undefined form!");
        }
        turn.x += RandomRange(-rotationJitter.x, rotationJitter.x);
        turn.y += RandomRange(-rotationJitter.y, rotationJitter.y);
        turn.z += RandomRange(-rotationJitter.z, rotationJitter.z);
        // Each plant stands on the ground under it, lowered by sink.
        start.y = room->GroundHeight(start.x, start.z) - sink;
        CreateModelParticle(0, start, turn, size, color, blendMode, alpha, model);
    }
}

}  // namespace pelra
