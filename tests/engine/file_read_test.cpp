// The bounded reader: files the game is pointed at are read whole when they are small
// regular files, and refused at once otherwise, without blocking or reading them.
#include "engine/file_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/system.h"

namespace kavra::engine {
namespace {

namespace fs = std::filesystem;

// Checks the bounded reader on files made in a temporary directory, and then the install id, which
// must cope with the same kinds of unsuitable file. The helpers create a file and return its path,
// so case tables can build their inputs in place. Whole-file and head reads run over one table and
// must refuse alike. The device id test starts a runtime on a data directory prepared beforehand
// and stops it in each pass.
class FileReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kavra-read-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a mutable
    // string.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before its path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  fs::path fifo(const std::string& name) {
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and would not compile
    // in a method returning a path.
    EXPECT_EQ(::mkfifo((dir_ / name).c_str(), 0600), 0);
    return dir_ / name;
  }
  // A file of a gigabyte that takes no room: nothing of it may be read.
  fs::path huge(const std::string& name) {
    fs::path p = write(name, "");
    fs::resize_file(p, std::uintmax_t{1} << 30);
    return p;
  }
  fs::path dir_;
};

TEST_F(FileReadTest, OnlySmallRegularFilesAreRead) {
  struct Case {
    const char* what;
    fs::path path;
    FileRefusal refusal;
  };
  const Case cases[] = {
      {"small", write("small", "width 1600\n"), FileRefusal::none},
      {"empty", write("empty", ""), FileRefusal::none},
      {"at the bound", write("bound", std::string(64, 'x')), FileRefusal::none},
      {"one byte over", write("over", std::string(65, 'x')), FileRefusal::too_big},
      {"huge", huge("huge"), FileRefusal::too_big},
      {"absent", dir_ / "absent", FileRefusal::absent},
      {"FIFO", fifo("fifo"), FileRefusal::not_regular},
      {"directory", dir_, FileRefusal::not_regular},
      {"endless device", "/dev/zero", FileRefusal::not_regular},
      {"null device", "/dev/null", FileRefusal::not_regular},
  };
  for (const Case& c : cases) {
    // The bound is inclusive: a file of 64 bytes passes and one of 65 is too_big.
    FileRead r = read_bounded_file(c.path, 64);
    EXPECT_EQ(r.refusal, c.refusal) << c.what;
    // For the accepted empty file, bytes holds an empty string; it is without a value only on
    // refusal.
    EXPECT_EQ(r.bytes.has_value(), c.refusal == FileRefusal::none) << c.what;
    EXPECT_EQ(r.why.empty(), c.refusal == FileRefusal::none) << c.what;
  }
  EXPECT_EQ(read_bounded_file(dir_ / "small", 64).bytes, "width 1600\n");
  for (const Case& c : cases) {
    // The bound applies to the file, not to the head: with just 4 bytes asked for, the 65-byte
    // file is still too_big.
    FileHead h = read_bounded_head(c.path, 64, 4);
    EXPECT_EQ(h.read.refusal, c.refusal) << c.what;
    EXPECT_EQ(h.read.bytes.has_value(), c.refusal == FileRefusal::none) << c.what;
  }
}

TEST_F(FileReadTest, AHeadIsTheFirstBytesAndSaysWhetherItIsAll) {
  fs::path p = write("text", "width 1600\n");
  struct Case {
    std::size_t head;
    const char* bytes;
    bool whole;
  } cases[] = {{4, "widt", false}, {11, "width 1600\n", true}, {100, "width 1600\n", true}};
  // The text has 11 bytes: a head of 4 cuts it, while 11 fits exactly and 100 exceeds it, so both
  // of those are whole.
  for (const Case& c : cases) {
    FileHead h = read_bounded_head(p, 64, c.head);
    EXPECT_EQ(h.read.bytes, c.bytes) << c.head;
    EXPECT_EQ(h.whole, c.whole) << c.head;
  }
  EXPECT_TRUE(read_bounded_head(write("empty", ""), 64, 4).whole);
}

// The install's id: a FIFO or a huge file named device_id neither hangs the start nor is
// read; a new id is made (and not written over what is no file of ours).
TEST_F(FileReadTest, ADeviceIdThatIsNoSmallFileIsReplacedWithoutReadingIt) {
  for (bool as_fifo : {true, false}) {
    SCOPED_TRACE(as_fifo);
    fs::path data = dir_ / (as_fifo ? "fifo-data" : "huge-data");
    fs::create_directories(data);
    if (as_fifo)
      ASSERT_EQ(::mkfifo((data / "device_id").c_str(), 0600), 0);
    else
      fs::resize_file(write("huge-data/device_id", ""), std::uintmax_t{1} << 30);
    RuntimeOptions o;
    o.virtual_clock = true;
    o.data_dir = data;
    runtime_start(o);
    // Cleared after the start, so the refusal looked for below must have been logged from here on.
    clear_log_for_test();
    std::string id = device_id();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_NE(get_log().find("device_id"), std::string::npos) << "the refusal is logged";
    if (as_fifo) {
      EXPECT_TRUE(fs::is_fifo(data / "device_id")) << "a FIFO is never replaced";
    }
    runtime_stop();
  }
}

TEST(DeviceId, IsTheFirstLineWhenLongEnough) {
  EXPECT_EQ(device_id_in("0123456789abcdef0123\nrest"), "0123456789abcdef0123");
  EXPECT_EQ(device_id_in("0123456789abcdef"), "0123456789abcdef");
  // The second line would be long enough, but the first alone decides.
  EXPECT_FALSE(device_id_in("short\n0123456789abcdef0123"));
  EXPECT_FALSE(device_id_in(""));
}

}  // namespace
}  // namespace kavra::engine
