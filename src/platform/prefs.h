// Preferences: a persisted key-value store of 32-bit integers and strings.
//
// Prefs keeps every value in memory; reads and writes are immediate there. Nothing goes to the
// backend until a flush. The engine calls FlushIfDue at the end of every frame: a change is
// saved at the end of its frame, except changes to keys marked Coalesce (the coin count,
// which moves with every coin), which wait up to kCoalesceSeconds and then go with the next
// save. So thousands of writes in one frame cost one save, a stream of coins costs at most
// one save a second, and a kill loses at most the last second's coalesced changes, never a
// finished level. Hosts call Flush when the game is hidden or closed; the engine at exit.
// A damaged store is reported once, set aside by the backend and replaced by an empty one; a
// failed save keeps the values in memory. A value of the wrong kind (text where a number is
// read) is reported once per key and the store is copied aside, so the original is kept.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace mp {

class Log;

using PrefValue = std::variant<int32_t, std::string>;
// Ordered by key; found by a string view too (std::less<>), so a lookup makes no string.
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// Map nodes made ahead for keys not stored yet: adding a key in one allocates nothing while
// the key and its text fit the room the node was made with.
class SpareKeys {
 public:
  // At least `count` spares, each with room for a key of `keyRoom` characters and a text of
  // `textRoom` (an existing spare's room grows to that).
  void Reserve(size_t count, size_t keyRoom, size_t textRoom);
  size_t size() const { return nodes_.size(); }
  // Adds `key` (not in `map`) with the value, in a spare node when there is one (else a new
  // node); `hint` as for std::map::emplace_hint.
  PrefMap::iterator Add(PrefMap& map, PrefMap::const_iterator hint, std::string_view key,
                        const PrefValue& value);
  PrefMap::iterator Add(PrefMap& map, std::string_view key, int32_t value);
  PrefMap::iterator Add(PrefMap& map, std::string_view key, std::string_view text);

 private:
  PrefMap::node_type Take(std::string_view key);
  std::vector<PrefMap::node_type> nodes_;
};

// Where the values live between runs.
class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;
  // Fills `out` (left empty when there is nothing stored yet). On damaged data returns false
  // with `error` naming the store, the problem and where the damaged data was set aside.
  virtual bool Load(PrefMap& out, std::string& error) = 0;
  // Replaces the stored values. On failure returns false with `error` naming the store.
  virtual bool Save(const PrefMap& values, std::string& error) = 0;
  // Keeps a copy of what is stored now where it is never overwritten; `where` names it. The
  // default: no copy can be made (false with `error`).
  virtual bool SetAside(std::string& where, std::string& error);
  // Room for keys a later save adds (Prefs::ReserveNewKeys); the default keeps none.
  virtual void ReserveNewKeys(size_t count, size_t keyRoom, size_t textRoom);
};

// In memory only; for tests and the default engine. Can be preloaded, made to fail, and read
// back. A save updates the stored values in place: a changed number allocates nothing.
class MemoryPrefsBackend : public PrefsBackend {
 public:
  MemoryPrefsBackend() = default;
  explicit MemoryPrefsBackend(PrefMap preloaded) : stored_(std::move(preloaded)) {}

  bool Load(PrefMap& out, std::string& error) override;
  bool Save(const PrefMap& values, std::string& error) override;
  bool SetAside(std::string& where, std::string& error) override;
  void ReserveNewKeys(size_t count, size_t keyRoom, size_t textRoom) override;

  const PrefMap& Stored() const { return stored_; }
  const std::vector<PrefMap>& SetAsideCopies() const { return asides_; }
  int SaveCount() const { return saves_; }
  // While set, Save fails with this message (empty: saves succeed).
  void FailSavesWith(std::string error) { failWith_ = std::move(error); }

 private:
  PrefMap stored_;
  SpareKeys spare_;  // nodes for keys a save adds
  int saves_ = 0;
  std::string failWith_;
  std::vector<PrefMap> asides_;
};

// A JSON object file: {"AiName": "Mia", "coinCount": 12}. Integers stay integers, strings stay
// strings. Save writes a temporary file of its own beside the file (`path.tmp.XXXXXX`, unique
// to the writer), flushes and syncs it, then renames it over the file, so the file on disk is
// always one writer's complete document; missing parent folders are created. When `path` is
// a symbolic link the file it points to is written (the link stays). A missing file loads as
// empty. A damaged file (not JSON, not an object, a value that is neither an integer in
// 32-bit range nor a string, larger than kMaxBytes) is renamed to `path.damaged`
// (`path.damaged.1`, `.2`, ... when taken) so it is never overwritten. If it cannot be set
// aside, saves are refused (with an error) rather than overwrite it.
//
// One writer per file: Lock takes `path.lock` (beside the file the link points to) for as
// long as this backend lives; a second copy of the game is refused. The lock dies with the
// process, so a killed game never leaves the file locked.
class FilePrefsBackend : public PrefsBackend {
 public:
  static constexpr uint64_t kMaxBytes = 1024 * 1024;  // a larger file is set aside as damaged

  explicit FilePrefsBackend(std::string path);
  ~FilePrefsBackend() override;
  FilePrefsBackend(const FilePrefsBackend&) = delete;
  FilePrefsBackend& operator=(const FilePrefsBackend&) = delete;

  // Takes the file's lock. False with `error` ("... is in use by another copy of the game
  // (process N)") when another process holds it, or naming why the lock file cannot be made.
  // Temporary files that a killed writer left behind are removed once the lock is held.
  bool Lock(std::string& error);
  bool locked() const { return lockFd_ >= 0; }
  // From now on Save writes nothing (and succeeds): a copy that runs without saving.
  void SetReadOnly() { readOnly_ = true; }

  bool Load(PrefMap& out, std::string& error) override;
  bool Save(const PrefMap& values, std::string& error) override;
  // Copies the file as it is now to the first free `path.damaged...` name.
  bool SetAside(std::string& where, std::string& error) override;

  const std::string& path() const { return path_; }
  // The file really written: `path`, or what its symbolic links lead to.
  std::string target() const;
  // Successful saves so far.
  int saves() const { return saves_; }

 private:
  std::string FreeAsideName() const;
  // Sets file_ (target()) and folder_ (its folder); with no link on the way, after the first
  // save this allocates nothing.
  void ResolveTarget();

  std::string path_;
  // Kept between saves, so a save allocates nothing once they have held one.
  std::string file_, folder_, tmp_, text_;
  bool refuseSaves_ = false;  // a damaged file could not be set aside
  bool readOnly_ = false;
  int lockFd_ = -1;
  int saves_ = 0;
};

// The JSON text format shared by the file store and the browser store.
// Parse returns false with a short `problem` ("not valid JSON", "value of \"x\" is ...").
bool ParsePrefsJson(std::string_view text, PrefMap& out, std::string& problem);
// One line, keys sorted, no trailing newline.
std::string PrefsToJson(const PrefMap& values);
// Appends the same text to `out`. A kept buffer that has held a save before takes the next
// one without allocating (text that is not valid UTF-8, written with replacement
// characters, is the exception).
void AppendPrefsJson(const PrefMap& values, std::string& out);

class Prefs {
 public:
  // Loads at once. Problems are written to `log` (stderr when null); the log must outlive this.
  explicit Prefs(std::unique_ptr<PrefsBackend> backend, Log* log = nullptr);

  static constexpr double kCoalesceSeconds = 1.0;  // the longest a coalesced change waits

  // Keys are read as views: reading or changing a key that exists allocates nothing.
  bool HasKey(std::string_view key) const;
  // An absent key reads `def`; so does a string value, which is reported (once per key) and
  // makes the backend keep a copy of the store (see the top).
  int32_t GetInt(std::string_view key, int32_t def = 0) const;
  // Setting a key to the value it holds changes nothing (and saves nothing).
  void SetInt(std::string_view key, int32_t value);
  // An absent key reads `def`; so does an integer value, reported as in GetInt.
  std::string GetString(std::string_view key, std::string def = "") const;
  // The same as a view into the store: valid until the next change of the preferences.
  std::string_view GetStringView(std::string_view key, std::string_view def = {}) const;
  // A text as long as the stored one or shorter is copied into the stored text's room.
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Room for `count` keys not stored yet, each of up to `keyRoom` characters with a text of
  // up to `textRoom`, here and in the backend's copy: setting them (and saving them) then
  // allocates nothing. A level's end asks for the records it is about to store.
  void ReserveNewKeys(size_t count, size_t keyRoom, size_t textRoom);

  // Changes to `key` may wait up to `seconds` before they are saved (infinity: until the
  // next save of anything, or Flush).
  void Coalesce(std::string_view key, double seconds = kCoalesceSeconds);

  // True when memory holds changes the backend has not saved yet.
  bool Dirty() const { return dirty_; }
  // Saves through the backend when dirty. On failure logs one line naming the store (once per
  // run of failures with the same message) and stays dirty, keeping every value.
  void Flush();
  // The engine's end of frame, `now` in game seconds: a change made since the last call is
  // due `now` plus its key's wait (0 unless marked Coalesce); flushes once the earliest
  // waiting change is due. After a failed save the next try waits kCoalesceSeconds.
  void FlushIfDue(double now);
  // Successful saves so far (for tests and figures).
  int saves() const { return saves_; }
  // Replaces memory with the stored values (called by the constructor). A damaged store logs
  // exactly one line and leaves memory empty.
  void Load();

  const PrefMap& All() const { return values_; }
  // Every preference as one JSON line (for the driver's "prefs" command).
  std::string ToJson() const { return PrefsToJson(values_); }

 private:
  void Report(const std::string& line) const;
  void Changed(std::string_view key);
  // A value of the wrong kind was read: one line per key; the store is copied aside once.
  void WrongKind(std::string_view key, const PrefValue& found, const char* wanted) const;

  std::unique_ptr<PrefsBackend> backend_;
  Log* log_;
  PrefMap values_;
  SpareKeys spare_;                                       // nodes for keys set from now on
  std::map<std::string, double, std::less<>> coalesced_;  // key -> the longest it may wait
  bool dirty_ = false;
  bool changedInFrame_ = false;                                // since the last FlushIfDue
  double frameWait_ = 0.0;                                     // the shortest wait of those changes
  double deadline_ = std::numeric_limits<double>::infinity();  // game time a save is due
  int saves_ = 0;
  std::string lastSaveError_;
  mutable std::set<std::string, std::less<>> wrongKinds_;  // keys already reported
  mutable bool setAside_ = false;                          // the store was copied aside this run
};

}  // namespace mp
