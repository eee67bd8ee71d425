#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Foundation/FileIO.hpp"

// Tests run on the process's first thread, which is the app's main thread.
int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // Atomic writes stay atomic; only the flush to the physical disk (milliseconds per write) is
    // skipped. Tests of the flush itself turn it back on with FlushingToDisk.
    foundation::fileio::setFlushToDisk(false);
    return RUN_ALL_TESTS();
}
