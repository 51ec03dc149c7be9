#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

/// A thread that runs one job at a time for its owner, who hands the job over and then checks
/// now and then, without waiting, whether it is done.
class WorkerThread
{
public:
    WorkerThread();
    /// Lets a job that is running or handed over finish, then ends the thread.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    /// Hands `job` to the thread. Call it only while the thread is not busy.
    void start(std::function<void()> job);
    /// True from start() until the job has returned. Once it reads false, everything the job
    /// wrote is visible to the caller.
    bool isBusy() const;

private:
    void run();

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> handedOver;
    bool busy = false;
    bool stopping = false;
    /// Declared last, so that it starts once the members above exist.
    std::thread thread;
};
