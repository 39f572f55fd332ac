#pragma once

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>

namespace velundia {

// The planned failures of one kind of system call per Call value, for the test seams of the
// file reader and the output writer: the nth call counted from the plan (1 = the next one)
// fails with an errno value; every other call runs as usual. Safe across threads.
template <typename Call, std::size_t Calls>
class FaultPlan {
public:
    void plan(Call call, int nth, int error) {
        Fault& fault = faults_[static_cast<std::size_t>(call)];
        fault.error = error;
        fault.remaining = nth;
    }
    void clear() {
        for (Fault& fault : faults_) fault.remaining = 0;
    }
    // True (with errno set) when this call is the one planned to fail.
    bool fails(Call call) {
        Fault& fault = faults_[static_cast<std::size_t>(call)];
        int left = fault.remaining.load();
        while (left > 0) {
            if (fault.remaining.compare_exchange_weak(left, left - 1)) {
                if (left != 1) return false;
                errno = fault.error.load();
                return true;
            }
        }
        return false;
    }

private:
    struct Fault {
        std::atomic<int> remaining{0};  // calls until the failing one; 0: none planned
        std::atomic<int> error{0};
    };
    std::array<Fault, Calls> faults_;
};

}  // namespace velundia
