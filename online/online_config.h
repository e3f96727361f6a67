// The configuration of the online services: a JSON file shipped beside the assets,
//   {"key": ["<16-byte piece>", "<9-byte piece>"], "values": {"<name>": "<enciphered>"}},
// or the file named by the environment variable KAVRA_ONLINE_CONFIG (the local services
// print that setting). Addresses, protocol parts, identifiers and keys live only there,
// enciphered; the shipped file is empty, so a plain build makes no request at all.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "online/cipher.h"

namespace kavra::dll {

inline constexpr const char* kOnlineConfigFile = "online.json";
inline constexpr const char* kOnlineConfigVariable = "KAVRA_ONLINE_CONFIG";

// Names of the enciphered values.
namespace setting {
// Remote settings resolver: the three fetches and the developer's message.
inline constexpr const char* url_bk_address = "resolver_picture_base";
inline constexpr const char* url_kka_address = "resolver_picture_count";
inline constexpr const char* pdv_address = "resolver_latest_version";
inline constexpr const char* message_prefix = "resolver_message_prefix";
inline constexpr const char* message_suffix = "resolver_message_suffix";
// Geographic lookup.
inline constexpr const char* geo_address = "geo_address";
inline constexpr const char* geo_city_marker = "geo_city_marker";
inline constexpr const char* geo_country_marker = "geo_country_marker";
inline constexpr const char* geo_provider_marker = "geo_provider_marker";
// Mail-sending service.
inline constexpr const char* mail_address = "mail_address";
inline constexpr const char* mail_method = "mail_method";
inline constexpr const char* mail_header_name = "mail_header_name";
inline constexpr const char* mail_header_value = "mail_header_value";
inline constexpr const char* mail_body_opening = "mail_body_opening";
inline constexpr const char* mail_body_middle = "mail_body_middle";
// Names of the system properties that reports carry.
inline constexpr const char* property_version_code = "property_version_code";
inline constexpr const char* property_device_id = "property_device_id";
inline constexpr const char* property_description[5] = {
    "property_description_1", "property_description_2", "property_description_3",
    "property_description_4", "property_description_5"};
// The built-in base address of the opponents' pictures.
inline constexpr const char* picture_base_address = "picture_base_address";
// Advertising and analytics: the set-up condition, phases, kinds and event names.
inline constexpr const char* ads_property_1 = "ads_property_1";
inline constexpr const char* ads_value_1 = "ads_value_1";
inline constexpr const char* ads_property_2 = "ads_property_2";
inline constexpr const char* ads_value_2 = "ads_value_2";
inline constexpr const char* admob_app_id = "admob_app_id";
inline constexpr const char* admob_phase_init = "admob_phase_init";
inline constexpr const char* admob_phase_reward = "admob_phase_reward";
inline constexpr const char* admob_phase_clicked = "admob_phase_clicked";
inline constexpr const char* admob_phase_further = "admob_phase_further";
inline constexpr const char* admob_kind_rewarded = "admob_kind_rewarded";
inline constexpr const char* admob_kind_interstitial = "admob_kind_interstitial";
inline constexpr const char* admob_unit_rewarded = "admob_unit_rewarded";
inline constexpr const char* admob_unit_interstitial = "admob_unit_interstitial";
inline constexpr const char* unity_game_id = "unity_game_id";
inline constexpr const char* unity_placement_interstitial = "unity_placement_interstitial";
inline constexpr const char* unity_placement_rewarded_first = "unity_placement_rewarded_first";
inline constexpr const char* event_admob_reward = "event_admob_reward";
inline constexpr const char* event_admob_rewarded_clicked = "event_admob_rewarded_clicked";
inline constexpr const char* event_admob_interstitial_clicked = "event_admob_interstitial_clicked";
inline constexpr const char* event_admob_interstitial_further = "event_admob_interstitial_further";
inline constexpr const char* event_unity_completed = "event_unity_completed";
inline constexpr const char* event_unity_clicked = "event_unity_clicked";
inline constexpr const char* event_unity_interstitial_shown = "event_unity_interstitial_shown";
inline constexpr const char* event_admob_interstitial_shown = "event_admob_interstitial_shown";
// Avatar moderation and scaling: the five resolver lookups of the moderation settings, the
// key header of the two checks, the compression upload and its headers.
inline constexpr const char* moderation_key_address = "moderation_key_address";
inline constexpr const char* moderation_host_address = "moderation_host_address";
inline constexpr const char* moderation_text_address = "moderation_text_address";
inline constexpr const char* moderation_adult_address = "moderation_adult_address";
inline constexpr const char* compression_key_address = "compression_key_address";
inline constexpr const char* moderation_key_header = "moderation_key_header";
inline constexpr const char* compression_address = "compression_address";
inline constexpr const char* compression_fixed_header_name = "compression_fixed_header_name";
inline constexpr const char* compression_fixed_header_value = "compression_fixed_header_value";
inline constexpr const char* compression_auth_header = "compression_auth_header";
inline constexpr const char* compression_auth_prefix = "compression_auth_prefix";
inline constexpr const char* compression_auth_user = "compression_auth_user";
}  // namespace setting

// Reads the configuration file at `path`; a missing or malformed file (or key pieces of
// the wrong size) leaves the configuration empty, which is logged once.
void online_config_open(const std::filesystem::path& path);
// The file named by KAVRA_ONLINE_CONFIG, else online.json in the resource directory.
void online_config_open_default();
// An empty configuration: every online feature skips (tests start from it).
void online_config_clear();

const KeyPieces& online_key();

// The decrypted value of a setting. A value that is absent is logged once per name as
// "Нет настройки " + name; one that does not decrypt, "Не расшифровали настройку " + name.
// The value itself never reaches the log.
std::optional<std::string> online_value(std::string_view name);
// The same without the log line, for values that are optional by nature.
std::optional<std::string> online_value_quiet(std::string_view name);

}  // namespace kavra::dll
