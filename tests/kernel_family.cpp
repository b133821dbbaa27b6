// Linked into the engine's tests, which the test command runs once for each
// kernel family (VANTOREL_KERNELS): where this processor cannot run the family
// asked for, every test is skipped and says why, instead of running a
// narrower family twice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine.h"

namespace {

class KernelFamilyEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const char* requested = std::getenv("VANTOREL_KERNELS");
        if (requested && std::strcmp(requested, vantorel::KernelFamilyInUse()) != 0)
            GTEST_SKIP() << "this processor cannot run the " << requested << " kernels";
    }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new KernelFamilyEnvironment);

}  // namespace
