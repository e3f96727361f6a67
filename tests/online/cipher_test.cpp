// The enciphered strings: what `d` opens, what it refuses, and where its key comes from.
#include "online/cipher.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "engine/codec.h"
#include "engine/log.h"
#include "online/online_config.h"
#include "tests/support/online_fixture.h"

namespace kavra::testing {
namespace {

const dll::KeyPieces kPieces{"0123456789abcdef", "kavra-key"};

TEST(Cipher, RoundTripsWithAFreshIvEachTime) {
  for (const std::string& plain :
       std::vector<std::string>{"", "POST", "https://127.0.0.1:8080/resolve?name=x", "Привет, 你好",
                                "two\nlines\tand a tab\r\n", std::string(1000, 'z')}) {
    auto a = dll::encipher(plain, kPieces);
    auto b = dll::encipher(plain, kPieces);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(dll::decipher(*a, kPieces), plain);
  }
}

TEST(Cipher, TheKeyIsTheDigestOfTheDigestOfBothPieces) {
  auto key = dll::cipher_key(kPieces);
  ASSERT_TRUE(key);
  EXPECT_EQ(engine::base64_encode(*key),
            engine::base64_encode(*engine::hex_decode(
                engine::sha256_hex(engine::sha256_hex("0123456789abcdefkavra-key")))));
  // A value enciphered by hand with that key and a known IV opens.
  std::string iv(16, '\x07');
  auto cipher = engine::aes256cbc_encrypt("Kavra", *key, iv);
  EXPECT_EQ(dll::decipher(engine::base64_encode(iv + *cipher), kPieces), "Kavra");
}

TEST(Cipher, RefusesWhatItCannotOpen) {
  // A fixed IV keeps every case the same on every run.
  std::string iv(16, '\x01');
  std::string bytes =
      iv + *engine::aes256cbc_encrypt("secret value", *dll::cipher_key(kPieces), iv);
  std::string good = engine::base64_encode(bytes);
  std::string flipped = bytes;
  flipped[15] ^= 0x55;  // the IV's last byte turns the padding byte into garbage
  // What another key gives about once in 256 values: a valid padding over random bytes.
  auto opened_to = [&](std::string_view plain) {
    return engine::base64_encode(iv +
                                 *engine::aes256cbc_encrypt(plain, *dll::cipher_key(kPieces), iv));
  };
  struct Case {
    const char* what;
    std::string text;
    dll::KeyPieces pieces;
  };
  for (const auto& c :
       std::vector<Case>{{"not Base64", "@@@", kPieces},
                         {"empty", "", kPieces},
                         {"IV only", engine::base64_encode(bytes.substr(0, 16)), kPieces},
                         {"not whole blocks", engine::base64_encode(bytes + "x"), kPieces},
                         {"damaged padding", engine::base64_encode(flipped), kPieces},
                         {"random bytes", opened_to("\x9f\x03\xc8\xe1\x7fQ\xfe"), kPieces},
                         {"a control character", opened_to("https://x\x01y"), kPieces},
                         {"a cut character", opened_to("Привет\xd0"), kPieces},
                         {"other key", good, {"0123456789abcdeF", "kavra-key"}},
                         {"short first piece", good, {"0123456789abcde", "kavra-key"}},
                         {"long second piece", good, {"0123456789abcdef", "kavra-keys"}}}) {
    EXPECT_FALSE(dll::decipher(c.text, c.pieces)) << c.what;
  }
}

class ConfigTest : public OnlineTest {};

TEST_F(ConfigTest, ValuesComeFromTheConfigurationAndNeverReachTheLog) {
  EXPECT_EQ(dll::online_value(dll::setting::mail_header_value), setup_.mail_key);
  EXPECT_EQ(dll::d(*dll::encipher("x", setup_.key)), "x");
  EXPECT_FALSE(dll::online_value("no_such_setting"));
  EXPECT_FALSE(dll::online_value("no_such_setting"));
  std::string log = engine::get_log();
  EXPECT_EQ(log, "Нет настройки no_such_setting\n");  // once
  EXPECT_EQ(log.find(setup_.mail_key), std::string::npos);
}

TEST_F(ConfigTest, AValueThatDoesNotDecryptIsAbsentAndLoggedByName) {
  engine::Json config = *tools::local_online_config(setup_);
  // What a value under another key gives about once in 256: a valid padding over random
  // bytes (the other 255 fail the padding).
  std::string iv(16, '\x03');
  config["values"][dll::setting::geo_address] = engine::base64_encode(
      iv + *engine::aes256cbc_encrypt("\x9f\x03\xc8\xe1\x7fQ", *dll::cipher_key(setup_.key), iv));
  write_text(root_ / "other.json", config.dump());
  dll::online_config_open(root_ / "other.json");
  engine::clear_log_for_test();
  EXPECT_FALSE(dll::online_value(dll::setting::geo_address));
  EXPECT_EQ(engine::get_log(), "Не расшифровали настройку geo_address\n");
}

// KAVRA_ONLINE_CONFIG may name anything: what is no small regular file is refused at
// once, logged, and the game runs offline.
TEST_F(ConfigTest, AConfigurationThatIsNoSmallFileIsRefusedWithoutReadingIt) {
  ASSERT_EQ(::mkfifo((root_ / "fifo.json").c_str(), 0600), 0);
  write_text(root_ / "huge.json", "");
  std::filesystem::resize_file(root_ / "huge.json", std::uintmax_t{1} << 30);
  for (std::filesystem::path path :
       {root_ / "fifo.json", root_ / "huge.json", std::filesystem::path("/dev/zero")}) {
    engine::clear_log_for_test();
    dll::online_config_open(path);
    EXPECT_NE(engine::get_log().find("не принят"), std::string::npos) << path;
    EXPECT_FALSE(dll::online_value_quiet(dll::setting::mail_header_value)) << path;
  }
}

TEST_F(ConfigTest, TheVariableNamesTheFileElseTheShippedOneServes) {
  // Tests run with the variable cleared, so none can reach a developer's services.
  const char* outside = std::getenv(dll::kOnlineConfigVariable);
  EXPECT_TRUE(!outside || !*outside);
  ::setenv(dll::kOnlineConfigVariable, (root_ / "online.json").c_str(), 1);
  dll::online_config_open_default();
  EXPECT_EQ(dll::online_value(dll::setting::mail_header_value), setup_.mail_key);
  ::setenv(dll::kOnlineConfigVariable, "", 1);
  dll::online_config_open_default();
  EXPECT_FALSE(dll::online_value_quiet(dll::setting::mail_header_value));
}

TEST_F(ConfigTest, TheShippedConfigurationIsEmptyAndDamagedFilesGiveNothing) {
  dll::online_config_open(fs::path(KAVRA_SOURCE_DIR) / "dll" / "online.json");
  EXPECT_FALSE(dll::online_key().complete());
  EXPECT_FALSE(dll::online_value_quiet(dll::setting::mail_address));
  for (const char* bad : {"", "[]", "{\"key\":[\"short\",\"x\"],\"values\":{\"a\":\"b\"}}",
                          "{\"values\":{\"mail_address\":\"abc\"}}"}) {
    write_text(root_ / "bad.json", bad);
    dll::online_config_open(root_ / "bad.json");
    EXPECT_FALSE(dll::online_value_quiet(dll::setting::mail_address)) << bad;
  }
  dll::online_config_open(root_ / "missing.json");
  EXPECT_FALSE(dll::online_value_quiet(dll::setting::mail_address));
}

}  // namespace
}  // namespace kavra::testing
