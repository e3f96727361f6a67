// The game against a hostile server: every answer of the local services' hostile mode, on
// every endpoint at once, through start-up, the picture store and a table visit; then on
// the scaled avatar's download alone. Each time the game stays up, the stored values and
// files stay as they were, the log names the failure, no temporary file is left, and the
// table shows the shipped portraits.
#include <algorithm>
#include <map>

#include "engine/atlas.h"
#include "engine/codec.h"
#include "engine/display.h"
#include "engine/system.h"
#include "main/online.h"
#include "main/shell.h"
#include "main/table_visit.h"
#include "mig/table.h"
#include "mnt/moderation.h"
#include "online/data_files.h"
#include "online/opponent_picture_files.h"
#include "tests/support/online_fixture.h"

namespace kavra::testing {
namespace {

using tools::Hostile;

// Slow and silent servers are given up on after this long (real time) in these tests.
constexpr std::int64_t kTestTimeoutMs = 1500;
constexpr const char* kAvatar = "avatar_1_1";
const char* const kKeys[] = {"URL_BK", "URL_KKA", "PDV",  "GOR",   "GOS",
                             "ISP",    "SVA",     "HAPP", "AVATAR"};

class HostileTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    engine::RuntimeOptions o = asset_runtime_options();
    o.virtual_clock = true;
    o.simulator = true;  // an ordinary first hand, no arrival scene
    o.data_dir = data_;
    engine::runtime_start(o);
    engine::net_cap_timeouts_for_test(kTestTimeoutMs);
    // What earlier runs stored: good settings, one downloaded picture, a scaled avatar.
    engine::pref_set("URL_BK", url("/pictures/"));
    engine::pref_set("URL_KKA", "3");
    engine::pref_set("PDV", "1");
    engine::pref_set("GOR", "Kazan");
    engine::pref_set("GOS", "RU");
    engine::pref_set("ISP", "Old Net");
    engine::pref_set("MAX_KOL_IGR", "6");
    engine::pref_set("MIN_ST", "0");
    write_text(data_ / "p1.png", read_text(served_ / "pictures" / "p1.png"));
    write_text(data_ / kAvatar, tools::sample_png(90, 90, 20, 350));
    engine::pref_set("AVATAR", kAvatar);
    engine::pref_set("HAPP", dll::hash_md5_fila(kAvatar).value_or(""));
    engine::device_id();  // the device's own file, made once
    mnt::moderation_reset();
  }
  void TearDown() override {
    shell.reset();
    mnt::moderation_reset();
    engine::net_cap_timeouts_for_test(0);
    OnlineTest::TearDown();
  }

  // Lets the network answer and the virtual clock run, `ms` of it.
  void settle(std::int64_t ms) {
    for (std::int64_t t = 0; t < ms; t += 100) {
      ASSERT_TRUE(engine::net_wait());
      engine::advance(100);
    }
    ASSERT_TRUE(engine::net_wait());
    engine::advance(0);
  }

  // The start of the app, its start-up fetches and picture store, then Play.
  void play_the_game() {
    shell = std::make_unique<main::Shell>(main::make_online());
    shell->start_up();
    settle(6000);
    shell->vkl_timer_zapuska_igry();
    settle(3000);
  }

  std::map<std::string, std::optional<std::string>> stored_values() const {
    std::map<std::string, std::optional<std::string>> out;
    for (const char* key : kKeys) out[key] = engine::pref_get(key);
    return out;
  }
  // Every file of the data directory but the preference store's own, by its digest.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(data_)) {
      std::string name = entry.path().filename().string();
      if (name.rfind("app.", 0) != 0) out[name] = engine::md5_hex(read_text(entry.path()));
    }
    return out;
  }

  // Seats 2 to 6 show the shipped portrait of their number, or the picture stored before.
  void expect_shipped_portraits() {
    ASSERT_TRUE(shell->visit());
    mig::Table& table = shell->visit()->table();
    int seats = 0;
    for (int seat = 2; seat <= 6; ++seat) {
      if (table.t_mesto_igroka_pustoe[seat]) continue;
      ++seats;
      int n = table.nomera_fotografiy_igrokov.at(table.t_id_igroka[seat]);
      auto fill = table.vis.foto[seat] ? table.vis.foto[seat].fill_image() : std::nullopt;
      ASSERT_TRUE(fill) << "seat " << seat << " shows no picture";
      std::string want = n == 1 ? (data_ / "p1.png").string()
                                : engine::resource_path(dll::picture_file_name(n)).string();
      EXPECT_EQ(fill->name, want) << "seat " << seat;
    }
    EXPECT_GT(seats, 0);
  }

  static void expect_logged_without_secrets(const std::string& line) {
    const std::string log = engine::get_log();
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    for (const char* secret : {"resolve", "name=", "<html", "[[[", "local-compression-key"})
      EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }

  std::unique_ptr<main::Shell> shell;
};

struct Scenario {
  Hostile how;
  const char* start_log;   // at start-up and at the table
  const char* avatar_log;  // for the scaled avatar
};

const Scenario kScenarios[] = {
    {Hostile::deep_json, "Ответ резолвера не принят: не JSON", "не картинка: не PNG и не JPEG"},
    {Hostile::html, "не картинка: не PNG и не JPEG", "не картинка: не PNG и не JPEG"},
    {Hostile::truncated_png, "не картинка: PNG: ", "не картинка: PNG: "},
    {Hostile::huge_png, "не картинка: слишком большая картинка 4096 × 4096",
     "не картинка: слишком большая картинка 4096 × 4096"},
    {Hostile::status_500, "(статус 500): 127.0.0.1\n", "(статус 500): 127.0.0.1\n"},
    {Hostile::redirect_302, "(статус 302): 127.0.0.1\n", "(статус 302): 127.0.0.1\n"},
    {Hostile::trickle, "(тайм-аут): 127.0.0.1\n", "(тайм-аут): 127.0.0.1\n"},
    {Hostile::close_mid_transfer, "(обрыв): 127.0.0.1\n", "(обрыв): 127.0.0.1\n"},
    {Hostile::never_answer, "(тайм-аут): 127.0.0.1\n", "(тайм-аут): 127.0.0.1\n"},
};

class EveryScenario : public HostileTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(EveryScenario, StartUpAndTheTableChangeNothingAndShowThePortraits) {
  auto values = stored_values();
  auto before = files();
  services_->set_hostile("/", GetParam().how);
  play_the_game();
  EXPECT_EQ(stored_values(), values);
  EXPECT_EQ(files(), before);  // no picture stored, no temporary file left
  expect_logged_without_secrets(GetParam().start_log);
  expect_shipped_portraits();
  EXPECT_TRUE(engine::find_named("table"));
}

TEST_P(EveryScenario, TheScaledAvatarIsKeptOnlyWhenItIsAPicture) {
  auto values = stored_values();
  auto before = files();
  services_->set_hostile("/moderation/scaled", GetParam().how);
  mnt::sdelat_razmer_avatara_350_x_Y();
  settle(500);
  EXPECT_EQ(stored_values(), values);
  EXPECT_EQ(files(), before);
  expect_logged_without_secrets(GetParam().avatar_log);
  // The same services, answering well, scale it.
  services_->set_hostile("/moderation/scaled", Hostile::none);
  mnt::sdelat_razmer_avatara_350_x_Y();
  settle(500);
  EXPECT_NE(engine::pref_get("AVATAR"), kAvatar);
}

INSTANTIATE_TEST_SUITE_P(Hostile, EveryScenario, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& param) {
                           std::string name = tools::hostile_names()[param.index];
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// A download cut short by a killed game leaves its temporary file; the next start
// removes it, and nothing else.
TEST_F(HostileTest, LeftoverPartialDownloadsAreRemovedAtStart) {
  for (const char* name : {"p2.png.17.part", "avatar_3_4.5.part"}) write_text(data_ / name, "x");
  write_text(data_ / "notes.part", "kept");
  auto kept = files();
  kept.erase("p2.png.17.part");
  kept.erase("avatar_3_4.5.part");
  services_->stop();
  shell = std::make_unique<main::Shell>(main::make_online());
  shell->start_up();
  EXPECT_EQ(files(), kept);
  EXPECT_NE(engine::get_log().find("Удалены недокачанные файлы: 2\n"), std::string::npos);
}

}  // namespace
}  // namespace kavra::testing
