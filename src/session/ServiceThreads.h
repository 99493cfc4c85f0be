#pragma once
// The three service threads keep the block pipeline moving without the main
// thread: the reader fills empty workers with blocks, the starter pairs ready
// workers with idle computing threads, and the writer receives the computing
// threads' outcome messages and runs the ordered save. Each can be switched
// off; the supervisor then does its work in its own loop.
//
// They wait without sleeping: on their own event (reset while the pipeline
// is paused or a skip-block failure waits for the supervisor) and then on the
// pipeline's change signal, which is set whenever a worker becomes empty or
// ready or a computing thread becomes idle. The writer waits on its own
// message queue. Messages to the supervisor:
//
//   2101 / 3101   the reader / the starter began (no handler);
//   1901          the writer began: its queue exists, thread messages may go;
//   1803          a skip-block failure (the reader sends and waits; the
//                 writer passes on a computing thread's report as it came);
//   2104 / 1904 / 3104   the thread's own failure.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/Event.h"
#include "platform/MessageQueue.h"
#include "platform/Mutex.h"
#include "services/StatusedEvent.h"
#include "session/ComputeThreads.h"

namespace zavek {

class TOperThreadWorker;
class TThreadWorkerPool;

inline constexpr int kMsgWriterStarted = 1901;
inline constexpr int kMsgWriterFailed = 1904;
inline constexpr int kMsgProgress = 2001;
inline constexpr int kMsgWorkerFailed = 2002;
inline constexpr int kMsgReaderStarted = 2101;
inline constexpr int kMsgReaderFailed = 2104;
inline constexpr int kMsgStarterStarted = 3101;
inline constexpr int kMsgStarterFailed = 3104;
inline constexpr int kMsgFileStarted = 4102;
inline constexpr int kMsgFileFinished = 4103;

// What the service threads need of the pipeline.
class IPipelineCore {
 public:
  virtual ~IPipelineCore() = default;
  virtual TMessageQueue& Supervisor() = 0;
  virtual TThreadWorkerPool& WorkerPool() = 0;
  virtual TOperThreadPool& ThreadPool() = 0;
  virtual bool HasNextInfo() = 0;
  // Fills an empty worker with the next block; null when none was empty.
  virtual TOperThreadWorker* PrepareEmptyOTW(bool WithLock) = 0;
  // A worker or a computing thread changed hands: the waiting service
  // threads look again.
  virtual void SignalWork() = 0;
};

class TServiceThread {
 public:
  // Mask: the cores to bind to; 0 leaves the thread unbound. Name goes into
  // the binding failure's text.
  TServiceThread(IPipelineCore& Core, const char* Name, uint64_t Mask, int32_t Cores);
  virtual ~TServiceThread();
  TServiceThread(const TServiceThread&) = delete;
  TServiceThread& operator=(const TServiceThread&) = delete;

  // Starts a thread created suspended.
  void Start();
  bool Started() const { return FThread.joinable(); }
  // Ends the thread and waits for it, serving the supervisor's queue when
  // called on its thread, so that a thread sending to it is never left
  // hanging.
  void Stop();
  bool Terminated() const { return FTerminated.load(); }
  bool Finished() const { return FFinished.load(); }

  TStatusedEvent& Event() { return FEvent; }
  TThreadObjectState State() const { return FState.load(); }
  void SetState(TThreadObjectState Value) { FState.store(Value); }
  bool IsZavekException() const { return FIsZavekException; }
  // The thread failed in a step of the database (a block's load).
  bool IsDatabaseException() const { return FIsDatabaseException; }
  std::string ExceptionMessage() const;
  bool IsSkipBlockException() const { return FIsSkipBlockException.load(); }
  // Off also empties the message (and the reader forgets its worker).
  virtual void SetIsSkipBlockException(bool Value);
  // The pipeline changed: a waiting thread looks again.
  void Kick() { FKick.SetEvent(); }

 protected:
  virtual void Body() = 0;
  // The failure message kind of the thread.
  virtual int FailureKind() const = 0;
  void Terminate() { FTerminated.store(true); }
  void SetExceptionMessage(const std::string& Value);
  // Waits for a change of the pipeline (a kick), or until stopped; the
  // bound only guards against a lost kick.
  void WaitWork() { (void)FKick.WaitFor(TMessageQueue::WaitStep); }
  // Ends a wait of the thread on a queue of its own, so that a stop need not
  // sit out the wait's step.
  virtual void WakeOwnQueue() {}

  IPipelineCore& FCore;
  TStatusedEvent FEvent{true};
  TEvent FKick{TEvent::Auto};
  std::atomic<TThreadObjectState> FState{stSuspended};
  std::atomic<bool> FIsSkipBlockException{false};
  bool FIsZavekException = false;
  bool FIsDatabaseException = false;

 private:
  void Run();

  const char* FName;
  uint64_t FMask;
  mutable TMutex FMessageLock;
  std::string FExceptionMessage;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::thread FThread;
};

class TThreadWorkerReader final : public TServiceThread {
 public:
  TThreadWorkerReader(IPipelineCore& Core, uint64_t Mask, int32_t Cores)
      : TServiceThread(Core, "ThreadWorkerReader", Mask, Cores) {}
  ~TThreadWorkerReader() override { Stop(); }
  TOperThreadWorker* FailedOTW() const { return FFailedOTW.load(); }
  void SetIsSkipBlockException(bool Value) override;

 protected:
  void Body() override;
  int FailureKind() const override { return kMsgReaderFailed; }

 private:
  std::atomic<TOperThreadWorker*> FFailedOTW{nullptr};
};

class TThreadWorkerWriter final : public TServiceThread {
 public:
  TThreadWorkerWriter(IPipelineCore& Core, uint64_t Mask, int32_t Cores);
  ~TThreadWorkerWriter() override { Stop(); }
  // The queue the computing threads report to.
  TMessageQueue& Queue() { return FQueue; }

 protected:
  void Body() override;
  int FailureKind() const override { return kMsgWriterFailed; }
  void WakeOwnQueue() override { FQueue.Wake(); }

 private:
  void Handle(TMessage& Message);
  TMessageQueue FQueue;
};

class TThreadWorkerStarter final : public TServiceThread {
 public:
  TThreadWorkerStarter(IPipelineCore& Core, uint64_t Mask, int32_t Cores)
      : TServiceThread(Core, "ThreadWorkerStarter", Mask, Cores) {}
  ~TThreadWorkerStarter() override { Stop(); }

 protected:
  void Body() override;
  int FailureKind() const override { return kMsgStarterFailed; }
};

}  // namespace zavek
