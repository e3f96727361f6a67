// The avatar moderation against the local services: the settings lookups, the text and
// adult-content checks with their statuses, cancellation, and the scaling of a picture
// that passed.
#include "mnt/moderation.h"

#include <gtest/gtest.h>

#include "engine/codec.h"
#include "online/cipher.h"
#include "online/data_files.h"
#include "tests/support/online_fixture.h"
#include "tools/local_services/config.h"

namespace kavra::testing {
namespace {

using mnt::get_status_moder;

// Runs the moderation of a picked picture from start to end against local answers. moder_kartinki
// looks up its settings, a check every 100 ms waits for them, then come the text check, the adult
// check and, for a picture that passed, the scaling that replaces AVATAR. Tests swap single
// answers with the serve helpers before starting, let time pass with run, and read the status, the
// log and the stored settings. The moderation keeps state between calls, hence the reset before
// and after each test and between the stages of one.
class ModerationTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    mnt::moderation_reset();
    write_text(data_ / kPicked, tools::sample_png(10, 200, 30, 300));
    engine::pref_set("AVATAR", kPicked);
  }
  void TearDown() override {
    mnt::moderation_reset();
    OnlineTest::TearDown();
  }

  // Lets requests answer and the 100 ms check run, `turns` times.
  void run(int turns = 12) {
    // Answers come before the clock moves, so a 100 ms check sees what arrived in the same turn.
    // Twelve turns are 1.2 s of engine time; the last finish() completes requests sent by the
    // final check.
    for (int i = 0; i < turns; ++i) {
      finish();
      engine::advance(100);
    }
    finish();
  }
  void serve_text(const std::string& text) {
    // The text goes into the JSON as it is, so it must hold no quotes or backslashes.
    serve("moderation/text.json",
          R"({"ParsedResults":[{"Lines":[],"Text":")" + text + R"(","Exit":0}]})");
  }
  void serve_adult(const std::string& verdict) {
    // The verdict is inserted without quotes, which lets a case pass null as well as true and
    // false.
    serve("moderation/adult.json", R"({"Status":"ok","Result":)" + verdict + R"(,"Score":1})");
  }
  // A moderation record enciphered under this run's key.
  void serve_record(const std::string& record, const std::string& value) {
    serve("resolver/" + record + ".json",
          tools::resolver_answer(dll::encipher(value, setup_.key).value()));
  }
  static bool logged(const std::string& line) {
    // Searches the whole log since it was last cleared, so a line from an earlier stage still
    // counts.
    return engine::get_log().find(line) != std::string::npos;
  }

  static constexpr const char* kPicked = "avatar_12_34";
};

TEST_F(ModerationTest, APassedPictureIsScaledAndReplacesTheAvatar) {
  mnt::moder_kartinki(kPicked);
  // No status yet: it stays empty until the checks have decided.
  EXPECT_FALSE(get_status_moder());
  run();
  EXPECT_EQ(get_status_moder(), mnt::kModerPassed);
  EXPECT_TRUE(logged("Получили переменные для модерации"));
  EXPECT_TRUE(logged("Текст не найден."));
  EXPECT_TRUE(logged("Модерация пройдена успешно!"));
  EXPECT_TRUE(logged("Получили ссылку на сжатый файл: " + url("/moderation/scaled")));
  EXPECT_TRUE(logged("Оптимизация аватара завершена."));
  auto avatar = engine::pref_get("AVATAR");
  ASSERT_TRUE(avatar);
  EXPECT_NE(*avatar, kPicked);
  // rfind from position 0 tests the prefix. The picked name has the same prefix, so the comparison
  // above is what proves the change.
  EXPECT_EQ(avatar->rfind("avatar_", 0), 0u);
  EXPECT_EQ(read_text(data_ / *avatar), read_text(served_ / "moderation/scaled.png"));
  // HAPP must be the hash of the scaled file, not of the picked one, so it has to be written after
  // AVATAR changes.
  EXPECT_EQ(engine::pref_get("HAPP"), dll::hash_md5_fila(*avatar));
  EXPECT_TRUE(fs::exists(data_ / kPicked));  // the earlier file is the settings screen's to clean
  // The key used for the compression must not show up in the log.
  EXPECT_EQ(engine::get_log().find("local-compression-key"), std::string::npos);
}

TEST_F(ModerationTest, StatusesByTheChecksAnswers) {
  struct Case {
    const char* what;
    std::string text, adult;
    std::optional<int> status;
  };
  // The limit lies between eight and nine characters: "Телефон 1" is 7 + 1 + 1 = 9 and is refused,
  // "12345678" passes. A null verdict is neither true nor false and leaves the status empty.
  const Case cases[] = {
      {"nine characters of text", "Телефон 1", "false", mnt::kModerText},
      {"exactly eight characters are no text", "12345678", "false", mnt::kModerPassed},
      {"adult content", "", "true", mnt::kModerAdult},
      {"an adult answer without a verdict", "", "null", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mnt::moderation_reset();
    engine::clear_log_for_test();
    serve_text(c.text);
    serve_adult(c.adult);
    mnt::moder_kartinki(kPicked);
    run();
    EXPECT_EQ(get_status_moder(), c.status);
  }
}

TEST_F(ModerationTest, ReadableTextIsLoggedWithItsLength) {
  serve_text("Телефон 1");
  mnt::moder_kartinki(kPicked);
  run();
  // The length is in characters; in UTF-8 the same text takes 7 x 2 + 2 = 16 bytes.
  EXPECT_TRUE(logged("Найден текст: [Телефон 1]; длина = 9"));
  EXPECT_FALSE(logged("Модерация пройдена успешно!"));
  EXPECT_EQ(engine::pref_get("AVATAR"), kPicked);
}

TEST_F(ModerationTest, NetworkErrorsInTheChecksFail) {
  serve_record("moderation-text", "http://127.0.0.1:1/text");
  mnt::moder_kartinki(kPicked);
  run();
  EXPECT_EQ(get_status_moder(), mnt::kModerFailed);
  EXPECT_TRUE(logged("Сетевая ошибка в поиске текста"));

  mnt::moderation_reset();
  // The text address works again, so this time the failure can come from the adult check alone.
  serve_record("moderation-text", url("/moderation/text"));
  serve_record("moderation-adult", "http://127.0.0.1:1/adult");
  mnt::moder_kartinki(kPicked);
  run();
  EXPECT_EQ(get_status_moder(), mnt::kModerFailed);
  EXPECT_TRUE(logged("Сетевая ошибка в поиске взр_к"));
  EXPECT_EQ(engine::pref_get("AVATAR"), kPicked);
}

TEST_F(ModerationTest, SettingsMissingAfterFiveSecondsFail) {
  fs::remove(served_ / "resolver" / "moderation-host.json");
  mnt::moder_kartinki(kPicked);
  // 49 turns are 4.9 s, just inside the limit; the two turns below bring it to 5.1 s.
  run(49);
  EXPECT_FALSE(get_status_moder());
  run(2);
  EXPECT_EQ(get_status_moder(), mnt::kModerFailed);
  EXPECT_TRUE(logged("Не смогли получить переменные за 5 с"));
  EXPECT_FALSE(logged("Текст не найден."));
}

TEST_F(ModerationTest, ANetworkErrorInTheLookupsEndsWithNoStatus) {
  services_->stop();
  mnt::moder_kartinki(kPicked);
  // Six seconds, past the 5 s limit: the failed lookup has also ended the waiting, or the timeout
  // line would be logged.
  run(60);
  EXPECT_FALSE(get_status_moder());
  EXPECT_FALSE(logged("Не смогли получить переменные за 5 с"));
}

TEST_F(ModerationTest, CancellingDuringTheTextCheckStopsEverything) {
  mnt::moder_kartinki(kPicked);
  finish();
  engine::advance(100);  // the check finds the settings and sends the text check
  // Asserted so that the cancellation really falls into the text check and not into the lookups.
  ASSERT_TRUE(logged("Получили переменные для модерации"));
  mnt::net_cancel();
  EXPECT_FALSE(get_status_moder());
  run();
  EXPECT_FALSE(get_status_moder());
  EXPECT_FALSE(logged("Текст не найден."));
  EXPECT_EQ(engine::pref_get("AVATAR"), kPicked);
  mnt::net_cancel();  // nothing held: nothing happens
  EXPECT_FALSE(get_status_moder());
}

TEST_F(ModerationTest, ACompressionAddressElsewhereGetsNoKey) {
  serve("moderation/compress.json", R"({"output":{"ratio":0.5,"url":"http://127.0.0.2:9/x"}})");
  mnt::moder_kartinki(kPicked);
  run();
  // The scaling comes after the verdict, so its failure leaves the status at passed and AVATAR
  // untouched.
  EXPECT_EQ(get_status_moder(), mnt::kModerPassed);
  EXPECT_EQ(engine::pref_get("AVATAR"), kPicked);
  EXPECT_FALSE(logged("Оптимизация аватара завершена."));
}

TEST_F(ModerationTest, AFailedScaledDownloadKeepsThePickedFile) {
  fs::remove(served_ / "moderation" / "scaled.png");
  mnt::moder_kartinki(kPicked);
  run();
  EXPECT_EQ(get_status_moder(), mnt::kModerPassed);
  EXPECT_EQ(engine::pref_get("AVATAR"), kPicked);
  // HAPP is written with the new avatar, so a download that failed must leave it unset.
  EXPECT_FALSE(engine::pref_get("HAPP"));
}

TEST_F(ModerationTest, ScalingWithoutARememberedKeyLooksItUpFirst) {
  // Called without moder_kartinki, so no earlier lookup has left a key.
  mnt::sdelat_razmer_avatara_350_x_Y();
  run(3);
  auto avatar = engine::pref_get("AVATAR");
  ASSERT_TRUE(avatar);
  EXPECT_NE(*avatar, kPicked);
  EXPECT_TRUE(logged("Оптимизация аватара завершена."));

  // A lookup that offers no usable key leaves the avatar as it is.
  mnt::moderation_reset();
  serve("resolver/compression-key.json", tools::resolver_answer("short"));
  engine::pref_set("AVATAR", kPicked);
  mnt::sdelat_razmer_avatara_350_x_Y();
  run(3);
  EXPECT_EQ(engine::pref_get("AVATAR"), kPicked);
}

TEST_F(ModerationTest, ScalingMeasuresOnlyAPlainNameOfTheDataDirectory) {
  // The file exists and is a real picture, so a failure to measure it comes from its name and not
  // from a missing file.
  write_text(root_ / "outside.png", tools::sample_png(10, 200, 30, 300));
  mnt::sdelat_razmer_avatara_350_x_Y();  // remembers the key, so the next upload goes at once
  run(3);
  for (const std::string& name :
       {std::string("../outside.png"), (root_ / "outside.png").string()}) {
    SCOPED_TRACE(name);
    engine::pref_set("AVATAR", kPicked);
    mnt::sdelat_razmer_avatara_350_x_Y();
    engine::pref_set("AVATAR", name);  // changed while the compressed copy is on its way
    // The first scaling logged its success, which would defeat the check for that line below.
    engine::clear_log_for_test();
    run(3);
    EXPECT_TRUE(logged("Не смогли измерить аватар " + name));
    EXPECT_FALSE(logged("Оптимизация аватара завершена."));
    EXPECT_EQ(engine::pref_get("AVATAR"), name);
  }
}

TEST(ModerationAnswers, MarkersAndTheResizeBody) {
  // The text counts when its marker follows other content. In the next line the marker stands at
  // position 0 and is treated as not found.
  EXPECT_EQ(mnt::raspoznannyy_tekst(R"({"a":1,"Text":"hello","b":2})"), "hello");
  EXPECT_EQ(mnt::raspoznannyy_tekst(R"(,"Text":"at the start","b")"), std::nullopt);
  EXPECT_EQ(mnt::raspoznannyy_tekst(R"({"ParsedText":"x"})"), std::nullopt);
  EXPECT_EQ(mnt::rezultat_vzroslogo(R"({"S":"ok","Result":false,"x":1})"), "false");
  EXPECT_EQ(mnt::rezultat_vzroslogo(R"({"Result":true})"), std::nullopt);
  EXPECT_EQ(mnt::adres_szhatogo(R"({"output":{"ratio":0.5,"url":"http://h/p"}})"), "http://h/p");
  EXPECT_EQ(mnt::adres_szhatogo(R"({"output":{"url":"http://h/p"}})"), std::nullopt);
  // Equal sides set the height to 350. The width is set instead when the second argument is the
  // larger one, as with 300 and 400.
  EXPECT_EQ(mnt::telo_razmera(300, 300), R"({"resize": {"method": "scale", "height": 350}})");
  EXPECT_EQ(mnt::telo_razmera(400, 300), R"({"resize": {"method": "scale", "height": 350}})");
  EXPECT_EQ(mnt::telo_razmera(300, 400), R"({"resize": {"method": "scale", "width": 350}})");
}

}  // namespace
}  // namespace kavra::testing
