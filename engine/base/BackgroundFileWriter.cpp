#include "BackgroundFileWriter.h"

#include <pthread.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "FileUtils.h"
#include "Log.h"

namespace engine {

namespace {
// Every writer alive, for the fork handlers.
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::vector<BackgroundFileWriter*>& registry() {
    static std::vector<BackgroundFileWriter*> writers;
    return writers;
}
std::once_flag forkHandlersInstalled;
}  // namespace

BackgroundFileWriter::BackgroundFileWriter(std::string owner, unsigned mode)
    : owner_(std::move(owner)), mode_(mode), state_(std::make_unique<State>()) {
    std::call_once(forkHandlersInstalled, [] { ::pthread_atfork(beforeFork, afterForkInParent, afterForkInChild); });
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().push_back(this);
}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        auto& all = registry();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_one();
    if (thread_ && thread_->joinable()) thread_->join();
}

void BackgroundFileWriter::submit(std::string path, MakeText makeText) {
    std::optional<Job> replaced;  // freed after the lock is let go
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        replaced = std::exchange(state_->pending, Job{std::move(path), std::move(makeText), mode_});
        if (!thread_) thread_ = std::make_unique<std::thread>(run, state_.get(), &owner_);
    }
    state_->wake.notify_one();
}

bool BackgroundFileWriter::wait() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->done.wait(lock, [this] { return state_->idle(); });
    return !state_->failed;
}

bool BackgroundFileWriter::lastWriteFailed() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->failed;
}

void BackgroundFileWriter::resetFailure() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->done.wait(lock, [this] { return state_->idle(); });
    state_->failed = state_->failureLogged = false;
}

void BackgroundFileWriter::run(State* state, const std::string* owner) {
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [state] { return state->pending || state->stopping; });
        if (!state->pending) return;  // stopping, with nothing left to write
        std::optional<Job> job = std::exchange(state->pending, std::nullopt);
        state->writing = true;
        lock.unlock();

        const std::string text = job->makeText();
        std::string error;
        const bool ok = writeFileAtomically(job->path, text.data(), text.size(), &error, job->mode);

        lock.lock();
        state->failed = !ok;
        const bool logFailure = !ok && !state->failureLogged;
        const bool logRecovery = ok && state->failureLogged;
        state->failureLogged = !ok;
        lock.unlock();
        // Logged before the write counts as done, so whoever waits for it also sees the line.
        if (logFailure) log("%s: cannot save %s: %s", owner->c_str(), job->path.c_str(), error.c_str());
        if (logRecovery) log("%s: saving %s works again", owner->c_str(), job->path.c_str());
        job.reset();

        lock.lock();
        state->writing = false;
        if (state->idle()) state->done.notify_all();
    }
}

// A forked child has only the thread that forked, so a writer caught mid-write would leave the
// child waiting for ever, or two processes writing one file. The fork waits until every writer is
// idle and holds their locks across it; the child drops the old threads and state (never touching
// them again) and starts afresh.
void BackgroundFileWriter::beforeFork() {
    registryMutex().lock();
    for (BackgroundFileWriter* w : registry()) {
        State& state = *w->state_;
        std::unique_lock<std::mutex> lock(state.mutex);
        state.done.wait(lock, [&state] { return state.idle(); });
        lock.release();  // stays locked until after the fork
    }
}

void BackgroundFileWriter::afterForkInParent() {
    for (BackgroundFileWriter* w : registry()) w->state_->mutex.unlock();
    registryMutex().unlock();
}

void BackgroundFileWriter::afterForkInChild() {
    for (BackgroundFileWriter* writer : registry()) {
        auto fresh = std::make_unique<State>();
        fresh->failed = writer->state_->failed;
        fresh->failureLogged = writer->state_->failureLogged;
        (void)writer->state_.release();   // its mutex is held and its thread is gone: left alone
        (void)writer->thread_.release();  // not joinable here; never joined or destroyed
        writer->state_ = std::move(fresh);
    }
    registryMutex().unlock();
}

}  // namespace engine
