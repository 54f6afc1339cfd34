#pragma once

namespace vmk::test {

// The lock file: one per build folder, shared by that build's tests and benchmarks only.
const char *ProgramRunLockPath();

// Held by every test that runs the built program: such runs take turns, so that two programs of
// parallel tests never start, paint and end at once on a busy machine.
class ProgramRunLock {
public:
    ProgramRunLock();
    ~ProgramRunLock();
    ProgramRunLock(const ProgramRunLock &) = delete;
    ProgramRunLock &operator=(const ProgramRunLock &) = delete;

private:
    int fd_ = -1;
};

} // namespace vmk::test
