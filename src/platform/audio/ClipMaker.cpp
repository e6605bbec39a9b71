/*
 * Makes clips one after another on a single background thread, or directly in the caller on the
 * web build. One static Worker holds the thread and its stop flag; Start waits for the earlier
 * batch, and program exit sets the flag and joins.
 */
#include "platform/audio/ClipMaker.h"

#include <atomic>
#include <thread>

namespace droplet {

namespace {

struct Worker {
    std::thread thread;
    std::atomic<bool> stopping{false};

    ~Worker() {
        stopping.store(true, std::memory_order_relaxed);
        Join();
    }
    void Join() {
        if (thread.joinable()) thread.join();
    }
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

}  // namespace

void ClipMaker::Start(std::vector<std::shared_ptr<const AudioClip>> clips) {
#ifdef DROPLET_WEB
    for (const auto& clip : clips) clip->Make();
#else
    Worker& worker = TheWorker();
    // Assigning over a thread that is still joinable would terminate the program.
    worker.Join();
    worker.stopping.store(false, std::memory_order_relaxed);
    worker.thread = std::thread([&worker, todo = std::move(clips)] {
        for (const auto& clip : todo) {
            if (worker.stopping.load(std::memory_order_relaxed)) return;
            clip->Make();
        }
    });
#endif
}

void ClipMaker::Finish() {
#ifndef DROPLET_WEB
    TheWorker().Join();
#endif
}

}  // namespace droplet
