#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Tests run on the process's first thread, which is the app's main thread.
int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
