/*
 * Runs picture jobs on a thread pool and keeps one shared future per key, on which Take waits.
 */
#include "files/PictureDecodeQueue.h"

#include <QThread>

TPictureDecodeQueue::TPictureDecodeQueue()
{
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

TPictureDecodeQueue::~TPictureDecodeQueue()
{
    // The flag goes up first, so a task that starts before the pool is cleared returns an empty
    // picture instead of running its job.
    cancelled_->store(true);
    pool_.clear();
    pool_.waitForDone();
}

void TPictureDecodeQueue::Add(const void* key, TJob job)
{
    if (Contains(key))
        return;
    auto task = std::make_shared<std::packaged_task<TDecodedPicture()>>(
        [job = std::move(job), cancelled = cancelled_]() -> TDecodedPicture {
            return cancelled->load() ? TDecodedPicture() : job();
        });
    jobs_.emplace(key, task->get_future().share());
    pool_.start([task] { (*task)(); });
}

std::optional<TDecodedPicture> TPictureDecodeQueue::Take(const void* key)
{
    const auto found = jobs_.find(key);
    if (found == jobs_.end())
        return std::nullopt;
    return found->second.get();
}
