/*
 * Reads whole files into strings and writes them back, over C stdio and POSIX calls. Both readers
 * clear their two outputs on entry and leave the bytes empty on failure, so a caller does not see
 * half a file; the writer reports through errno instead. The guarded reader tests type and size by
 * path, repeats both tests on the open descriptor, then counts bytes as they arrive. The
 * unnamed-namespace helpers word its refusals, so each stage gives the same text.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mp {

namespace {

// What a non-regular file is, for the refusal.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

std::string NotRegular(const std::string& path, mode_t mode) {
  return path + ": " + KindOf(mode) + ", not a regular file";
}

// A negative size means the total is unknown because reading stopped early: with a limit of 100,
// size 250 gives "250 bytes, over the limit of 100 bytes" and -1 gives "more than 100 bytes, over
// the limit of 100 bytes".
std::string OverLimit(const std::string& path, int64_t size, int64_t maxBytes) {
  return path + ": " + (size < 0 ? "more than " + std::to_string(maxBytes) : std::to_string(size)) +
         " bytes, over the limit of " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

bool ReadFile(const std::string& path, std::string& out, std::string& error) {
  out.clear();
  error.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": cannot open file (" + std::strerror(errno) + ")";
    return false;
  }
  char buffer[1 << 16];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  // fread returns 0 both at the end and on an error; only the stream's flag tells them apart, and
  // it must be read before fclose.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    error = path + ": read error";
    out.clear();
    return false;
  }
  return true;
}

bool WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
  // fclose runs even after a failed write, to release the stream, and may overwrite errno.
  const int failure = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written) errno = failure;  // the first failure tells why
  return written && closed;
}

bool ReadRegularFile(const std::string& path, int64_t maxBytes, std::string& out,
                     std::string& error) {
  out.clear();
  error.clear();
  if (path.empty()) {
    error = "an empty file name";
    return false;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    error = path + ": cannot open file (" + std::strerror(errno) + ")";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = NotRegular(path, st.st_mode);
    return false;
  }
  // The limit is inclusive: with maxBytes 100, a file of 100 bytes passes and one of 101 is
  // refused.
  if (st.st_size > maxBytes) {
    error = OverLimit(path, st.st_size, maxBytes);
    return false;
  }
  // The path may have been swapped since the check: open without blocking (a FIFO would
  // otherwise wait for a writer) and check what was opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": cannot open file (" + std::strerror(errno) + ")";
    return false;
  }
  // This refills st from the open file, so the checks and the reserve below use its size. From
  // here failures set ok instead of returning, so the descriptor is still closed.
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    error = path + ": cannot read file (" + std::strerror(errno) + ")";
  } else if (!S_ISREG(st.st_mode)) {
    error = NotRegular(path, st.st_mode);
    ok = false;
  } else if (st.st_size > maxBytes) {
    error = OverLimit(path, st.st_size, maxBytes);
    ok = false;
  }
  if (ok) {
    // Read at most one byte past the limit, so a file that grows while it is read is caught.
    out.reserve(static_cast<size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      // A signal interrupted the call before any data came, so nothing is lost by retrying.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = path + ": cannot read file (" + std::strerror(errno) + ")";
        ok = false;
        break;
      }
      // Only 0 marks the end; a read shorter than the buffer just goes round again.
      if (n == 0) break;
      out.append(buffer, static_cast<size_t>(n));
      if (static_cast<int64_t>(out.size()) > maxBytes) {
        error = OverLimit(path, -1, maxBytes);
        ok = false;
        break;
      }
    }
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

bool PathExists(const std::string& path) {
  // stat follows symbolic links, so a link whose target is gone counts as absent.
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  // Testing for an empty dir first also keeps back() below from being called on an empty string.
  if (dir.empty() || (!name.empty() && name[0] == '/')) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace mp
