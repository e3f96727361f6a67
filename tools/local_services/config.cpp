/*
 * Prepares what the local server and the game must agree on: fresh keys, the enciphered settings
 * and a folder of canned answers. One LocalSetup feeds both the settings and the sample data, so
 * the values the game reads and the records the resolver serves are enciphered under the same key.
 * Its base_url has to be filled in before either is made, because addresses are built from it; the
 * start-up code does so once the port is bound. Sample files are mostly kept between runs, while
 * enciphered records are rewritten to match the new key. The pictures are PNG files assembled by
 * hand from checksum, chunk and zlib helpers.
 */
#include "tools/local_services/config.h"

#include <array>
#include <fstream>

#include "online/online_config.h"

namespace kavra::tools {

namespace fs = std::filesystem;
namespace st = dll::setting;

namespace {

// One random byte gives one digit. 256 is a multiple of 16, so the remainder favours no digit;
// each character carries 4 random bits.
std::string hex_text(std::size_t chars) {
  std::string hex;
  for (unsigned char c : engine::random_bytes(chars)) hex += "0123456789abcdef"[c % 16];
  return hex;
}

// An existing file is left alone whatever it holds. The error_code overloads keep file system
// errors from throwing.
void write_if_missing(const fs::path& p, const std::string& content) {
  std::error_code ec;
  if (fs::exists(p, ec)) return;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream(p, std::ios::binary) << content;
}

// The CRC-32 that PNG chunks require, worked out bit by bit without a table. Empty input gives 0.
std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Most significant byte first, as PNG and the zlib checksum require: 0x01020304 becomes the bytes
// 01 02 03 04.
std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The length counts the data alone, while the CRC covers type and data. type must have at least
// four characters.
std::string chunk(const char* type, const std::string& data) {
  std::string body = std::string(type, 4) + data;
  return be32(static_cast<std::uint32_t>(data.size())) + body + be32(crc32(body));
}

// zlib stream of stored (uncompressed) blocks: no compression library needed.
std::string zlib_stored(const std::string& raw) {
  std::string out = "\x78\x01";
  // The two running sums of Adler-32. Reducing at each byte keeps them far below overflow.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block's length has 16 bits, hence the limit of 65535. The at == 0 test lets empty
  // input still produce one final block. A 160-pixel sample has 160 * 481 = 76960 bytes and makes
  // blocks of 65535 and 11425.
  for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    bool last = at + n >= raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(n & 0xFF);
    // The length and then its complement go low byte first, unlike the big-endian checksum at the
    // end.
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    out += raw.substr(at, n);
    if (last) break;
  }
  return out + be32((b << 16) | a);
}

}  // namespace

LocalSetup new_local_setup(std::string base_url) {
  LocalSetup s;
  // May be empty here and set later; the keys do not depend on it.
  s.base_url = std::move(base_url);
  s.key = dll::KeyPieces{hex_text(dll::kKeyPieceOneBytes), hex_text(dll::kKeyPieceTwoBytes)};
  s.mail_key = hex_text(32);
  return s;
}

std::optional<engine::Json> local_online_config(const LocalSetup& s) {
  const std::string resolve = s.base_url + "/resolve?type=TXT&name=";
  // The size must match the rows: a spare element would hold a null name, which the loop would
  // then use as a key.
  const std::array<std::pair<const char*, std::string>, 22> plain{{
      {st::url_bk_address, resolve + "picture-base"},
      {st::url_kka_address, resolve + "picture-count"},
      {st::pdv_address, resolve + "latest-version"},
      {st::message_prefix, resolve + "msg-"},
      {st::message_suffix, ".kavra"},
      {st::geo_address, s.base_url + "/geo"},
      {st::geo_city_marker, "\"city\":\""},
      {st::geo_country_marker, "\"countryCode\":\""},
      {st::geo_provider_marker, "\"isp\":\""},
      {st::mail_address, s.base_url + "/mail"},
      {st::mail_method, "POST"},
      {st::mail_header_name, s.mail_header},
      {st::mail_header_value, s.mail_key},
      {st::mail_body_opening, "{\"reports\":[{\"subject\":\""},
      {st::mail_body_middle, "\",\"text\":\""},
      {st::property_version_code, "androidVersionCode"},
      {st::property_device_id, "deviceID"},
      {st::property_description[0], "platform"},
      {st::property_description[1], "platformVersion"},
      {st::property_description[2], "model"},
      {st::property_description[3], "manufacturer"},
      {st::property_description[4], "architectureInfo"},
  }};
  engine::Json values = engine::Json::object();
  for (const auto& [name, value] : plain) {
    auto enciphered = dll::encipher(value, s.key);
    // A single failure gives up the whole configuration, so a partly filled one is never returned.
    if (!enciphered) return std::nullopt;
    values[name] = *enciphered;
  }
  auto pictures = dll::encipher(s.base_url + "/pictures/", s.key);
  if (!pictures) return std::nullopt;
  values[st::picture_base_address] = *pictures;
  if (!add_moderation_values(values, s)) return std::nullopt;
  return engine::Json{{"key", {s.key.one, s.key.two}}, {"values", values}};
}

std::string resolver_answer(const std::string& data) {
  // 16 is the DNS number of the TXT type that the lookups ask for.
  engine::Json answer = {{"Status", 0},
                         {"Answer", {{{"name", "kavra."}, {"type", 16}, {"data", data}}}}};
  return engine::dump_json(answer);
}

void write_sample_data(const fs::path& dir, const LocalSetup& s, int pictures) {
  // {base} is stored literally, because a kept file would otherwise carry this run's address and
  // port into later runs.
  write_if_missing(dir / "resolver" / "picture-base.json", resolver_answer("{base}/pictures/"));
  write_if_missing(dir / "resolver" / "picture-count.json",
                   resolver_answer(std::to_string(pictures)));
  write_if_missing(dir / "resolver" / "latest-version.json", resolver_answer("2"));
  // The message is enciphered under this run's key, so it is written afresh every time.
  std::error_code ec;
  fs::create_directories(dir / "resolver", ec);
  if (auto message = dll::encipher("Hello from the local services!", s.key))
    std::ofstream(dir / "resolver" / "msg.json", std::ios::binary) << resolver_answer(*message);
  write_if_missing(dir / "geo.txt",
                   R"({"status":"success","country":"Russia","countryCode":"RU","city":"Kazan",)"
                   R"("isp":"Local Loopback Networks"})");
  for (int n = 1; n <= pictures; ++n) {
    // Stays within a byte, as n never exceeds pictures: with 8 pictures it goes from 65 to 240.
    auto shade = static_cast<unsigned char>(40 + 200 * n / std::max(pictures, 1));
    write_if_missing(dir / "pictures" / ("p" + std::to_string(n) + ".png"),
                     sample_png(shade, static_cast<unsigned char>(255 - shade), 160));
  }
  write_if_missing(dir / "moderation" / "text.json",
                   R"({"ParsedResults":[{"ParsedText":"","Text":"","Exit":0}]})");
  write_if_missing(dir / "moderation" / "adult.json",
                   R"({"Status":"ok","Result":false,"Score":0.01})");
  write_if_missing(dir / "moderation" / "compress.json",
                   R"({"output":{"ratio":0.5,"url":"{base}/moderation/scaled"}})");
  write_if_missing(dir / "moderation" / "scaled.png", sample_png(200, 120, 40, 350));
  write_moderation_sample_data(dir, s);
}

std::string sample_png(unsigned char r, unsigned char g, unsigned char b, int size) {
  std::string raw;
  // Each row is one filter byte, 0 for none, followed by three bytes per pixel.
  raw.reserve(static_cast<std::size_t>(size) * (size * 3 + 1));
  float c = (size - 1) / 2.0f;
  for (int y = 0; y < size; ++y) {
    raw += '\0';
    for (int x = 0; x < size; ++x) {
      // The disc's radius is about 0.89 of half the picture, the square root of 0.8.
      bool inside = (x - c) * (x - c) + (y - c) * (y - c) <= c * c * 0.8f;
      raw += static_cast<char>(inside ? r : r / 4);
      raw += static_cast<char>(inside ? g : g / 4);
      raw += static_cast<char>(inside ? b : b / 4);
    }
  }
  std::string ihdr =
      be32(static_cast<std::uint32_t>(size)) + be32(static_cast<std::uint32_t>(size));
  // The length is given because the bytes include zeros, which would end a plain literal early.
  // They mean 8 bits per channel, RGB, and the standard compression, filtering and no interlacing.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
         chunk("IDAT", zlib_stored(raw)) + chunk("IEND", "");
}

}  // namespace kavra::tools
