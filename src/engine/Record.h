#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/FileIO.h"
#include "engine/Vec3.h"

namespace pelra {

// Walks the fields of a binary record in file order. A record's layout is
// written once, as a Describe function calling these in order; readers,
// writers and the room tool's JSON converters are visitors over it.
class RecordVisitor {
public:
    virtual ~RecordVisitor() = default;
    virtual void Byte(const char* name, std::uint8_t& value) = 0;
    // A byte where 0 is false and anything else true.
    virtual void Flag(const char* name, bool& value) = 0;
    virtual void Int16(const char* name, std::int16_t& value) = 0;
    virtual void Float(const char* name, float& value) = 0;
    virtual void Vector(const char* name, Vec3& value) = 0;
    // Text limited to 32 characters.
    virtual void ShortText(const char* name, std::string& value) = 0;
    // Text limited to 255 characters.
    virtual void LongText(const char* name, std::string& value) = 0;
    // Raw bytes whose count the record already gave.
    virtual void Bytes(const char* name, std::vector<std::uint8_t>& value, std::size_t count) = 0;
};

// A change of a game variable as records store it: variable number, operation
// (0 set, 1 add, 2 subtract) and value.
inline void DescribeVariableChange(RecordVisitor& record, std::int16_t& variable, std::int16_t& op,
                                   std::int16_t& value) {
    record.Int16("variable", variable);
    record.Int16("op", op);
    record.Int16("value", value);
}

// Reads a record from a binary stream.
class RecordReader : public RecordVisitor {
public:
    explicit RecordReader(std::FILE* stream) : stream(stream) {}
    void Byte(const char*, std::uint8_t& value) override { value = io.ReadByte(stream); }
    void Flag(const char*, bool& value) override { value = io.ReadByte(stream) != 0; }
    void Int16(const char*, std::int16_t& value) override { value = io.ReadInt16(stream); }
    void Float(const char*, float& value) override { value = io.ReadFloat32(stream); }
    void Vector(const char*, Vec3& value) override { value = io.ReadVec3(stream); }
    void ShortText(const char*, std::string& value) override { value = io.ReadShortString(stream); }
    void LongText(const char*, std::string& value) override { value = io.ReadLongString(stream); }
    void Bytes(const char*, std::vector<std::uint8_t>& value, std::size_t count) override {
        value.assign(count, 0);
        if (std::fread(value.data(), 1, count, stream) != count) value.assign(count, 0);
    }

private:
    std::FILE* stream;
    FileIO io;
};

// Writes a record to a binary stream. A text too long for its field is not
// written; its field name is kept in tooLong and the caller must fail.
class RecordWriter : public RecordVisitor {
public:
    explicit RecordWriter(std::FILE* stream) : stream(stream) {}
    void Byte(const char*, std::uint8_t& value) override { io.WriteByte(stream, value); }
    void Flag(const char*, bool& value) override { io.WriteByte(stream, value ? 1 : 0); }
    void Int16(const char*, std::int16_t& value) override { io.WriteInt16(stream, value); }
    void Float(const char*, float& value) override { io.WriteFloat32(stream, value); }
    void Vector(const char*, Vec3& value) override { io.WriteVec3(stream, value); }
    void ShortText(const char* name, std::string& value) override {
        if (!io.WriteShortString(stream, value)) tooLong.emplace_back(name);
    }
    void LongText(const char* name, std::string& value) override {
        if (!io.WriteLongString(stream, value)) tooLong.emplace_back(name);
    }
    void Bytes(const char*, std::vector<std::uint8_t>& value, std::size_t count) override {
        value.resize(count, 0);
        std::fwrite(value.data(), 1, count, stream);
    }

    std::vector<std::string> tooLong;

private:
    std::FILE* stream;
    FileIO io;
};

}  // namespace pelra
