// Blocks of work taken in a fixed order and worked out ahead by any thread.
//
// The threaded searches cut their candidates into blocks (tasks), work out
// for each block what can be known without the search's running state (the
// tests of a candidate's own letters), and then use the blocks one after the
// other, in the one-thread order, on the thread that holds that state. A
// block's result is a function of its task alone, so it is the same
// whichever thread works it out and whenever.
#ifndef KATREL_BLOCK_PIPELINE_H
#define KATREL_BLOCK_PIPELINE_H

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

// Task: what one block is; Slot: where its result goes (a slot is reused for
// later blocks); Work: void(const Task&, Slot&). At most SLOTS_PER_THREAD
// blocks per thread are worked out ahead of the block being used.
template <typename Task, typename Slot, typename Work>
class BlockPipeline
{
  static const unsigned SLOTS_PER_THREAD = 4;

  const std::vector<Task>& tasks_;
  Work&                    work_;
  std::vector<Slot>        slots_;
  std::vector<long>        ready_;  // the task whose result a slot holds, or -1
  std::size_t              next_     = 0;  // the next task to work out
  std::size_t              consumed_ = 0;  // tasks used up
  bool                     stop_     = false;
  std::mutex               m_;
  std::condition_variable  done_, room_;
  std::vector<std::thread> helpers_;

  bool claimable() const { return next_ < tasks_.size() && next_ < consumed_ + slots_.size(); }

  // Works out the task claimed as t (the lock is not held) and publishes it.
  void work(std::size_t t, std::unique_lock<std::mutex>& lock)
  {
    lock.unlock();
    work_(tasks_[t], slots_[t % slots_.size()]);
    lock.lock();
    ready_[t % slots_.size()] = static_cast<long>(t);
    done_.notify_all();
  }

  // The loop of a helper thread.
  void help()
  {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      room_.wait(lock, [this] { return stop_ || claimable(); });
      if (stop_ || next_ >= tasks_.size())
        return;
      work(next_++, lock);
    }
  }

public:
  // Starts threads - 1 helpers; every slot starts as a copy of `slot`.
  BlockPipeline(const std::vector<Task>& tasks, Work& work, unsigned threads, const Slot& slot)
    : tasks_(tasks), work_(work), slots_(SLOTS_PER_THREAD * threads, slot), ready_(slots_.size(), -1)
  {
    for (unsigned h = 1; h < threads; ++h)
      helpers_.emplace_back([this] { help(); });
  }

  // Stops and joins the helpers, also when the search leaves by an exception.
  ~BlockPipeline()
  {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
      room_.notify_all();
    }
    for (std::thread& th : helpers_)
      th.join();
  }

  BlockPipeline(const BlockPipeline&)            = delete;
  BlockPipeline& operator=(const BlockPipeline&) = delete;

  // The result of task t (tasks are used in order); works out blocks on
  // this thread while it is not ready.
  const Slot& get(std::size_t t)
  {
    std::unique_lock<std::mutex> lock(m_);
    while (ready_[t % slots_.size()] != static_cast<long>(t)) {
      if (claimable())
        work(next_++, lock);
      else
        done_.wait(lock);
    }
    return slots_[t % slots_.size()];
  }

  // Task t is used up; its slot may take a later block.
  void release(std::size_t t)
  {
    std::lock_guard<std::mutex> lock(m_);
    consumed_ = t + 1;
    room_.notify_all();
  }
};

#endif
