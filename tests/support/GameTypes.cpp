// Every test of the game sees the game's component types, whichever fixture
// it builds on (the engine tests' fixtures register only the engine's).
#include <gtest/gtest.h>

#include "app/registration/RegisterComponents.h"

namespace droplet::test {
namespace {

class GameTypes : public ::testing::Environment {
public:
    void SetUp() override { RegisterGameTypes(); }
};

[[maybe_unused]] ::testing::Environment* const gameTypes = ::testing::AddGlobalTestEnvironment(new GameTypes);

}  // namespace
}  // namespace droplet::test
