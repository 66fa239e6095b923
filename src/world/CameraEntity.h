#pragma once

#include <cstdint>
#include <string>

#include "world/Entity.h"

namespace pelra {

// A placed camera: position, rotation and color of the header are its eye,
// base rotation and screen tint. It takes over the view when the hero walks
// into its zone on the ground.
class CameraEntity : public Entity {
public:
    CameraEntity();
    void Trigger(std::int16_t action, Entity* sender) override;
    void Update() override;
    void Init() override;
    void DescribeRecord(RecordVisitor& record) override;
    // An active camera whose zone may choose it, with the hero in that zone.
    bool ZoneHoldsHero() const;

    std::int16_t cameraMode = 0;  // 0 fixed; else follows the hero; 2 also ignores its zone
    float cameraValue1 = 4.0f;  // kept, not used
    float cameraValue2 = 4.0f;  // kept, not used
    float turnFactor = 1.0f;
    float followFactor = 0.0f;
    float zoom = 1.0f;
    std::string cameraText;  // kept, not used
    float cameraValue3 = 1.0f;  // kept, not used
    float zoneX0 = 0.0f;
    float zoneZ0 = 0.0f;
    float zoneX1 = 0.0f;
    float zoneZ1 = 0.0f;
    // Computed by Init from the zone corners.
    Vec3 zoneCentre;
    float zoneHalfX = 0.0f;
    float zoneHalfZ = 0.0f;
};

}  // namespace pelra
