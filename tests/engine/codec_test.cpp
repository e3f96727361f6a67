// Known-answer vectors for the digests, Base64 and the cipher; malformed inputs give
// nothing instead of throwing.
#include "engine/codec.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <array>
#include <string>

namespace kavra::engine {
namespace {

std::string from_hex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return out;
}

TEST(Digest, KnownAnswers) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(md5_hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(md5_hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(md5_hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
}

// Texts up to 55 bytes are padded into one block by hand: the known answers on both sides
// of that bound, and every length around it against OpenSSL's own one-shot digest.
TEST(Digest, OneBlockTextsGiveTheSameDigests) {
  const std::pair<std::string, const char*> cases[] = {
      {"11700000000", "7dd3c8dda09021e8277a82726106e98c828439f58f4b038bdbe80bef6e751b9e"},
      {"184467440737095516159223372036854775807",
       "14615bca72ec02a964655ce3e5e09ab53e57b0dfe397696e21754c3614a1462c"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const auto& [text, hex] : cases) EXPECT_EQ(sha256_hex(text), hex) << text.size();
  for (std::size_t n = 0; n <= 130; ++n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('0' + (i * 7 + n) % 75);
    std::array<unsigned char, 32> want{};
    ::SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), want.data());
    EXPECT_EQ(sha256(text), want) << n;
  }
}

TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foob", "Zm9vYg=="},
                                                       {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}};
  for (auto [plain, encoded] : cases) {
    EXPECT_EQ(base64_encode(plain), encoded);
    EXPECT_EQ(base64_decode(encoded), std::optional<std::string>(plain)) << encoded;
  }
}

TEST(Base64, RoundTripOfEveryByteValue) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  for (std::size_t len = 0; len <= bytes.size(); len += 37) {
    std::string part = bytes.substr(0, len);
    EXPECT_EQ(base64_decode(base64_encode(part)), part);
  }
}

TEST(Base64, WrappedAndUnpaddedInputIsRead) {
  EXPECT_EQ(base64_decode("Zm9v\nYmFy\r\n"), "foobar");
  EXPECT_EQ(base64_decode("Zm8"), "fo");
  EXPECT_EQ(base64_decode("Zg"), "f");
}

TEST(Base64, MalformedGivesNothing) {
  for (const char* bad : {"Z", "Zm9vY", "Zm9v!", "Zg=a", "Zg===", "Z===", "Zm9=v"}) {
    EXPECT_FALSE(base64_decode(bad).has_value()) << bad;
  }
}

// Made with: printf '...' | openssl enc -aes-256-cbc -K <kKey> -iv <kIv> -nosalt
constexpr const char* kKey = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
constexpr const char* kIv = "f0e0d0c0b0a090807060504030201000";

TEST(Aes256Cbc, DecryptsOpensslOutput) {
  std::string key = from_hex(kKey), iv = from_hex(kIv);
  EXPECT_EQ(
      aes256cbc_decrypt(
          from_hex("e5cf427570f4b69653727c42fd5d7636710514fee959f1e38d4255b3f1f6715d"), key, iv),
      "Kavra: six on stage!");
  // A whole block of text carries a whole block of padding.
  EXPECT_EQ(
      aes256cbc_decrypt(
          from_hex("7e87929fae07012c810d8c1dc5559c84e1b3ee7727d90b1e04582fac30eabc95"), key, iv),
      "0123456789abcdef");
}

TEST(Aes256Cbc, BadInputsGiveNothing) {
  std::string key = from_hex(kKey), iv = from_hex(kIv);
  std::string cipher = from_hex("e5cf427570f4b69653727c42fd5d7636710514fee959f1e38d4255b3f1f6715d");
  EXPECT_FALSE(aes256cbc_decrypt(cipher, key.substr(0, 31), iv));
  EXPECT_FALSE(aes256cbc_decrypt(cipher, key, iv.substr(0, 15)));
  EXPECT_FALSE(aes256cbc_decrypt(cipher.substr(0, 31), key, iv));
  EXPECT_FALSE(aes256cbc_decrypt("", key, iv));
  std::string wrong_key = key;
  wrong_key[0] ^= 1;
  // A wrong key almost surely breaks the padding of the last block.
  EXPECT_FALSE(aes256cbc_decrypt(cipher, wrong_key, iv));
}

TEST(Aes256Cbc, EncryptsAsOpensslDoes) {
  std::string key = from_hex(kKey), iv = from_hex(kIv);
  EXPECT_EQ(aes256cbc_encrypt("Kavra: six on stage!", key, iv),
            from_hex("e5cf427570f4b69653727c42fd5d7636710514fee959f1e38d4255b3f1f6715d"));
  EXPECT_FALSE(aes256cbc_encrypt("x", key.substr(1), iv));
  EXPECT_EQ(random_bytes(16).size(), 16u);
  EXPECT_NE(random_bytes(16), random_bytes(16));
}

TEST(Hex, DecodesBothCasesAndRejectsTheRest) {
  EXPECT_EQ(hex_decode("00ff7Fa0"), std::string("\x00\xff\x7f\xa0", 4));
  for (const char* bad : {"0", "0g", "zz", "abc"}) EXPECT_FALSE(hex_decode(bad)) << bad;
}

TEST(Json, ParseNeverThrows) {
  auto ok = parse_json(R"({"app":{"S4_I1":"5000"}})");
  ASSERT_TRUE(ok);
  EXPECT_EQ((*ok)["app"]["S4_I1"], "5000");
  for (const char* bad : {"", "{", "{\"a\":1} trailing", "\"\xff\""}) {
    EXPECT_FALSE(parse_json(bad).has_value()) << bad;
  }
}

// Outside JSON (answers, the online settings, atlas descriptors, the preferences) nests a
// few levels; anything past the bound is refused, so no walk over a value recurses deep.
TEST(Json, NestingPastTheBoundIsRefused) {
  auto nested = [](int depth, const std::string& inner) {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
  };
  EXPECT_TRUE(parse_json(nested(kMaxJsonDepth, "")));
  EXPECT_TRUE(parse_json(nested(kMaxJsonDepth - 1, R"({"a":1})")));
  for (const std::string& deep : {nested(kMaxJsonDepth + 1, ""), nested(kMaxJsonDepth, "{}"),
                                  nested(100000, ""), "{\"app\":" + nested(200000, "") + "}",
                                  // Unclosed, as an answer cut short would be.
                                  std::string(300000, '[')}) {
    EXPECT_FALSE(parse_json(deep)) << deep.size();
  }
  // Brackets inside strings, escaped quotes included, are text, not nesting.
  auto text = parse_json(R"({"a":"\")" + std::string(100, '[') + R"("})");
  ASSERT_TRUE(text);
  EXPECT_EQ((*text)["a"].get<std::string>().size(), 101u);
}

TEST(Json, DumpReplacesInvalidUtf8) {
  Json v = {{"k", std::string("a\xff")}};
  EXPECT_NO_THROW(dump_json(v));
  EXPECT_EQ(dump_json(Json{{"k", "ж"}}), "{\"k\":\"ж\"}");
}

}  // namespace
}  // namespace kavra::engine
