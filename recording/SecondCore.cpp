#include "recording/SecondCore.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace velundia {
namespace {

// The worker waits for one task, runs it and says it is done. It is made at the first split and
// ended when the program ends.
class SecondCoreWorker {
public:
    SecondCoreWorker() : thread_([this] { serve(); }) {}

    ~SecondCoreWorker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    SecondCoreWorker(const SecondCoreWorker&) = delete;
    SecondCoreWorker& operator=(const SecondCoreWorker&) = delete;

    // Whoever holds this may hand the worker a task.
    std::mutex& claim() { return claim_; }

    void start(const std::function<void()>& task) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            task_ = &task;
            done_ = false;
            failure_ = nullptr;
        }
        wake_.notify_all();
    }

    // Waits for the task handed over by start; rethrows what it threw.
    void finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return done_; });
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || task_ != nullptr; });
            if (task_ == nullptr) return;  // stopping, nothing handed over
            const std::function<void()>* task = task_;
            lock.unlock();
            std::exception_ptr failure;
            try {
                (*task)();
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            task_ = nullptr;
            failure_ = failure;
            done_ = true;
            wake_.notify_all();
        }
    }

    std::mutex claim_;
    std::mutex mutex_;
    std::condition_variable wake_;
    const std::function<void()>* task_ = nullptr;
    bool done_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last: started when everything it reads is made
};

SecondCoreWorker* worker() {
    // Made once; a machine that gives no thread leaves it empty and the callers fall back.
    static SecondCoreWorker* made = []() -> SecondCoreWorker* {
        try {
            static SecondCoreWorker instance;
            return &instance;
        } catch (const std::system_error&) {
            return nullptr;
        }
    }();
    return made;
}

void withThreadOfItsOwn(const std::function<void()>& left, const std::function<void()>& right) {
    std::thread second;
    try {
        second = std::thread(right);
    } catch (const std::system_error&) {
        // No thread to be had: this one runs both halves.
    }
    left();
    if (second.joinable())
        second.join();
    else
        right();
}

}  // namespace

void inTwoThreads(const std::function<void()>& left, const std::function<void()>& right) {
    SecondCoreWorker* second = worker();
    if (second == nullptr) {
        withThreadOfItsOwn(left, right);
        return;
    }
    std::unique_lock<std::mutex> held(second->claim(), std::try_to_lock);
    if (!held.owns_lock()) {
        withThreadOfItsOwn(left, right);
        return;
    }
    second->start(right);
    try {
        left();
    } catch (...) {
        try {
            second->finish();
        } catch (...) {
            // The caller's own failure is the one passed on.
        }
        throw;
    }
    second->finish();
}

}  // namespace velundia
