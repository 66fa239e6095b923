/*
 * Tests GlHandle, a move-only owner of a numeric name that calls its freer on the name and treats
 * none as empty. NotingFreer records every name it frees, so each case can check which names a
 * step freed. Each case runs one step on two handles holding 5 and 7. It then checks what the
 * first handle holds and what was freed, and lets the scope's end free the rest. The empty-handle
 * test checks that none is never passed to the freer.
 */
#include "graphics/GlHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <type_traits>
#include <utility>
#include <vector>

namespace pelra {
namespace {

// The value a handle treats as holding nothing.
constexpr std::uint32_t none = 9999;

// Notes every name it is asked to free.
struct NotingFreer {
    // Set through {&freed} in the tests that free. The empty handle's default freer must never be
    // called.
    std::vector<std::uint32_t>* freed = nullptr;
    void operator()(std::uint32_t name) const { freed->push_back(name); }
};

using Handle = GlHandle<NotingFreer, none>;

static_assert(!std::is_copy_constructible_v<Handle> && !std::is_copy_assignable_v<Handle>);
static_assert(std::is_nothrow_move_constructible_v<Handle> && std::is_nothrow_move_assignable_v<Handle>);

struct LifetimeCase {
    const char* name;
    std::function<void(Handle& held, Handle& other)> step;
    std::uint32_t heldAfter;  // what the first handle holds after the step
    std::vector<std::uint32_t> freedByStep;
    // Lets gtest print a case by its name.
    friend void PrintTo(const LifetimeCase& c, std::ostream* os) { *os << c.name; }
};

class GlHandleTest : public testing::TestWithParam<LifetimeCase> {};

// The first handle holds 5 and a second one 7; both are freed at the end of
// the case, so every name is freed exactly once however it was handed on.
TEST_P(GlHandleTest, EachNameIsFreedOnceWhereTheStepSays) {
    std::vector<std::uint32_t> freed;
    {
        Handle held(5, {&freed});
        Handle other(7, {&freed});
        GetParam().step(held, other);
        EXPECT_EQ(held, GetParam().heldAfter);
        EXPECT_EQ(freed, GetParam().freedByStep);
        // Clearing here leaves freed holding only what the two handles free when the scope ends.
        freed.clear();
    }
    // Joins the step's frees with the scope-end frees and removes duplicates. Any shrink in size
    // means a name was freed twice. For example, "movedOnto" frees 5 in the step and 7 at the end,
    // giving {5, 7}.
    std::vector<std::uint32_t> everyName = GetParam().freedByStep;
    for (std::uint32_t name : freed) everyName.push_back(name);
    std::sort(everyName.begin(), everyName.end());
    everyName.erase(std::unique(everyName.begin(), everyName.end()), everyName.end());
    EXPECT_EQ(everyName.size(), GetParam().freedByStep.size() + freed.size()) << "a name was freed twice";
}

// Assigning the number a handle already holds frees nothing. Release hands back 5 without freeing
// it, so 5 is never freed. Moving held away frees other's 7 in the step, and 5 is freed when other
// dies.
INSTANTIATE_TEST_SUITE_P(
    Steps, GlHandleTest,
    testing::Values(
        LifetimeCase{"nothing", [](Handle&, Handle&) {}, 5, {}},
        LifetimeCase{"reset", [](Handle& held, Handle&) { held.Reset(); }, none, {5}},
        LifetimeCase{"resetTwice", [](Handle& held, Handle&) { held.Reset(); held.Reset(); }, none, {5}},
        LifetimeCase{"replacedByANumber", [](Handle& held, Handle&) { held = 6; }, 6, {5}},
        LifetimeCase{"givenTheSameNumber", [](Handle& held, Handle&) { held = 5; }, 5, {}},
        LifetimeCase{"movedOnto", [](Handle& held, Handle& other) { held = std::move(other); }, 7, {5}},
        LifetimeCase{"movedAway", [](Handle& held, Handle& other) { other = std::move(held); }, none, {7}},
        LifetimeCase{"movedIntoANewHandle",
                     [](Handle& held, Handle&) {
                         Handle taken(std::move(held));
                         EXPECT_EQ(taken.Get(), 5u);
                     },
                     none, {5}},
        LifetimeCase{"released", [](Handle& held, Handle&) { EXPECT_EQ(held.Release(), 5u); }, none, {}}),
    [](const testing::TestParamInfo<LifetimeCase>& info) { return info.param.name; });

// Neither a default handle nor one built from none and then Reset calls the freer.
TEST(GlHandleEmptyTest, AnEmptyHandleFreesNothing) {
    std::vector<std::uint32_t> freed;
    {
        Handle empty;
        EXPECT_TRUE(empty.Empty());
        EXPECT_EQ(empty.Get(), none);
        Handle named(none, {&freed});
        named.Reset();
    }
    EXPECT_TRUE(freed.empty());
}

}  // namespace
}  // namespace pelra
