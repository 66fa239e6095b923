#include "world/Markers.h"

#include "engine/Record.h"

namespace pelra {

Marker::Marker() {
    name = "MARKER";
    typus = 2007;
}

void Marker::DescribeRecord(RecordVisitor& record) {
    record.ShortText("nextMarker", nextMarker);
    record.Float("markerValue", markerValue);
    record.ShortText("markerText2", markerText2);
}

Portal::Portal() {
    name = "PORTAL";
    typus = 2101;
}

void Portal::DescribeRecord(RecordVisitor& record) {
    record.LongText("targetRoom", targetRoom);
    record.ShortText("targetMarker", targetMarker);
    record.Vector("size", size);
    record.Float("portalValue1", portalValue1);
    record.ShortText("portalText1", portalText1);
    record.ShortText("portalText2", portalText2);
    record.Float("portalValue2", portalValue2);
    record.ShortText("portalText3", portalText3);
}

SavePoint::SavePoint() {
    name = "SAVEPOINT";
    typus = 2014;
}

void SavePoint::DescribeRecord(RecordVisitor& record) {
    DescribeVariableChange(record, variable, op, value);
}

MessageEntity::MessageEntity() {
    name = "MESSAGE";
    typus = 2005;
}

void MessageEntity::DescribeRecord(RecordVisitor& record) {
    record.LongText("messageFile", messageFile);
    record.ShortText("nextTarget", nextTarget);
    record.Float("delay", delay);
}

}  // namespace pelra
