/*
 * Runs jobs on one thread: start() stores a job and sets busy under the mutex; run() takes it out,
 * calls it and clears busy.
 */
#include "bot/WorkerThread.hpp"

#include <utility>

WorkerThread::WorkerThread() : thread([this] { run(); }) {}

WorkerThread::~WorkerThread()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

void WorkerThread::start(std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        handedOver = std::move(job);
        busy = true;
    }
    wake.notify_one();
}

bool WorkerThread::isBusy() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return busy;
}

void WorkerThread::run()
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The condition is tested before sleeping, so a notify sent before the thread got here
            // is not lost.
            wake.wait(lock, [this] { return stopping || handedOver != nullptr; });
            // A job handed over before the owner let go still runs to its end.
            if (handedOver == nullptr)
                return;
            job = std::move(handedOver);
            handedOver = nullptr;
        }
        // Called without the mutex, so isBusy() does not have to wait for the job.
        job();
        const std::lock_guard<std::mutex> lock(mutex);
        busy = false;
    }
}
