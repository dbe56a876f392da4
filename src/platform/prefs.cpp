/*
 * Keeps preferences, a map from text keys to 32-bit integers or text, in memory and stores them as
 * one JSON object. Getters and setters work on the map in Prefs; a change marks it dirty,
 * FlushIfDue decides when a save is due, and Flush hands the whole map to a PrefsBackend. The file
 * backend writes a temporary file and renames it over the old one, and it sets aside or refuses to
 * overwrite a file it could not load. That refusal is decided in Load, so Load has to run before
 * the first Save; the constructor of Prefs sees to it. SpareKeys lends ready-made map nodes, so a
 * new key need not allocate during play.
 */
#include "platform/prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/file.h"
#include "platform/log.h"
#include "platform/utf8.h"

namespace mp {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Renders a key as a JSON string literal, so quotes and control characters in it cannot break up a
// message. The replace handler matters: by default the library throws on malformed UTF-8.
std::string Quoted(std::string_view key) {
  return json(std::string(key)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Builds the map straight from the parser's events: no exceptions, no document tree, and the
// first problem stops the parse with a message.
class PrefsSax {
 public:
  explicit PrefsSax(PrefMap& out) : out_(out) {}

  // Stays empty while no handler has objected; ParsePrefsJson treats any text here as a failed
  // parse.
  std::string problem;

  bool null() { return BadValue("null"); }
  bool boolean(bool v) { return BadValue(v ? "true" : "false"); }
  // The parser sends negative numbers here and the others to number_unsigned, so -2147483648 is
  // accepted here while 2147483648 is refused there.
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
  // Refuses every number written with a fraction or exponent, even 1.0. Integers too long for 64
  // bits also arrive here, which is why the message uses the number's original text.
  bool number_float(json::number_float_t, const std::string& text) { return BadValue(text); }
  bool string(std::string& v) {
    if (!AtValue()) return false;
    // Assigning through the key means that of two equal keys in the file the later value wins.
    out_[key_] = std::move(v);
    return true;
  }
  bool binary(json::binary_t&) { return BadValue("binary data"); }
  // depth_ is 0 before the top-level object, 1 inside it and 2 after it. A nested object is
  // refused, so depth_ never needs to count further.
  bool start_object(std::size_t) {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    return BadValue("an object");
  }
  bool key(std::string& k) {
    // The key arrives as an event of its own before its value, so it is held here for the value
    // handler that follows.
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
    // A problem already recorded is more specific than the parser's own message, so it is kept.
    if (problem.empty()) problem = std::string("not valid JSON (") + ex.what() + ")";
    return false;
  }

 private:
  // Guards the accepted kinds: a file holding just 5 reaches number_unsigned with depth_ still 0
  // and is refused before key_ is used.
  bool AtValue() {
    if (depth_ == 1) return true;
    problem = "the top level is not an object";
    return false;
  }
  // Always returns false, which tells the parser to stop, so handlers can return its result
  // directly.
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
  // One write may take only part of the data, so the loop moves on by what was accepted and
  // repeats a call that a signal interrupted.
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

// "1 MiB", "1.5 MiB" style sizes for messages.
std::string Mebibytes(uint64_t bytes) {
  char text[32];
  // %g drops trailing zeros: 1048576 bytes give "1 MiB" and 1572864 give "1.5 MiB".
  std::snprintf(text, sizeof text, "%g MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

// A value as the one line of a message: its kind and a short form of it.
std::string Shown(const PrefValue& v) {
  if (const int32_t* i = std::get_if<int32_t>(&v)) return "the number " + std::to_string(*i);
  std::string text = std::get<std::string>(v);
  // The cut counts bytes and can split a UTF-8 character; the replace handler below turns the
  // broken tail into a replacement character instead of throwing.
  if (text.size() > 40) text = text.substr(0, 40) + "...";
  return "text " + json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// A copy at `to`, which must not exist yet; its reason in `error` when it fails. Plain
// reads and writes (the library's file copy brings file streams into the browser build).
bool CopyFile(const std::string& from, const std::string& to, std::string& error) {
  std::string bytes;
  if (!ReadFile(from, bytes, error)) return false;
  // O_EXCL makes the open fail when the name is already taken, so an earlier copy is never
  // overwritten.
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Taken before close, which may change errno. The close stands first in the condition below so
  // that it runs even after a short write.
  const int failure = errno;
  if (::close(fd) != 0 || done < bytes.size()) {
    error = std::strerror(done < bytes.size() ? failure : errno);
    ::unlink(to.c_str());
    return false;
  }
  return true;
}

// An empty folder stands for a bare file name, whose folder is the current one. Failing to open
// the folder is ignored, since the new file is already in place by then.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: makes the rename itself durable
  ::close(fd);
}

}  // namespace

// Parses into a local map and moves it to `out` only on success, so `out` is unchanged after a
// failure. The final `true` is the parser's strict mode, which rejects text after the closing
// brace.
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

namespace {

// A JSON string as the JSON library writes it (UTF-8 kept as it is; quote, backslash and the
// control characters escaped, \u00XX in lower case for those without a short form).
void AppendJsonString(std::string_view text, std::string& out) {
  if (!IsValidUtf8(text)) {
    // Saved with replacement characters rather than failing; the library knows where they go.
    out += json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
    return;
  }
  out.push_back('"');
  for (const char ch : text) {
    switch (ch) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        if (static_cast<unsigned char>(ch) < 0x20) {
          static const char kHex[] = "0123456789abcdef";
          const auto c = static_cast<unsigned char>(ch);
          const char escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
          out.append(escape, sizeof escape);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

}  // namespace

// Appends without clearing `out`, so a caller reusing a buffer clears it first. The map's key
// order makes equal maps give equal text, such as {"a":1,"b":"x"}.
void AppendPrefsJson(const PrefMap& values, std::string& out) {
  out.push_back('{');
  bool first = true;
  for (const auto& [key, value] : values) {
    if (!first) out.push_back(',');
    first = false;
    AppendJsonString(key, out);
    out.push_back(':');
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
      // room. to_chars adds no terminator; the length comes from the end pointer.
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, *i).ptr;
      out.append(digits, static_cast<size_t>(end - digits));
    } else {
      AppendJsonString(std::get<std::string>(value), out);
    }
  }
  out.push_back('}');
}

std::string PrefsToJson(const PrefMap& values) {
  std::string text;
  AppendPrefsJson(values, text);
  return text;
}

// The default for stores without copies: it fails with a reason, which Prefs::WrongKind puts in
// its log line.
bool PrefsBackend::SetAside(std::string&, std::string& error) {
  error = "this store keeps no copies";
  return false;
}

void PrefsBackend::ReserveNewKeys(size_t, size_t, size_t) {}

// --- MemoryPrefsBackend ---

bool MemoryPrefsBackend::SetAside(std::string& where, std::string&) {
  asides_.push_back(stored_);
  where = "copy " + std::to_string(asides_.size());
  return true;
}

bool MemoryPrefsBackend::Load(PrefMap& out, std::string&) {
  out = stored_;
  return true;
}

// Needs spares of its own: a key new to Prefs is also new to stored_ at the next Save.
void MemoryPrefsBackend::ReserveNewKeys(size_t count, size_t keyRoom, size_t textRoom) {
  spare_.Reserve(count, keyRoom, textRoom);
}

bool MemoryPrefsBackend::Save(const PrefMap& values, std::string& error) {
  // A non-empty failWith_ makes each save fail with that text, leaving stored_ and saves_ as they
  // were.
  if (!failWith_.empty()) {
    error = failWith_;
    return false;
  }
  // Both maps are sorted: walk them together. A key in both keeps its node (and a text its
  // buffer, when large enough); only added and removed keys allocate or free.
  auto kept = stored_.begin();
  // With a and c stored and b and c to save: a is erased, b is inserted before c, and c gets its
  // new value in place.
  for (const auto& entry : values) {
    while (kept != stored_.end() && kept->first < entry.first) kept = stored_.erase(kept);
    if (kept != stored_.end() && kept->first == entry.first) {
      kept->second = entry.second;
      ++kept;
    } else {
      spare_.Add(stored_, kept, entry.first, entry.second);
    }
  }
  // Whatever is left sorts after the last key saved, so it was deleted; saving an empty map
  // removes everything.
  stored_.erase(kept, stored_.end());
  ++saves_;
  return true;
}

// --- FilePrefsBackend ---

FilePrefsBackend::FilePrefsBackend(std::string path) : path_(std::move(path)) {}

FilePrefsBackend::~FilePrefsBackend() {
  if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

// Follows links to the real file, because a rename onto a link would replace the link and leave
// its target stale. Reading one link at a time also works when the final file does not exist yet.
// A relative link counts from its own folder: a/p pointing to ../b/q gives a/../b/q.
std::string FilePrefsBackend::target() const {
  fs::path p(path_);
  std::error_code ec;
  for (int hops = 0; hops < 40; ++hops) {  // a loop of links ends here as the last name
    if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return p.string();
}

std::string FilePrefsBackend::FreeAsideName() const {
  const std::string file = target();
  std::error_code ec;
  std::string aside = file + ".damaged";
  // symlink_status does not follow links, so a link whose target is gone still counts as a taken
  // name. The names tried are .damaged, .damaged.1, .damaged.2 and so on.
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
    aside = file + ".damaged." + std::to_string(n);
  }
  return aside;
}

// The lock sits on a separate file because each Save puts a new file under the preferences' name,
// and a lock on the old one would not cover it. It is held until the destructor; calling again
// while it is held succeeds at once.
bool FilePrefsBackend::Lock(std::string& error) {
  if (lockFd_ >= 0) return true;
  const fs::path file(target());
  const std::string lockPath = file.string() + ".lock";
  std::error_code ec;
  if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
  // Opened without O_TRUNC, since another process may hold the lock and its number in the file is
  // read below.
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = path_ + ": cannot make the lock file " + lockPath + " (" + ErrnoText(errno) + ")";
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved before pread and close can change it. EWOULDBLOCK means that someone else holds the
    // lock; any other code is a failure of the locking itself.
    const int err = errno;
    char text[32] = {0};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    ::close(fd);
    if (err != EWOULDBLOCK) {
      error = path_ + ": cannot lock " + lockPath + " (" + ErrnoText(err) + ")";
      return false;
    }
    std::string holder(text, n > 0 ? static_cast<size_t>(n) : 0);
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    error = path_ + " is in use by another copy of the game" +
            (holder.empty() ? std::string() : " (process " + holder + ")");
    return false;
  }
  // The holder's process number, for the second copy's message.
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied first, or a shorter number would leave old digits behind: 99 written over 12345 would
  // leave a stray 45 line. A failure is ignored because the number only serves a message.
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  lockFd_ = fd;
  // No other writer runs now: temporary files in the folder are a killed writer's.
  const std::string prefix = file.filename().string() + ".tmp";
  for (const fs::directory_entry& e : fs::directory_iterator(
           file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && e.is_regular_file(ec)) fs::remove(e.path(), ec);
  }
  return true;
}

// A missing file is a success with an empty map. On false, `out` is empty and `error` says whether
// the file was set aside or left in place; in the latter case refuseSaves_ also blocks later
// saves.
bool FilePrefsBackend::Load(PrefMap& out, std::string& error) {
  out.clear();
  const std::string file = target();
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // Tested before ec, which can be set for a missing file too.
  if (status.type() == fs::file_type::not_found) return true;  // first run
  if (ec || status.type() != fs::file_type::regular) {
    refuseSaves_ = true;
    error = path_ + ": not a readable file" + (ec ? " (" + ec.message() + ")" : "") +
            "; left in place, preferences will not be saved over it";
    return false;
  }
  std::string problem;
  // The size is checked before reading, so an oversized file is never brought into memory. If the
  // size cannot be had, the read goes ahead and reports its own failure.
  const uintmax_t size = fs::file_size(file, ec);
  if (!ec && size > kMaxBytes) {
    problem = "larger than the " + Mebibytes(kMaxBytes) + " limit for preferences (" +
              std::to_string(size) + " bytes)";
  } else {
    std::string text, readError;
    if (!ReadFile(file, text, readError)) {
      refuseSaves_ = true;
      error = path_ + ": cannot read file; left in place, preferences will not be saved over it";
      return false;
    }
    if (ParsePrefsJson(text, out, problem)) return true;
    out.clear();
  }

  // Set the damaged file aside under the first free name.
  const std::string aside = FreeAsideName();
  // Once the file is moved away its name is free, so saves stay allowed and the next one starts a
  // new file. The result is still false, because nothing was loaded.
  if (std::rename(file.c_str(), aside.c_str()) == 0) {
    error = path_ + ": " + problem + "; set aside as " + aside;
  } else {
    refuseSaves_ = true;
    error = path_ + ": " + problem + "; could not be set aside as " + aside + " (" +
            ErrnoText(errno) + "), preferences will not be saved over it";
  }
  return false;
}

// Keeps file_ and folder_ from the last save while path_ is not a link, at the cost of one lstat.
// A link is followed again on each save, as it may point elsewhere by now.
void FilePrefsBackend::ResolveTarget() {
  struct stat link;
  const bool plain = ::lstat(path_.c_str(), &link) != 0 || !S_ISLNK(link.st_mode);
  if (plain && file_ == path_ && !file_.empty()) return;  // as at the last save
  const std::string file = plain ? path_ : target();
  if (file == file_ && !file_.empty()) return;
  file_ = file;
  folder_ = fs::path(file_).parent_path().string();
}

// Copies where Load renames: here the stored file parsed well and stays in use.
bool FilePrefsBackend::SetAside(std::string& where, std::string& error) {
  const std::string file = target();
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    error = path_ + ": nothing stored to keep";
    return false;
  }
  where = FreeAsideName();
  std::string problem;
  if (!CopyFile(file, where, problem)) {
    error = path_ + ": could not be copied to " + where + " (" + problem + ")";
    return false;
  }
  return true;
}

bool FilePrefsBackend::Save(const PrefMap& values, std::string& error) {
  // Reports success without writing, so Prefs clears its dirty mark and does not keep retrying.
  if (readOnly_) return true;
  if (refuseSaves_) {
    error = path_ + ": not saved, the damaged or unreadable file there is kept";
    return false;
  }
  // The engine saves while the game plays: every buffer here is a member kept between
  // saves, so a save allocates nothing once the buffers have held one.
  ResolveTarget();
  // A plain stat covers the usual case of an existing folder; create_directories runs only when it
  // is missing or is not a folder.
  struct stat folderStatus;
  if (!folder_.empty() &&
      (::stat(folder_.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode))) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
      error = path_ + ": cannot create folder " + folder_ + " (" + ec.message() + ")";
      return false;
    }
  }

  text_.clear();
  AppendPrefsJson(values, text_);
  text_.push_back('\n');
  // The same limit as in Load, which would otherwise set aside a file this very code had written.
  if (text_.size() > kMaxBytes) {
    error = path_ + ": not saved, the preferences (" + std::to_string(text_.size()) +
            " bytes) pass the " + Mebibytes(kMaxBytes) + " limit";
    std::string().swap(text_);  // a buffer this large is not kept
    return false;
  }
  // A name of this writer's own, so no other writer can rename a file this one is writing.
  tmp_.assign(file_).append(".tmp.XXXXXX");
  // Fills in the XXXXXX inside tmp_, so the same string names the file for the rename or unlink
  // below. Being beside the target keeps the rename within one folder, where it replaces the old
  // file in a single step.
  const int fd = ::mkostemp(tmp_.data(), O_CLOEXEC);
  if (fd < 0) {
    error = path_ + ": cannot write a temporary file beside it (" + ErrnoText(errno) + ")";
    return false;
  }
  ::fchmod(fd, 0644);  // mkostemp makes 0600; the file keeps the mode it always had
  // Names the first step that failed; later steps leave it alone, and the rename is skipped once
  // it is set. The order matters: the data is synced before the rename, so a crash should leave
  // either the old contents or the new, not a half-written file.
  const char* failedStep = nullptr;
  int err = 0;
  if (!WriteAll(fd, text_)) {
    failedStep = "write";
  } else if (::fsync(fd) != 0) {
    failedStep = "sync";
  }
  // Read before close, which may overwrite errno.
  if (failedStep) err = errno;
  if (::close(fd) != 0 && !failedStep) {
    failedStep = "close";
    err = errno;
  }
  if (!failedStep && std::rename(tmp_.c_str(), file_.c_str()) != 0) {
    failedStep = "rename";
    err = errno;
  }
  if (failedStep) {
    ::unlink(tmp_.c_str());
    error = path_ + ": cannot save preferences (" + failedStep + ": " + ErrnoText(err) + ")";
    return false;
  }
  SyncFolder(folder_);
  ++saves_;
  return true;
}

// --- Prefs ---

Prefs::Prefs(std::unique_ptr<PrefsBackend> backend, Log* log)
    : backend_(std::move(backend)), log_(log) {
  // The backend is used at once and must not be null; a null log is fine, as Report then prints to
  // stderr.
  Load();
}

// --- SpareKeys ---

void SpareKeys::Reserve(size_t count, size_t keyRoom, size_t textRoom) {
  // `count` is a total, not an addition: with 3 spares left and a count of 5, two are made. A map
  // node can only be obtained from a map, hence the scratch map it is extracted from.
  nodes_.reserve(count);
  while (nodes_.size() < count) {
    PrefMap scratch;
    scratch.emplace(std::string(), PrefValue(std::string()));
    nodes_.push_back(scratch.extract(scratch.begin()));
  }
  for (PrefMap::node_type& node : nodes_) {
    node.key().reserve(keyRoom);
    if (!std::holds_alternative<std::string>(node.mapped())) node.mapped() = std::string();
    std::get<std::string>(node.mapped()).reserve(textRoom);
  }
}

// Needs at least one spare, and the key must not be in the target map yet, or the insert would not
// place the node. A key within the reserved room is copied without allocating.
PrefMap::node_type SpareKeys::Take(std::string_view key) {
  PrefMap::node_type node = std::move(nodes_.back());
  nodes_.pop_back();
  node.key().assign(key);
  return node;
}

PrefMap::iterator SpareKeys::Add(PrefMap& map, PrefMap::const_iterator hint, std::string_view key,
                                 const PrefValue& value) {
  if (nodes_.empty()) return map.emplace_hint(hint, std::string(key), value);
  PrefMap::node_type node = Take(key);
  node.mapped() = value;  // a text into the spare's room
  return map.insert(hint, std::move(node));
}

PrefMap::iterator SpareKeys::Add(PrefMap& map, std::string_view key, int32_t value) {
  if (nodes_.empty()) return map.emplace(std::string(key), value).first;
  PrefMap::node_type node = Take(key);
  // The spare held an empty string; storing a number drops that string along with its reserved
  // room.
  node.mapped() = value;
  return map.insert(std::move(node)).position;
}

PrefMap::iterator SpareKeys::Add(PrefMap& map, std::string_view key, std::string_view text) {
  if (nodes_.empty()) return map.emplace(std::string(key), std::string(text)).first;
  PrefMap::node_type node = Take(key);
  if (std::string* room = std::get_if<std::string>(&node.mapped()))
    room->assign(text);
  else
    node.mapped() = std::string(text);
  return map.insert(std::move(node)).position;
}

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t Prefs::GetInt(std::string_view key, int32_t def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int32_t* v = std::get_if<int32_t>(&it->second);
  // A value of the other kind is reported and the default returned, but the stored value stays
  // until a setter replaces it.
  if (!v) WrongKind(key, it->second, "a whole number");
  return v ? *v : def;
}

void Prefs::SetInt(std::string_view key, int32_t value) {
  const auto it = values_.find(key);
  if (it == values_.end()) {
    spare_.Add(values_, key, value);
  } else if (int32_t* number = std::get_if<int32_t>(&it->second)) {
    // Setting the value already held is not a change and causes no save.
    if (*number == value) return;
    *number = value;
  } else {
    it->second = value;
  }
  Changed(key);
}

std::string Prefs::GetString(std::string_view key, std::string def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const std::string* v = std::get_if<std::string>(&it->second);
  if (!v) WrongKind(key, it->second, "text");
  return v ? *v : def;
}

// The view points into the stored string or is `def` itself, so it must not be used after the key
// is changed or deleted, or after `def`'s text is gone.
std::string_view Prefs::GetStringView(std::string_view key, std::string_view def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const std::string* v = std::get_if<std::string>(&it->second);
  if (!v) WrongKind(key, it->second, "text");
  return v ? std::string_view(*v) : def;
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  const auto it = values_.find(key);
  if (it == values_.end()) {
    spare_.Add(values_, key, value);
  } else if (std::string* text = std::get_if<std::string>(&it->second)) {
    if (*text == value) return;
    text->assign(value);
  } else {
    it->second = std::string(value);
  }
  Changed(key);
}

void Prefs::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  Changed(key);
}

void Prefs::ReserveNewKeys(size_t count, size_t keyRoom, size_t textRoom) {
  spare_.Reserve(count, keyRoom, textRoom);
  backend_->ReserveNewKeys(count, keyRoom, textRoom);
}

void Prefs::DeleteAll() {
  if (!values_.empty()) {
    // Skips Changed, since no single key's wait applies: a zero wait makes the next FlushIfDue
    // save. An empty map has nothing to save.
    dirty_ = true;
    changedInFrame_ = true;
    frameWait_ = 0.0;
  }
  values_.clear();
}

// Sets how long a change to this key may wait for a save; calling again replaces the time. Keys
// not named here wait 0 seconds.
void Prefs::Coalesce(std::string_view key, double seconds) {
  const auto it = coalesced_.find(key);
  if (it == coalesced_.end())
    coalesced_.emplace(std::string(key), seconds);
  else
    it->second = seconds;
}

void Prefs::Changed(std::string_view key) {
  const auto it = coalesced_.find(key);
  const double wait = it == coalesced_.end() ? 0.0 : it->second;
  // The shortest wait among a frame's changes wins: a key that may wait 5 seconds and one that may
  // not give 0. The first change of a frame ignores the value left from an earlier one.
  frameWait_ = changedInFrame_ ? std::min(frameWait_, wait) : wait;
  changedInFrame_ = true;
  dirty_ = true;
}

void Prefs::FlushIfDue(double now) {
  if (changedInFrame_) {
    // The deadline only moves earlier, so steady changes cannot put a save off forever. With a
    // wait of 5, a change at 10 sets 15, and another at 12 keeps min(15, 17) = 15.
    deadline_ = std::min(deadline_, now + frameWait_);
    changedInFrame_ = false;
  }
  if (!dirty_ || now < deadline_) return;
  Flush();
  if (dirty_) deadline_ = now + kCoalesceSeconds;  // failed: try again in a while
}

// Saves at once, whatever the deadline. After a failure dirty_ stays set, so a later call tries
// again.
void Prefs::Flush() {
  if (!dirty_) return;
  std::string error;
  if (backend_->Save(values_, error)) {
    dirty_ = false;
    // Cleared so that the next FlushIfDue does not set a deadline for changes already saved.
    changedInFrame_ = false;
    deadline_ = std::numeric_limits<double>::infinity();
    ++saves_;
    lastSaveError_.clear();
    return;
  }
  // The engine flushes every frame: say it once, not sixty times a second.
  if (error != lastSaveError_) {
    Report("Preferences not saved: " + error + "; values kept in memory");
    // A different error is reported anew, and so is the same one after a successful save has
    // cleared this.
    lastSaveError_ = error;
  }
}

// Drops unsaved changes in memory. After a failure the map is empty but not dirty, so the empty
// state is not saved by itself.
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

void Prefs::WrongKind(std::string_view key, const PrefValue& found, const char* wanted) const {
  // Getters may ask for the same key again and again, so each key is reported once.
  if (wrongKinds_.count(key) != 0) return;
  wrongKinds_.emplace(key);
  std::string kept;
  // One copy serves all keys, made because a later setter may replace the odd value. A failed copy
  // leaves setAside_ false, and the next such key tries again.
  if (!setAside_) {
    std::string where, error;
    if (backend_->SetAside(where, error)) {
      setAside_ = true;
      kept = "; the stored preferences were copied aside as " + where;
    } else {
      kept = "; no copy kept (" + error + ")";
    }
  } else {
    kept = "; the stored preferences were copied aside before";
  }
  Report("Preferences: " + Quoted(key) + " holds " + Shown(found) + ", not " + wanted +
         "; the game uses its default" + kept);
}

void Prefs::Report(const std::string& line) const {
  if (log_) {
    log_->Write(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

}  // namespace mp
