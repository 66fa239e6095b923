/*
 * Checks JsonFields, the reader tools use for the fields of a JSON object. Each read names a field
 * with a fallback or range, and Done afterwards rejects fields that were never asked for. Every
 * failure is a runtime_error whose message starts with the place name given at construction. The
 * parameterised cases compare that message exactly, and the last test shows the fallbacks returned
 * for absent fields.
 */
#include "JsonFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace pelra::tools {
namespace {

using nlohmann::json;

// What reading the fields of an object fails with; empty when it does not.
std::string Failure(const char* object, const std::function<void(JsonFields&)>& read) {
    // Done runs only after the test's reads, so unknown fields are judged against everything asked
    // for; the first error's text is returned as is.
    try {
        const json parsed = json::parse(object);
        JsonFields fields(parsed, "where");
        read(fields);
        fields.Done();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // An empty string means parsing, reading and Done all succeeded.
    return {};
}

// One case: the JSON text, the reads to perform on it, and the exact expected failure, or "" for
// none.
struct FieldCase {
    const char* name;
    const char* object;
    std::function<void(JsonFields&)> read;
    const char* failure;
};

class JsonFieldsTest : public testing::TestWithParam<FieldCase> {};

TEST_P(JsonFieldsTest, RefusesWhatIsWrongNamingTheField) {
    EXPECT_EQ(Failure(GetParam().object, GetParam().read), GetParam().failure);
}

// allAskedFor passes although its "about" field is never read. A missing field close to an unknown
// one is suggested as its misspelling, and a bad choice lists the allowed names in the order
// given.
INSTANTIATE_TEST_SUITE_P(
    Fields, JsonFieldsTest,
    testing::Values(
        FieldCase{"allAskedFor", R"({"size": 3, "about": "a note"})", [](JsonFields& f) { f.Integer("size", 0, 1, 4); },
                  ""},
        FieldCase{"notAnObject", "[1]", [](JsonFields&) {}, "where: must be an object {...}"},
        FieldCase{"unknownField", R"({"size": 3, "colour": 1})", [](JsonFields& f) { f.Integer("size", 0, 1, 4); },
                  "where: unknown field 'colour'"},
        FieldCase{"missingWithMisspelling", R"({"sise": 3})", [](JsonFields& f) { f.Number("size", 0.0, 4.0); },
                  "where: needs \"size\" (is 'sise' a misspelling of it?)"},
        FieldCase{"missing", R"({})", [](JsonFields& f) { f.Text("name"); }, "where: needs \"name\""},
        FieldCase{"outOfRange", R"({"size": 5.5})", [](JsonFields& f) { f.Number("size", 0.0, 4.0); },
                  "where: \"size\" is 5.5; it must lie between 0 and 4"},
        FieldCase{"notWhole", R"({"size": 1.5})", [](JsonFields& f) { f.Integer("size", 0, 1, 4); },
                  "where: \"size\" must be a whole number"},
        FieldCase{"notAFlag", R"({"alpha": 1})", [](JsonFields& f) { f.Flag("alpha", false); },
                  "where: \"alpha\" must be true or false"},
        FieldCase{"notAText", R"({"name": 1})", [](JsonFields& f) { f.Text("name", "x"); },
                  "where: \"name\" must be a text"},
        FieldCase{"notAChoice", R"({"kind": "c"})",
                  [](JsonFields& f) { f.Choice<int>("kind", 0, {{"a", 1}, {"b", 2}}); },
                  "where: \"kind\" is \"c\"; it must be one of a, b"}),
    [](const testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

// On an empty object every reader returns its fallback, even 7 for a choice whose options hold
// only 1; Done is not called here.
TEST(JsonFieldsTest, FallbacksStandForMissingFields) {
    const json object = json::object();
    JsonFields fields(object, "where");
    EXPECT_EQ(fields.Number("n", 2.5, 0.0, 4.0), 2.5);
    EXPECT_EQ(fields.Integer("i", 3, 0, 4), 3);
    EXPECT_TRUE(fields.Flag("f", true));
    EXPECT_EQ(fields.Text("t", "tga"), "tga");
    EXPECT_EQ(fields.Choice<int>("c", 7, {{"a", 1}}), 7);
}

}  // namespace
}  // namespace pelra::tools
