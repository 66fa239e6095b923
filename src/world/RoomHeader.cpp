/*
 * Passes every header field, in file order, to one RecordVisitor. The order of these calls is the
 * file layout: moving or inserting one shifts every later field. The reserved and water-area
 * arrays are visited per element, with names taken from fixed tables.
 */
#include "world/RoomHeader.h"

#include "engine/Record.h"

namespace pelra {

void RoomHeader::Describe(RecordVisitor& record) {
    // The block is passed whole at blockSize, 96 bytes, and its content is not interpreted.
    record.Bytes("block", block, blockSize);
    record.ShortText("name", name);
    record.LongText("description", description);
    static constexpr const char* reserved1Names[] = {"reserved1", "reserved2", "reserved3", "reserved4"};
    // Each name table has exactly as many entries as its array (4, 3 and 4); growing reserved1,
    // reserved3 or waterArea without adding names would index past the table.
    for (std::size_t i = 0; i < reserved1.size(); ++i) record.Int16(reserved1Names[i], reserved1[i]);
    record.Float("reserved5", reserved2);
    static constexpr const char* reserved3Names[] = {"reserved6", "reserved7", "reserved8"};
    for (std::size_t i = 0; i < reserved3.size(); ++i) record.Int16(reserved3Names[i], reserved3[i]);
    record.Vector("ambientColor", ambientColor);
    record.Vector("diffuseColor", diffuseColor);
    record.Vector("lightPosition", lightPosition);
    record.Int16("fogMode", fogMode);
    record.Float("fogDensity", fogDensity);
    record.Float("fogStart", fogStart);
    record.Float("fogEnd", fogEnd);
    record.Vector("fogColor", fogColor);
    record.LongText("skyTexture", skyTexture);
    record.Int16("weather", weather);
    record.Int16("sunFlare", sunFlare);
    record.Float("sunFlareSize", sunFlareSize);
    record.Float("sunFlareIntensity", sunFlareIntensity);
    record.Int16("waterEnabled", waterEnabled);
    record.Float("waterLevel", waterLevel);
    record.Vector("waterColor", waterColor);
    record.Float("waterAlpha", waterAlpha);
    static constexpr const char* waterAreaNames[] = {"waterX0", "waterZ0", "waterX1", "waterZ1"};
    // The water area corners come as x0, z0, x1, z1 in half-units.
    for (std::size_t i = 0; i < waterArea.size(); ++i) record.Int16(waterAreaNames[i], waterArea[i]);
}

}  // namespace pelra
