#pragma once
// Whether a run reaches its database: the state of its database connection,
// not a parameter of the run. A connection test that succeeds sets it; a
// test or a block writer that fails to connect clears it, and so does a
// column check that the user answers by going on without the upload. The
// windows show it and the session, the block loads and the dropping of empty
// tables follow it.
//
// Each run context holds its own (session/RunContext.h) and hands it by
// reference to whatever tests or uses the connection of that run, so that a
// connection lost in one run is never taken for another's. Block writers of
// several computing threads write it while the main thread reads it.
//
//   TDbConnectionState& db = Run.DBConnection();
//   if (db.Connected()) ...          // the upload goes on
//   db.SetConnected(false);          // the connection is lost
#include <atomic>

namespace zavek {

class TDbConnectionState {
 public:
  TDbConnectionState() = default;
  TDbConnectionState(const TDbConnectionState&) = delete;
  TDbConnectionState& operator=(const TDbConnectionState&) = delete;

  bool Connected() const { return FConnected.load(std::memory_order_relaxed); }
  void SetConnected(bool Value) { FConnected.store(Value, std::memory_order_relaxed); }

 private:
  std::atomic<bool> FConnected{false};
};

}  // namespace zavek
