#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Rx/Faults.hpp"

// Platform harnesses (such as the device layer's TestDevice) report what a test left wrong through
// this hook; here it fails the running test.
extern "C" void nimboraReportTestFailure(const char* message) { ADD_FAILURE() << message; }

// Tests run on the process's first thread, which is the app's main thread.
int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // Atomic writes stay atomic; only the flush to the physical disk (milliseconds per write) is
    // skipped. Tests of the flush itself turn it back on with FlushingToDisk.
    foundation::fileio::setFlushToDisk(false);
    // An observer that throws fails the running test (the exception used to reach the sender); errors
    // nobody handles are logged on the debug console. A test that expects a fault collects it with
    // rx::FaultCapture.
    rx::setFaultHook([](rx::Fault fault, const std::exception_ptr& error) {
        if (fault != rx::Fault::observerThrew) return;
        ADD_FAILURE() << "Rx fault: an observer threw: " << foundation::localizedDescription(error);
    });
    return RUN_ALL_TESTS();
}
