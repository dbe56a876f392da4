#include "platform/sdk.h"

#include <string>
#include <utility>

#include "platform/log.h"

namespace mp {

PublisherSdk::PublisherSdk(Log& log) : log_(log) {
  // A report is written into a kept line and a list with room for many levels, so a level's
  // start or end reports without allocating (a longer play grows the list now and then).
  line_.reserve(64);
  reports_.reserve(kReportRoom);
}

void PublisherSdk::Configure(ReadyMode mode, double delaySeconds) {
  mode_ = mode;
  delay_ = delaySeconds < 0 ? 0 : delaySeconds;
}

void PublisherSdk::SetReadyListener(std::function<void()> listener) {
  listener_ = std::move(listener);
}

void PublisherSdk::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  readyAt_ = now_ + delay_;
  if (mode_ == ReadyMode::Immediate) BecomeReady();
}

void PublisherSdk::Tick(double gameTime) {
  now_ = gameTime;
  if (initialized_ && !ready_ && mode_ == ReadyMode::Delayed && now_ >= readyAt_) BecomeReady();
}

void PublisherSdk::BecomeReady() {
  ready_ = true;
  log_.Write("SDK ready");
  // Move the listener out first: it may load a scene that registers a new one.
  auto listener = std::move(listener_);
  listener_ = nullptr;
  if (listener) listener();
}

void PublisherSdk::ReportLevelStarted(int64_t levelNumber, std::optional<std::string> extra) {
  AddReport(Report::Started, levelNumber, std::move(extra));
}

void PublisherSdk::ReportLevelCompleted(int64_t levelNumber, std::optional<std::string> extra) {
  AddReport(Report::Completed, levelNumber, std::move(extra));
}

void PublisherSdk::AddReport(Report::Kind kind, int64_t level, std::optional<std::string> extra) {
  line_.assign(kind == Report::Started ? "SDK level started " : "SDK level completed ");
  line_.append(std::to_string(level));
  if (extra) line_.append(" ").append(*extra);
  log_.Write(line_);
  reports_.push_back(Report{kind, level, std::move(extra)});
}

}  // namespace mp
