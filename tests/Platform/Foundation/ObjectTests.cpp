/*
 * Checks that a handler registered on a shared object runs once its last reference goes, and that
 * replacing the process environment advances a generation counter by exactly one.
 */
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/Object.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ObjectTests, DeallocationHandlersRunOnceWhenTheLastOwnerLetsGo) {
    int calls = 0;
    auto object = std::make_shared<foundation::Object>();
    object->onDeallocate([&] { ++calls; });
    auto second = object;
    object.reset();
    EXPECT_EQ(calls, 0);
    second.reset();
    EXPECT_EQ(calls, 1);
}

TEST(ObjectTests, SetEnvironmentMakesSharedInstancesStale) {
    // The counter belongs to the whole process, so only its change is compared.
    auto before = foundation::environmentGeneration();
    foundation::ProcessEnvironment env;
    env.localeIdentifier = "ru_RU";
    foundation::setEnvironment(env);
    EXPECT_EQ(foundation::environmentGeneration(), before + 1);
    EXPECT_EQ(foundation::environment().localeIdentifier, "ru_RU");
}

}  // namespace
