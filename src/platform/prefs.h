// Preferences: a persisted key-value store of 32-bit integers and strings.
//
// Prefs keeps every value in memory; reads and writes are immediate there. Nothing goes to the
// backend until Flush(), which the engine calls once at the end of every frame and at exit,
// so thousands of writes in one frame cost one save. A damaged store is reported once, set
// aside by the backend and replaced by an empty one; a failed save keeps the values in memory.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace mp {

class Log;

using PrefValue = std::variant<int32_t, std::string>;
using PrefMap = std::map<std::string, PrefValue>;

// Where the values live between runs.
class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;
  // Fills `out` (left empty when there is nothing stored yet). On damaged data returns false
  // with `error` naming the store, the problem and where the damaged data was set aside.
  virtual bool Load(PrefMap& out, std::string& error) = 0;
  // Replaces the stored values. On failure returns false with `error` naming the store.
  virtual bool Save(const PrefMap& values, std::string& error) = 0;
};

// In memory only; for tests. Can be preloaded, made to fail, and read back.
class MemoryPrefsBackend : public PrefsBackend {
 public:
  MemoryPrefsBackend() = default;
  explicit MemoryPrefsBackend(PrefMap preloaded) : stored_(std::move(preloaded)) {}

  bool Load(PrefMap& out, std::string& error) override;
  bool Save(const PrefMap& values, std::string& error) override;

  const PrefMap& Stored() const { return stored_; }
  int SaveCount() const { return saves_; }
  // While set, Save fails with this message (empty: saves succeed).
  void FailSavesWith(std::string error) { failWith_ = std::move(error); }

 private:
  PrefMap stored_;
  int saves_ = 0;
  std::string failWith_;
};

// A JSON object file: {"AiName": "Mia", "coinCount": 12}. Integers stay integers, strings stay
// strings. Save writes `path.tmp` beside the file, flushes and syncs it, then renames it over
// the file, so the file on disk is always a complete document; missing parent folders are
// created. A missing file loads as empty. A damaged file (not JSON, not an object, a value
// that is neither an integer in 32-bit range nor a string) is renamed to `path.damaged`
// (`path.damaged.1`, `.2`, ... when taken) so it is never overwritten. If it cannot be set
// aside, saves are refused (with an error) rather than overwrite it.
class FilePrefsBackend : public PrefsBackend {
 public:
  explicit FilePrefsBackend(std::string path);

  bool Load(PrefMap& out, std::string& error) override;
  bool Save(const PrefMap& values, std::string& error) override;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool refuseSaves_ = false;  // a damaged file could not be set aside
};

// The JSON text format shared by the file store and the browser store.
// Parse returns false with a short `problem` ("not valid JSON", "value of \"x\" is ...").
bool ParsePrefsJson(std::string_view text, PrefMap& out, std::string& problem);
// One line, keys sorted, no trailing newline.
std::string PrefsToJson(const PrefMap& values);

class Prefs {
 public:
  // Loads at once. Problems are written to `log` (stderr when null); the log must outlive this.
  explicit Prefs(std::unique_ptr<PrefsBackend> backend, Log* log = nullptr);

  bool HasKey(const std::string& key) const;
  // A string value or an absent key reads `def`.
  int32_t GetInt(const std::string& key, int32_t def = 0) const;
  void SetInt(const std::string& key, int32_t value);
  // An integer value or an absent key reads `def`.
  std::string GetString(const std::string& key, std::string def = "") const;
  void SetString(const std::string& key, std::string value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // True when memory holds changes the backend has not saved yet.
  bool Dirty() const { return dirty_; }
  // Saves through the backend when dirty. On failure logs one line naming the store (once per
  // run of failures with the same message) and stays dirty, keeping every value.
  void Flush();
  // Replaces memory with the stored values (called by the constructor). A damaged store logs
  // exactly one line and leaves memory empty.
  void Load();

  const PrefMap& All() const { return values_; }
  // Every preference as one JSON line (for the driver's "prefs" command).
  std::string ToJson() const { return PrefsToJson(values_); }

 private:
  void Report(const std::string& line);

  std::unique_ptr<PrefsBackend> backend_;
  Log* log_;
  PrefMap values_;
  bool dirty_ = false;
  std::string lastSaveError_;
};

}  // namespace mp
