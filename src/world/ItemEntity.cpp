/*
 * Lets the hero pick up a placed item, either by walking up and pressing use or when another
 * entity activates it. Start fires the start target, puts the hero into the scripted state and
 * begins a timer. Update advances the timer until delay has passed, and then Complete applies the
 * variable change, fires the done target and grants the inventory item.
 */
#include "world/ItemEntity.h"

#include "actors/Hero.h"
#include "actors/Unit.h"
#include "engine/Engine.h"
#include "engine/Game.h"
#include "engine/Input.h"
#include "engine/Record.h"
#include "graphics/ModelEngine.h"
#include "interface/Player.h"
#include "world/LogicEntities.h"
#include "world/MathService.h"
#include "world/Room.h"

namespace pelra {

ItemEntity::ItemEntity() {
    name = "ITEM";
    typus = TYPUS_ITEM;
}

void ItemEntity::DescribeRecord(RecordVisitor& record) {
    record.Int16("itemType", itemType);
    record.Int16("amount", amount);
    record.ShortText("doneTarget", doneTarget);
    record.ShortText("startTarget", startTarget);
    record.Float("delay", delay);
    DescribeVariableChange(record, variable, op, value);
    record.ShortText("inventoryModel", inventoryModel);
}

void ItemEntity::Init() {
    ResolveModel();
    // Collected on an earlier visit: the variable already holds its value.
    if (variable != 0 && engine->game->TestCondition(variable, 2, value)) Remove();
}

namespace {

constexpr float reachDistance = 1.5f;
constexpr float facingAngle = 60.0f;

}  // namespace

void ItemEntity::Trigger(std::int16_t action, Entity* /*sender*/) {
    if (action == ACTION_ACTIVATE) Start();
}

void ItemEntity::Update() {
    // Hidden or disabled items can still be taken.
    if (!taking) {
        if (HeroTakes()) Start();
        return;
    }
    engine->Advance(timer);
    // The timer counts time units, so delay is converted here and stays in seconds in the record.
    if (timer >= SecondsToTimeUnits(delay)) Complete();
}

bool ItemEntity::HeroTakes() const {
    const Entity* hero = room->HeroEntity();
    if (hero == nullptr || MathService::DistanceXZ(hero->position, position) > reachDistance) return false;
    Game& game = *engine->game;
    if (!game.input->ControlEnabled() || !game.GameStateIs(STATE_PLAY)) return false;
    // Besides standing within 1.5 on the ground plane, the hero must face within 60 degrees of the
    // direction to the item.
    if (MathService::AngleDiff(hero->rotation.y, MathService::HeadingTo(hero->position, position, 1)) > facingAngle) return false;
    // Tested last: a press is used up by whatever takes it.
    return game.input->Pressed(ACTION_USE);
}

void ItemEntity::Start() {
    FireTarget(*this, startTarget);
    if (auto* hero = dynamic_cast<Unit*>(room->HeroEntity())) hero->SetState(HERO_SCRIPTED, 0.0f);
    taking = true;
    timer = 0.0f;
    // A zero delay completes inside this same call, so the pick-up never waits a frame.
    if (delay == 0.0f) Complete();
}

void ItemEntity::Complete() {
    if (variable != 0) engine->game->ApplyConditionSet(variable, op, value);
    FireTarget(*this, doneTarget);
    const std::int16_t model = NameIsSet(inventoryModel) ? engine->modelEngine->Find(inventoryModel) : std::int16_t{-1};
    if (itemType != 0) engine->game->player->AddItem(itemType, amount, model);
    taking = false;
    // Only items tied to a variable leave the room; an item without one stays and can be taken
    // again.
    if (variable != 0) Remove();
}

}  // namespace pelra
