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

}  // namespace

FileRead read_bounded_file(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return refused(FileRefusal::absent, "нет файла");
    return refused(FileRefusal::unreadable, std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refused(FileRefusal::not_regular, "не обычный файл");
  }
  std::string too_big = "файл больше " + std::to_string(max_bytes) + " байт";
  if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
    ::close(fd);
    return refused(FileRefusal::too_big, too_big);
  }
  // The size is only what fstat saw: a file that grows meanwhile is read up to one byte
  // past the bound, which tells it is too big.
  std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
  std::size_t got = 0;
  bool failed = false;
  while (got < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
    if (got == bytes.size() && got <= max_bytes)
      bytes.resize(std::min<std::uintmax_t>(max_bytes + 1, bytes.size() * 2));
  }
  ::close(fd);
  if (failed) return refused(FileRefusal::unreadable, "ошибка чтения");
  if (got > max_bytes) return refused(FileRefusal::too_big, too_big);
  bytes.resize(got);
  FileRead r;
  r.bytes = std::move(bytes);
  return r;
}

}  // namespace kavra::engine
