// The start-up fetches, the geographic lookup, the developer's message and the reports,
// against the local services: what each stores, and that every bad answer stores nothing.
#include "online/remote.h"

#include "engine/codec.h"
#include "engine/input.h"
#include "engine/system.h"
#include "engine/widgets/widgets.h"
#include "online/cipher.h"
#include "tests/support/online_fixture.h"

namespace kavra::testing {
namespace {

using engine::pref_get;

// Replaces single answers of the local services and runs the start-up fetches against them, so
// each test compares the stored preferences before and after.
class RemoteTest : public OnlineTest {
 protected:
  // The record name becomes a file name under resolver/, so a test changes one record and the
  // others keep the fixture's answers.
  void answer(const std::string& record, const std::string& body) {
    serve("resolver/" + record + ".json", body);
  }
  void start_fetches() {
    dll::polu4it_gorod_i_stranu();
    dll::polu4it_URL_bazy_kartinok();
    dll::polu4it_koli4estko_kartinok_is_dns();
    dll::polu4it_nomer_poslednei_dostupnoi_versii_igry();
    // The four requests are only started above; their values are stored once finish() has
    // delivered the answers.
    finish();
  }
};

TEST_F(RemoteTest, TheFourFetchesStoreTheirValues) {
  // Only the version is replaced; the base address and the count of 8 are the fixture's own.
  answer("latest-version", tools::resolver_answer("12"));
  start_fetches();
  EXPECT_EQ(pref_get("URL_BK"), url("/pictures/"));
  EXPECT_EQ(pref_get("URL_KKA"), "8");
  EXPECT_EQ(pref_get("PDV"), "12");
  EXPECT_EQ(pref_get("GOR"), "Kazan");
  EXPECT_EQ(pref_get("GOS"), "RU");
  EXPECT_EQ(pref_get("ISP"), "Local Loopback Networks");
  EXPECT_NE(engine::get_log().find("№ последней доступной версии: 12\n"), std::string::npos);
}

TEST_F(RemoteTest, AnswersThatNameTheServerFollowItToAnotherPort) {
  // The data folder outlives a run of the local services; the next run has another port.
  tools::LocalServices next(served_, setup_.mail_header, setup_.mail_key);
  // Both servers run at the same time, so their ports must differ, while they share one folder of
  // served files.
  ASSERT_NE(next.start(), 0);
  engine::Json config = *tools::local_online_config(setup_);
  // Values in the configuration are stored enciphered, so the new address is enciphered with the
  // fixture's key. Only this setting changes.
  config["values"][dll::setting::url_bk_address] =
      *dll::encipher(next.base_url() + "/resolve?type=TXT&name=picture-base", setup_.key);
  write_text(root_ / "next.json", config.dump());
  dll::online_config_open(root_ / "next.json");
  dll::polu4it_URL_bazy_kartinok();
  finish();
  // The record is the same file for both servers, so the result can only be right if the address
  // in it follows the server that answered.
  EXPECT_EQ(pref_get("URL_BK"), next.base_url() + "/pictures/");
}

TEST_F(RemoteTest, BadAnswersLeaveTheStoredValuesAsTheyWere) {
  // Several entries are traps for a loose search: "data2" only begins like the wanted name, "data"
  // also occurs as the value of a comment, and the 99 sits in the second element while the first
  // has none. The last answer carries 2 << 20, that is 2097152, digits.
  const std::vector<std::pair<const char*, std::string>> bad{
      {"not JSON", "<html>bad gateway</html>"},
      {"no Answer and no data", R"({"Status":2})"},
      {"Answer without data", R"({"Answer":[{"name":"kavra.","data2":1}]})"},
      {"first element lacks data", R"({"Answer":[{"name":"x"},{"data":"99"}]})"},
      {"empty Answer", R"({"Answer":[],"Comment":"data"})"},
      {"far too large", tools::resolver_answer(std::string(2 << 20, '9'))},
  };
  for (const auto& [what, body] : bad) {
    // Set again for every bad answer, so that each one is judged from the same starting point.
    for (const char* key : {"URL_BK", "URL_KKA", "PDV"}) engine::pref_set(key, "old");
    for (const char* record : {"picture-base", "picture-count", "latest-version"})
      answer(record, body);
    start_fetches();
    for (const char* key : {"URL_BK", "URL_KKA", "PDV"}) EXPECT_EQ(pref_get(key), "old") << what;
  }
  // A version that is not a number is ignored; the other two take any text.
  answer("latest-version", tools::resolver_answer("v12"));
  // The same text is refused as a version and accepted as a picture count.
  answer("picture-count", tools::resolver_answer("v12"));
  start_fetches();
  EXPECT_EQ(pref_get("PDV"), "old");
  EXPECT_EQ(pref_get("URL_KKA"), "v12");
}

TEST_F(RemoteTest, FailedRequestsStoreNothingAndAreNotRetried) {
  for (const char* key : {"URL_BK", "GOR", "GOS", "ISP"}) engine::pref_set(key, "old");
  // With the server stopped the requests fail in transport, not with a bad answer.
  services_->stop();
  dll::polu4it_URL_bazy_kartinok();
  dll::polu4it_gorod_i_stranu();
  finish();
  for (const char* key : {"URL_BK", "GOR", "GOS", "ISP"}) EXPECT_EQ(pref_get(key), "old");
  // Nothing is left waiting after the failures, so no second attempt was queued.
  EXPECT_EQ(engine::net_pending(), 0u);
}

TEST_F(RemoteTest, WithoutConfigurationEveryFetchIsSkippedAndLoggedOnce) {
  dll::online_config_open(fs::path(KAVRA_SOURCE_DIR) / "dll" / "online.json");
  engine::clear_log_for_test();
  // The second round must add nothing: the log below holds four lines for eight calls. Each call
  // returns false at once, without starting a request.
  for (int run = 0; run < 2; ++run) {
    EXPECT_FALSE(dll::polu4it_gorod_i_stranu());
    EXPECT_FALSE(dll::polu4it_URL_bazy_kartinok());
    EXPECT_FALSE(dll::polu4it_koli4estko_kartinok_is_dns());
    EXPECT_FALSE(dll::polu4it_nomer_poslednei_dostupnoi_versii_igry());
  }
  EXPECT_EQ(engine::get_log(),
            "Нет настройки geo_address\nНет настройки resolver_picture_base\n"
            "Нет настройки resolver_picture_count\nНет настройки resolver_latest_version\n");
  EXPECT_EQ(engine::net_pending(), 0u);
}

TEST(GeoAnswer, FieldsAreCutByBytesAndStayWholeText) {
  // A marker is the text right before a value, so a field starts at the byte after it and no JSON
  // parser is involved.
  dll::GeoMarkers m{"\"city\":\"", "\"countryCode\":\"", "\"isp\":\""};
  struct Case {
    const char* what;
    std::string answer;
    dll::Mestopolozhenie want;
  };
  // Forty bytes put the closing quote beyond the 35 allowed, and the field is then left empty, not
  // shortened.
  std::string long_city(40, 'a');
  // City and provider need their closing quote within reach, but the country is simply up to two
  // bytes: "Rж" is cut after the first byte of ж, and dropping that half character leaves "R".
  // Text also ends at the first malformed byte, so ab followed by 0xff gives "ab". The overlong
  // case is split into two literals because the b would otherwise be read as part of the hex
  // escape.
  for (const auto& c : std::vector<Case>{
           {"all three",
            R"({"city":"Kazan","countryCode":"RU","isp":"Tattelecom"})",
            {"Kazan", "RU", "Tattelecom"}},
           {"no provider marker", R"({"city":"Kazan","countryCode":"RU"})", {"Kazan", "RU", ""}},
           {"no markers", "plain text", {"", "", ""}},
           {"city longer than 35 bytes", "\"city\":\"" + long_city + "\"", {"", "", ""}},
           {"Cyrillic city within 35 bytes",
            R"({"city":"Москва","countryCode":"RU"})",
            {"Москва", "RU", ""}},
           {"country cut inside a character", "\"countryCode\":\"Rж\"", {"", "R", ""}},
           {"answer ends after the marker", "\"countryCode\":\"R", {"", "R", ""}},
           {"provider of 55 bytes with its quote beyond",
            "\"isp\":\"" + std::string(55, 'x') + "\"",
            {"", "", ""}},
           {"malformed bytes before the quote", "\"city\":\"ab\xff\xfe\"", {"ab", "", ""}},
           {"overlong encoding",
            "\"city\":\"a\xc0\x80"
            "b\"",
            {"a", "", ""}},
       }) {
    auto got = dll::razobrat_geo_otvet(c.answer, m);
    EXPECT_EQ(got.gorod, c.want.gorod) << c.what;
    EXPECT_EQ(got.strana, c.want.strana) << c.what;
    EXPECT_EQ(got.provaider, c.want.provaider) << c.what;
  }
}

TEST_F(RemoteTest, AGeoAnswerFarTooLargeStoresNothing) {
  engine::pref_set("GOR", "old");
  // City and country stand complete at the start of the answer, so storing anything from the part
  // that fits would replace "old" with "Kazan".
  serve("geo.txt", R"({"city":"Kazan","countryCode":"RU","isp":")" + std::string(2 << 20, 'x'));
  dll::polu4it_gorod_i_stranu();
  finish();
  EXPECT_EQ(pref_get("GOR"), "old");
  // This preference was never set, and it must still be absent, not empty.
  EXPECT_FALSE(pref_get("GOS"));
}

TEST_F(RemoteTest, GeoAnswerWithoutProviderStillStoresCityAndCountry) {
  engine::pref_set("ISP", "old");
  serve("geo.txt", R"({"city":"Омск","countryCode":"RU"})");
  dll::polu4it_gorod_i_stranu();
  finish();
  EXPECT_EQ(pref_get("GOR"), "Омск");
  EXPECT_EQ(pref_get("GOS"), "RU");
  // The old provider is overwritten with an empty string: a usable answer replaces all three
  // values together, so they do not mix two locations.
  EXPECT_EQ(pref_get("ISP"), "");
}

TEST_F(RemoteTest, TheDevelopersMessageIsDecryptedForThisDevice) {
  // This stored number is the second half of the device key, so fixing it makes the key
  // predictable.
  engine::pref_set("rnd_id_sost", "4242");
  std::string key = dll::klyu4_ustroystva();
  EXPECT_EQ(key, engine::device_id() + "-4242");
  std::vector<std::optional<std::string>> got;
  auto collect = [&](std::optional<std::string> m) { got.push_back(std::move(m)); };
  // No record exists for this key yet, so the common message is the one that arrives.
  dll::polu4it_soob6eniye_razrabot4ika(key, collect);
  finish();
  EXPECT_EQ(got, (std::vector<std::optional<std::string>>{"Hello from the local services!"}));
  // A record of this device's own wins over the common one.
  answer("msg-" + key + ".kavra", tools::resolver_answer(*dll::encipher("Только вам", setup_.key)));
  dll::polu4it_soob6eniye_razrabot4ika(key, collect);
  finish();
  EXPECT_EQ(got.back(), "Только вам");
  // Ten characters or fewer, a value that does not decrypt, one that opens to bytes that are
  // no text (as a value under another key does about once in 256), no Answer: nothing, once
  // each.
  got.clear();
  std::string iv(16, '\x05');
  // The padding is valid here, so decryption itself succeeds and only the check for readable text
  // can refuse the result.
  std::string garbage =
      engine::base64_encode(iv + *engine::aes256cbc_encrypt("\x9f\x03\xc8\xe1\x7fQ\xfe\x10",
                                                            *dll::cipher_key(setup_.key), iv));
  // The first value has exactly ten characters, the longest that is still refused. The last answer
  // has "data" but not inside an "Answer".
  for (const std::string& body :
       {tools::resolver_answer("0123456789"), tools::resolver_answer("not-enciphered-at-all"),
        tools::resolver_answer(garbage), std::string(R"({"data":"x"})")}) {
    answer("msg-" + key + ".kavra", body);
    dll::polu4it_soob6eniye_razrabot4ika(key, collect);
    finish();
  }
  // Four empty optionals: each bad answer called back once, with nothing.
  EXPECT_EQ(got, std::vector<std::optional<std::string>>(4));
}

// Reports -------------------------------------------------------------------------------

class MailTest : public RemoteTest {
 protected:
  // Gives one received report as parsed JSON.
  engine::Json sent(std::size_t index = 0) {
    auto mails = services_->mails();
    EXPECT_GT(mails.size(), index);
    // EXPECT does not stop the test, so this keeps a missing mail from being read out of range.
    if (mails.size() <= index) return {};
    auto json = engine::parse_json(mails[index]);
    EXPECT_TRUE(json) << mails[index];
    return json.value_or(engine::Json());
  }
};

TEST_F(MailTest, TheBodyCarriesSubjectDeviceKeyBase64TextAndDescription) {
  engine::pref_set("rnd_id_sost", "777");
  engine::pref_set("GOR", "Kazan");
  engine::pref_set("GOS", "RU");
  // The backslash and the quotes would break the JSON if the report were put together without
  // escaping.
  engine::pref_set("ISP", "Back\\slash \"quoted\"");
  dll::send_mail("Привет", false, "ОТЗЫВ_ПОЛЬЗОВАТЕЛЯ");
  finish();
  engine::Json mail = sent();
  std::string raw = services_->mails()[0];
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. The
  // raw text is used because parsing would hide the order and layout of the fields.
  EXPECT_EQ(raw.rfind("{\"reports\":[{\"subject\":\"ОТЗЫВ_ПОЛЬЗОВАТЕЛЯ " + engine::device_id() +
                          "-777\",\"text\":\"" + engine::base64_encode("Привет") + " ",
                      0),
            0u)
      << raw;
  EXPECT_EQ(raw.substr(raw.size() - 4), "\"}]}");
  // Parsing undoes the escaping, so the provider must come back just as it was stored.
  std::string text = mail["reports"][0]["text"];
  EXPECT_NE(text.find(", Kazan, RU, Back\\slash \"quoted\", v_1"), std::string::npos) << text;
  EXPECT_NE(text.find(" linux "), std::string::npos) << text;
}

TEST_F(MailTest, DefaultsForAbsentTextAndSubject) {
  // An empty subject and an absent one must both lead to the default, and absent text is sent as
  // "_".
  dll::send_mail(std::nullopt, false, "");
  dll::send_mail(std::nullopt, false, std::nullopt);
  finish();
  for (std::size_t i = 0; i < 2; ++i) {
    std::string subject = sent(i)["reports"][0]["subject"];
    std::string text = sent(i)["reports"][0]["text"];
    EXPECT_EQ(subject.rfind(std::string(dll::kDefaultMailSubject) + " ", 0), 0u);
    EXPECT_EQ(text.rfind(engine::base64_encode("_") + " ", 0), 0u);
  }
  // No stored location and no rnd_id_sost: empty parts, never a crash.
  EXPECT_NE(std::string(sent()["reports"][0]["text"]).find(", , , , v_1"), std::string::npos);
}

TEST_F(MailTest, AlertsOnlyWithNotifyAndFailureOnlyOnTransportFailure) {
  struct Case {
    const char* what;
    bool notify;
    bool server_up;
    bool refused;  // the service answers 403: an answer all the same, so "sent"
    const char* alert;
  };
  // Alert titles: "Information" over "Your message has been sent", "Error" over the failure.
  const char* kSent = "Information";
  const char* kFailed = "Error";
  for (const auto& c :
       std::vector<Case>{{"sent, notify", true, true, false, kSent},
                         {"refused by the service, notify", true, true, true, kSent},
                         {"not sent, notify", true, false, false, kFailed},
                         {"sent, silent", false, true, false, nullptr},
                         {"not sent, silent", false, false, false, nullptr}}) {
    tools::LocalSetup setup = setup_;
    // Only the client's configuration gets the other key; the running service keeps the right one
    // and so answers 403.
    if (c.refused) setup.mail_key = "another key";
    write_text(root_ / "case.json", tools::local_online_config(setup)->dump());
    dll::online_config_open(root_ / "case.json");
    if (!c.server_up) services_->stop();
    std::vector<bool> sent;
    dll::send_mail("text", c.notify, "s", [&](bool ok) { sent.push_back(ok); });
    finish();
    // Comparing the whole vector also checks that the callback came exactly once.
    EXPECT_EQ(sent, std::vector<bool>{c.server_up}) << c.what;
    EXPECT_EQ(engine::alert_showing(), c.alert != nullptr) << c.what;
    if (c.alert) {
      EXPECT_TRUE(engine::find_text(c.alert)) << c.what;
      // Tapping the button closes the alert, so the next case does not find this one still
      // showing.
      EXPECT_TRUE(engine::tap_object(engine::find_named("alert button 1"))) << c.what;
    }
    // Brings the service back for the next case, since some cases stop it.
    services_->start();
  }
}

TEST_F(MailTest, TheAlertSpeaksTheInterfaceLanguageAndAMissingServiceIsAFailure) {
  engine::pref_set("UI_LANG", "1");
  // This configuration has no report address, so nothing can be sent.
  dll::online_config_open(fs::path(KAVRA_SOURCE_DIR) / "dll" / "online.json");
  std::vector<bool> sent;
  dll::send_mail("text", true, "s", [&](bool ok) { sent.push_back(ok); });
  // Checked without finish(): when the service is not configured, the failure is reported before
  // send_mail() returns.
  EXPECT_EQ(sent, std::vector<bool>{false});
  EXPECT_TRUE(engine::find_text("Ошибка"));
  EXPECT_TRUE(services_->mails().empty());
}

TEST_F(MailTest, NoKeyOrPasswordReachesTheLogOrAReport) {
  start_fetches();
  dll::polu4it_soob6eniye_razrabot4ika(dll::klyu4_ustroystva(), {});
  // An unknown setting adds a line to the log, one more place where a value could slip out.
  dll::online_value("no_such_setting");
  finish();
  // The service is down for the next report, so the log also contains whatever a failed send
  // writes.
  services_->stop();
  dll::send_mail("text", false, "s");  // fails
  finish();
  services_->start();
  // The log itself becomes the text of a report, so anything secret in it would now leave the
  // device.
  dll::send_mail(engine::get_log(), false, "Перехвачена ошибка");  // the error report
  finish();
  std::vector<std::string> seen = services_->mails();
  seen.push_back(engine::get_log());
  // The report carries its text in Base64 up to the first space, where a secret would not be
  // recognised, so that part is decoded before the search. The first mail is this error report, as
  // the failed one never arrived.
  seen.push_back(
      *engine::base64_decode(std::string(sent()["reports"][0]["text"])
                                 .substr(0, std::string(sent()["reports"][0]["text"]).find(' '))));
  for (const std::string& text : seen)
    for (const std::string& secret : {setup_.mail_key, setup_.key.one, setup_.key.two})
      EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

}  // namespace
}  // namespace kavra::testing
