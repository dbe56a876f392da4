// Stand-in for the publisher's SDK: initialisation, a ready signal and the two level reports.
// Reports go to the log as plain lines ("SDK level started 3", "SDK level completed 3 extra")
// and are kept in a list for tests. One instance belongs to the engine; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mp {

class Log;

class PublisherSdk {
 public:
  // When the SDK becomes ready after Initialize():
  //   Immediate - during Initialize() itself;
  //   Delayed   - on the first Tick at or after (game time of Initialize) + delay;
  //   Never     - never (the loader then stays on screen).
  enum class ReadyMode { Immediate, Delayed, Never };

  struct Report {
    enum Kind { Started, Completed } kind;
    int64_t level;
    std::optional<std::string> extra;
  };

  // The log must outlive the SDK.
  explicit PublisherSdk(Log& log);

  // Test and host configuration; set before Initialize(). Default: Immediate.
  void Configure(ReadyMode mode, double delaySeconds = 0);

  // The listener is called exactly once, at the moment the SDK becomes ready (inside
  // Initialize() for Immediate, inside Tick() for Delayed). A listener registered after that
  // moment is not called; ask IsReady() instead.
  void SetReadyListener(std::function<void()> listener);
  // Starts the SDK. A second call does nothing.
  void Initialize();
  bool IsReady() const { return ready_; }

  // Called by the engine once a frame with the current game time in seconds.
  void Tick(double gameTime);

  void ReportLevelStarted(int64_t levelNumber, std::optional<std::string> extra = std::nullopt);
  void ReportLevelCompleted(int64_t levelNumber, std::optional<std::string> extra = std::nullopt);
  const std::vector<Report>& Reports() const { return reports_; }

 private:
  void BecomeReady();
  void AddReport(Report::Kind kind, int64_t level, std::optional<std::string> extra);

  Log& log_;
  ReadyMode mode_ = ReadyMode::Immediate;
  double delay_ = 0;
  double now_ = 0;  // game time of the latest Tick
  double readyAt_ = 0;
  bool initialized_ = false;
  bool ready_ = false;
  std::function<void()> listener_;
  static constexpr size_t kReportRoom = 512;
  std::vector<Report> reports_;
  std::string line_;  // the log line of the last report
};

}  // namespace mp
