#include "platform/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/log.h"

namespace mp {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string Quoted(const std::string& key) {
  return json(key).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Builds the map straight from the parser's events: no exceptions, no document tree, and the
// first problem stops the parse with a message.
class PrefsSax {
 public:
  explicit PrefsSax(PrefMap& out) : out_(out) {}

  std::string problem;

  bool null() { return BadValue("null"); }
  bool boolean(bool v) { return BadValue(v ? "true" : "false"); }
  bool number_integer(json::number_integer_t v) {
    if (!AtValue()) return false;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
      return BadValue(std::to_string(v));
    }
    out_[key_] = static_cast<int32_t>(v);
    return true;
  }
  bool number_unsigned(json::number_unsigned_t v) {
    if (!AtValue()) return false;
    if (v > static_cast<json::number_unsigned_t>(std::numeric_limits<int32_t>::max())) {
      return BadValue(std::to_string(v));
    }
    out_[key_] = static_cast<int32_t>(v);
    return true;
  }
  bool number_float(json::number_float_t, const std::string& text) { return BadValue(text); }
  bool string(std::string& v) {
    if (!AtValue()) return false;
    out_[key_] = std::move(v);
    return true;
  }
  bool binary(json::binary_t&) { return BadValue("binary data"); }
  bool start_object(std::size_t) {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    return BadValue("an object");
  }
  bool key(std::string& k) {
    key_ = std::move(k);
    return true;
  }
  bool end_object() {
    depth_ = 2;  // the top-level object is complete; nothing may follow
    return true;
  }
  bool start_array(std::size_t) { return BadValue("an array"); }
  bool end_array() { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    if (problem.empty()) problem = std::string("not valid JSON (") + ex.what() + ")";
    return false;
  }

 private:
  bool AtValue() {
    if (depth_ == 1) return true;
    problem = "the top level is not an object";
    return false;
  }
  bool BadValue(const std::string& what) {
    if (depth_ != 1) {
      problem = "the top level is not an object (found " + what + ")";
      return false;
    }
    std::string shown = what.size() > 40 ? what.substr(0, 40) + "..." : what;
    problem = "value of " + Quoted(key_) + " is not a 32-bit integer or a string (" + shown + ")";
    return false;
  }

  PrefMap& out_;
  std::string key_;
  int depth_ = 0;
};

std::string ErrnoText(int err) { return std::strerror(err); }

// Writes all bytes to fd; false (errno kept) on failure.
bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: makes the rename itself durable
  ::close(fd);
}

}  // namespace

bool ParsePrefsJson(std::string_view text, PrefMap& out, std::string& problem) {
  PrefMap parsed;
  PrefsSax sax(parsed);
  const bool ok = json::sax_parse(text.begin(), text.end(), &sax, json::input_format_t::json, true);
  if (!ok || !sax.problem.empty()) {
    problem = sax.problem.empty() ? "not valid JSON" : sax.problem;
    return false;
  }
  out = std::move(parsed);
  return true;
}

std::string PrefsToJson(const PrefMap& values) {
  json doc = json::object();
  for (const auto& [key, value] : values) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      doc[key] = *i;
    } else {
      doc[key] = std::get<std::string>(value);
    }
  }
  // Text that is not valid UTF-8 is saved with replacement characters rather than failing.
  return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

// --- MemoryPrefsBackend ---

bool MemoryPrefsBackend::Load(PrefMap& out, std::string&) {
  out = stored_;
  return true;
}

bool MemoryPrefsBackend::Save(const PrefMap& values, std::string& error) {
  if (!failWith_.empty()) {
    error = failWith_;
    return false;
  }
  stored_ = values;
  ++saves_;
  return true;
}

// --- FilePrefsBackend ---

FilePrefsBackend::FilePrefsBackend(std::string path) : path_(std::move(path)) {}

bool FilePrefsBackend::Load(PrefMap& out, std::string& error) {
  out.clear();
  std::error_code ec;
  const fs::file_status status = fs::status(path_, ec);
  if (status.type() == fs::file_type::not_found) return true;  // first run
  if (ec || status.type() != fs::file_type::regular) {
    refuseSaves_ = true;
    error = path_ + ": not a readable file" + (ec ? " (" + ec.message() + ")" : "") +
            "; left in place, preferences will not be saved over it";
    return false;
  }
  std::ifstream in(path_, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    refuseSaves_ = true;
    error = path_ + ": cannot read file; left in place, preferences will not be saved over it";
    return false;
  }
  in.close();

  std::string problem;
  if (ParsePrefsJson(text, out, problem)) return true;
  out.clear();

  // Set the damaged file aside under the first free name.
  std::string aside = path_ + ".damaged";
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
    aside = path_ + ".damaged." + std::to_string(n);
  }
  if (std::rename(path_.c_str(), aside.c_str()) == 0) {
    error = path_ + ": " + problem + "; set aside as " + aside;
  } else {
    refuseSaves_ = true;
    error = path_ + ": " + problem + "; could not be set aside as " + aside + " (" +
            ErrnoText(errno) + "), preferences will not be saved over it";
  }
  return false;
}

bool FilePrefsBackend::Save(const PrefMap& values, std::string& error) {
  if (refuseSaves_) {
    error = path_ + ": not saved, the damaged or unreadable file there is kept";
    return false;
  }
  const fs::path target(path_);
  const fs::path folder = target.parent_path();
  std::error_code ec;
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) {
      error = path_ + ": cannot create folder " + folder.string() + " (" + ec.message() + ")";
      return false;
    }
  }

  const std::string tmp = path_ + ".tmp";
  const std::string text = PrefsToJson(values) + "\n";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = path_ + ": cannot write " + tmp + " (" + ErrnoText(errno) + ")";
    return false;
  }
  const char* failedStep = nullptr;
  int err = 0;
  if (!WriteAll(fd, text)) {
    failedStep = "write";
  } else if (::fsync(fd) != 0) {
    failedStep = "sync";
  }
  if (failedStep) err = errno;
  if (::close(fd) != 0 && !failedStep) {
    failedStep = "close";
    err = errno;
  }
  if (!failedStep && std::rename(tmp.c_str(), path_.c_str()) != 0) {
    failedStep = "rename";
    err = errno;
  }
  if (failedStep) {
    ::unlink(tmp.c_str());
    error = path_ + ": cannot save preferences (" + failedStep + ": " + ErrnoText(err) + ")";
    return false;
  }
  SyncFolder(folder);
  return true;
}

// --- Prefs ---

Prefs::Prefs(std::unique_ptr<PrefsBackend> backend, Log* log)
    : backend_(std::move(backend)), log_(log) {
  Load();
}

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) != 0; }

int32_t Prefs::GetInt(const std::string& key, int32_t def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int32_t* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

void Prefs::SetInt(const std::string& key, int32_t value) {
  values_[key] = value;
  dirty_ = true;
}

std::string Prefs::GetString(const std::string& key, std::string def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

void Prefs::SetString(const std::string& key, std::string value) {
  values_[key] = std::move(value);
  dirty_ = true;
}

void Prefs::DeleteKey(const std::string& key) {
  if (values_.erase(key) != 0) dirty_ = true;
}

void Prefs::DeleteAll() {
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

void Prefs::Flush() {
  if (!dirty_) return;
  std::string error;
  if (backend_->Save(values_, error)) {
    dirty_ = false;
    lastSaveError_.clear();
    return;
  }
  // The engine flushes every frame: say it once, not sixty times a second.
  if (error != lastSaveError_) {
    Report("Preferences not saved: " + error + "; values kept in memory");
    lastSaveError_ = error;
  }
}

void Prefs::Load() {
  values_.clear();
  dirty_ = false;
  PrefMap loaded;
  std::string error;
  if (!backend_->Load(loaded, error)) {
    Report("Preferences not loaded: " + error + "; starting with empty preferences");
    return;
  }
  values_ = std::move(loaded);
}

void Prefs::Report(const std::string& line) {
  if (log_) {
    log_->Write(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

}  // namespace mp
