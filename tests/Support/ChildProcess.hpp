#pragma once

#include <optional>
#include <string>

namespace nimbora::testing {

// Kill tests run what they kill in a child process. fork() would hand the child a copy of every lock
// another thread held at that moment (the sanitizer's allocator, a timer thread's registry) with
// nobody left to release it, and the child would hang; so the child is this test program started
// afresh, running only the current test, in this process's foundation::environment().

// In the child: the argument its parent passed, once the parent's environment is installed. None in
// the parent and in an ordinary run.
std::optional<std::string> childArgument();

// In the child: makes its `step`-th file write (a write, a replacement or a removal, as
// foundation::FileFaults reports them) the moment this process is killed with SIGKILL.
void killAtFileWrite(int step);

// In the parent: runs the current test again as a child given `argument` and returns its wait status
// (as waitpid gives it). The child's temporary folders are removed with it; its standard output is
// dropped, its errors reach the test's log.
int runChild(const std::string& argument);

}  // namespace nimbora::testing
