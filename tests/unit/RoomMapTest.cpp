#include "RoomMap.h"

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RoomData.h"
#include "RoomJson.h"

namespace pelra::roomtool {
namespace {

// A small yard: walkable cells from x and z -5 to 4, a wall cell, a ramp, a
// pool of water, an item, a marker facing north and a light.
RoomData Yard() {
    const auto json = nlohmann::ordered_json::parse(R"({
        "header": {"name": "Yard", "waterEnabled": 1, "waterLevel": -0.5, "waterX0": 30, "waterZ0": 30,
                   "waterX1": 32, "waterZ1": 32},
        "ground": {"legend": {" ": {"typus": 0}, ".": {"typus": 1}, "#": {"typus": 2, "height": 3.0},
                              "/": {"typus": 6, "height": 0.5}},
                   "default": " ", "cells": []},
        "lights": [{"position": [-3, 2, -3], "range": 3}],
        "entities": [
            {"type": "MARKER", "name": "MARKER START", "position": [-3.5, 0, 2.5]},
            {"type": "ITEM", "name": "box", "position": [2.5, 0, -3.5]}
        ]
    })");
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int z = 0; z < 35; ++z) rows.push_back(z < 25 ? "" : std::string(25, ' ') + (z == 25 ? "#........." : z == 26 ? "/........." : ".........."));
    nlohmann::ordered_json withRows = json;
    withRows["ground"]["rows"] = rows;
    RoomData room;
    std::vector<std::string> problems;
    RoomFromJson(withRows, ".", room, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    return room;
}

struct Colour {
    int r, g, b;
};

Colour At(const RgbImage& image, const MapFrame& frame, float x, float z) {
    const std::uint8_t* pixel = image.Pixel(static_cast<int>(frame.X(x)), static_cast<int>(frame.Y(z)));
    return {pixel[0], pixel[1], pixel[2]};
}

// The room's ground and what it holds are drawn where they lie, each in its
// own colour: the colours a designer reads the legend by.
TEST(RoomMapTest, DrawsGroundWaterItemsAndMarkersWhereTheyLie) {
    const RoomData room = Yard();
    const MapFrame frame = RoomMapFrame(room);
    const RgbImage map = DrawRoomMap(room, "Yard", nullptr);
    ASSERT_GE(map.width, static_cast<int>(frame.X(frame.x1)));
    ASSERT_GE(map.height, static_cast<int>(frame.Y(frame.z1)));
    // The cells run from -5 to 5 with a margin of 1.5.
    EXPECT_FLOAT_EQ(frame.x0, -6.5f);
    EXPECT_FLOAT_EQ(frame.z1, 6.5f);

    const Colour wall = At(map, frame, -4.5f, -4.5f);
    EXPECT_GT(wall.r, 2 * wall.g) << "a blocked cell is red";
    const Colour floor = At(map, frame, -1.5f, 4.5f);
    EXPECT_NEAR(floor.r, floor.b, 20) << "a walkable cell is grey";
    EXPECT_GT(floor.r, 60);
    const Colour water = At(map, frame, 2.0f, 2.0f);  // the pool spans 0 to 4
    EXPECT_GT(water.b, water.r + 40) << "the pool is blue";
    const Colour item = At(map, frame, 2.5f, -3.5f);
    EXPECT_GT(item.g, item.r + 60) << "the item is green";
    const Colour marker = At(map, frame, -3.5f, 2.4f);
    EXPECT_GT(marker.r + marker.g + marker.b, 600) << "the marker is white";
    const Colour outside = At(map, frame, -6.2f, 6.2f);
    EXPECT_LT(outside.r + outside.g + outside.b, 90) << "no ground: the background";
}

TEST(RoomMapTest, MarksARampWithItsOutline) {
    const RoomData room = Yard();
    const MapFrame frame = RoomMapFrame(room);
    const RgbImage map = DrawRoomMap(room, "Yard", nullptr);
    // The ramp's cell at x -5, z -4 is outlined and crossed along z in yellow.
    const Colour mark = At(map, frame, -4.5f, -3.5f);
    EXPECT_GT(mark.r, 200);
    EXPECT_GT(mark.g, 200);
    EXPECT_LT(mark.b, 120);
}

// A damaged room (places at infinity or not numbers, a lamp of endless
// range) still gives a map of the usual size, at once.
TEST(RoomMapTest, ADamagedRoomGivesAMapOfTheUsualSize) {
    RoomData room = Yard();
    const MapFrame before = RoomMapFrame(room);
    room.entities[0]->position = {INFINITY, 0.0f, NAN};
    room.entities[1]->position = {-1e30f, 0.0f, 1e30f};
    room.lights[0].range = 1e30f;
    room.lights[0].position.x = NAN;
    const MapFrame frame = RoomMapFrame(room);
    EXPECT_FLOAT_EQ(frame.x0, before.x0);
    EXPECT_FLOAT_EQ(frame.z1, before.z1);
    const RgbImage map = DrawRoomMap(room, "Yard", nullptr);
    EXPECT_LT(map.width, 2000);
    EXPECT_LT(map.height, 2000);
}

}  // namespace
}  // namespace pelra::roomtool
