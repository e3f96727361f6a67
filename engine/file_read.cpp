#include "engine/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kavra::engine {

namespace {

FileRead refused(FileRefusal refusal, std::string why) {
  FileRead r;
  r.refusal = refusal;
  r.why = std::move(why);
  return r;
}

std::string too_big_text(std::uintmax_t max_bytes) {
  return "файл больше " + std::to_string(max_bytes) + " байт";
}

// Opens what read_bounded_file would read: a regular file of at most max_bytes, opened
// without waiting. Its descriptor and size, or the refusal.
struct OpenedFile {
  int fd = -1;
  std::uintmax_t size = 0;
  FileRead refusal;
};

OpenedFile open_bounded(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  OpenedFile f;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    f.refusal = errno == ENOENT ? refused(FileRefusal::absent, "нет файла")
                                : refused(FileRefusal::unreadable, std::strerror(errno));
    return f;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    f.refusal = refused(FileRefusal::not_regular, "не обычный файл");
    return f;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
    ::close(fd);
    f.refusal = refused(FileRefusal::too_big, too_big_text(max_bytes));
    return f;
  }
  f.fd = fd;
  f.size = static_cast<std::uintmax_t>(st.st_size);
  return f;
}

// Reads into bytes from the start until it is full or the file ends; false on an error.
bool read_into(int fd, std::string& bytes, std::size_t& got) {
  while (got < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

FileRead read_bounded_file(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  OpenedFile f = open_bounded(path, max_bytes);
  if (f.fd < 0) return f.refusal;
  // The size is only what fstat saw: a file that grows meanwhile is read up to one byte
  // past the bound, which tells it is too big.
  std::string bytes(static_cast<std::size_t>(f.size) + 1, '\0');
  std::size_t got = 0;
  bool failed = false;
  while (!failed) {
    failed = !read_into(f.fd, bytes, got);
    if (got < bytes.size() || got > max_bytes) break;
    bytes.resize(std::min<std::uintmax_t>(max_bytes + 1, bytes.size() * 2));
  }
  ::close(f.fd);
  if (failed) return refused(FileRefusal::unreadable, "ошибка чтения");
  if (got > max_bytes) return refused(FileRefusal::too_big, too_big_text(max_bytes));
  bytes.resize(got);
  FileRead r;
  r.bytes = std::move(bytes);
  return r;
}

FileHead read_bounded_head(const std::filesystem::path& path, std::uintmax_t max_bytes,
                           std::size_t head_bytes) {
  FileHead h;
  OpenedFile f = open_bounded(path, max_bytes);
  if (f.fd < 0) {
    h.read = std::move(f.refusal);
    return h;
  }
  std::string bytes(static_cast<std::size_t>(std::min<std::uintmax_t>(f.size, head_bytes)), '\0');
  std::size_t got = 0;
  bool failed = !read_into(f.fd, bytes, got);
  ::close(f.fd);
  if (failed) {
    h.read = refused(FileRefusal::unreadable, "ошибка чтения");
    return h;
  }
  bytes.resize(got);
  h.whole = got == f.size;
  h.read.bytes = std::move(bytes);
  return h;
}

}  // namespace kavra::engine
