#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Foundation/FileIO.hpp"

// Platform harnesses (such as the device layer's TestDevice) report what a test left wrong through
// this hook; here it fails the running test.
extern "C" void nimboraReportTestFailure(const char* message) { ADD_FAILURE() << message; }

// Tests run on the process's first thread, which is the app's main thread.
int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // Atomic writes stay atomic; only the flush to the physical disk (milliseconds per write) is
    // skipped. Tests of the flush itself turn it back on with FlushingToDisk.
    foundation::fileio::setFlushToDisk(false);
    return RUN_ALL_TESTS();
}
