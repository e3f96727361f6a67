// Reading a file the game was pointed at (the data folder, the command line, the
// environment): a regular file of bounded size, read whole. A FIFO would block open() and
// read() for ever and /dev/zero never ends, so the file is opened without waiting and looked
// at before a byte is read; what is bigger than its bound is refused, not truncated.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kavra::engine {

// The bounds of the small files the game keeps or is given: an install's id is one line,
// the window settings a few short lines, a scripted input a few thousand events.
inline constexpr std::uintmax_t kMaxDeviceIdBytes = 256;
inline constexpr std::uintmax_t kMaxDesktopSettingsBytes = 4096;
inline constexpr std::uintmax_t kMaxScriptBytes = 1 << 20;
inline constexpr std::uintmax_t kMaxConfigBytes = 1 << 20;

enum class FileRefusal { none, absent, not_regular, too_big, unreadable };

struct FileRead {
  std::optional<std::string> bytes;  // the whole file, when it was accepted
  FileRefusal refusal = FileRefusal::none;
  bool absent() const { return refusal == FileRefusal::absent; }
  std::string why;  // why it was refused, for the log
};

FileRead read_bounded_file(const std::filesystem::path& path, std::uintmax_t max_bytes);

// The first head_bytes of a file that read_bounded_file would accept (refused alike), for
// what its first bytes tell without reading the rest.
struct FileHead {
  FileRead read;       // the head's bytes, or the refusal
  bool whole = false;  // the head is the whole file
};
FileHead read_bounded_head(const std::filesystem::path& path, std::uintmax_t max_bytes,
                           std::size_t head_bytes);

}  // namespace kavra::engine
