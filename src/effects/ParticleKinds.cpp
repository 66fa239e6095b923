#include "effects/ParticleKinds.h"

#include "engine/Record.h"

namespace pelra {

Blood::Blood() {
    name = "BLOOD";
    typus = 4101;
}

void Blood::Spatter(int /*drops*/, Vec3 /*point*/) {}

void Blood::Pool(float /*size*/) {}

Explosion::Explosion() {
    name = "EXPLOSION";
    typus = 4005;
}

void Explosion::DescribeRecord(RecordVisitor& record) { record.Float("sizeFactor", sizeFactor); }

Fire::Fire() {
    name = "FIRE";
    typus = 4002;
}

void Fire::DescribeRecord(RecordVisitor& record) {
    record.Float("sizeFactor", sizeFactor);
    record.Float("spread", spread);
}

Fountain::Fountain() {
    name = "FOUNTAIN";
    typus = 4003;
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

Rain::Rain() {
    name = "RAIN";
    typus = 4004;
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

Grass::Grass() {
    name = "GRASS";
    typus = 4001;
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

}  // namespace pelra
