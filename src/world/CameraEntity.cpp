#include "world/CameraEntity.h"

#include "engine/Record.h"

namespace pelra {

CameraEntity::CameraEntity() {
    name = "CAMERA";
    typus = 2001;
}

void CameraEntity::DescribeRecord(RecordVisitor& record) {
    record.Int16("cameraMode", cameraMode);
    record.Float("cameraValue1", cameraValue1);
    record.Float("cameraValue2", cameraValue2);
    record.Float("turnFactor", turnFactor);
    record.Float("followFactor", followFactor);
    record.Float("zoom", zoom);
    record.ShortText("cameraText", cameraText);
    record.Float("cameraValue3", cameraValue3);
    record.Float("zoneX0", zoneX0);
    record.Float("zoneZ0", zoneZ0);
    record.Float("zoneX1", zoneX1);
    record.Float("zoneZ1", zoneZ1);
}

}  // namespace pelra
