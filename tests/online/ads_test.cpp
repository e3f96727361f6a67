// Advertising and analytics through fakes that play the services' phases.
#include "online/ads.h"

#include <set>

#include "engine/runtime.h"
#include "mig/table.h"
#include "online/cipher.h"
#include "online/online_config.h"
#include "tests/support/online_fixture.h"

namespace kavra::testing {
namespace {

// Plays the advertising and analytics services with fakes that write what they are asked into one
// Record. AdsTest installs a provider that builds the three fakes around its rec; configure writes
// the settings, and nastroit_reklamu_i_analitiku then creates the services if the configured
// condition holds. Tests act as the services by calling the stored listeners and filling loaded,
// move the clock for the delayed steps, and compare calls and events with exact lists. The fakes
// refer to the Record without owning it, so it must outlive them.
struct Record {
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, std::string>> events;
  std::function<void(const dll::AdEvent&)> first_listener;
  std::function<void(const std::string&)> second_listener;
  std::set<std::string> loaded;  // kinds and placements ready to show
  dll::ConsentStatus consent{"available", "required"};
};

// Events go into their own list, so a test can compare the service calls and the analytics events
// separately.
struct FakeAnalytics : dll::AnalyticsService {
  Record& r;
  explicit FakeAnalytics(Record& rec) : r(rec) {}
  void init() override { r.calls.push_back("analytics init"); }
  void log_event(const std::string& n, const std::string& v) override {
    r.events.emplace_back(n, v);
  }
};

struct FakeFirst : dll::FirstAdService {
  Record& r;
  explicit FakeFirst(Record& rec) : r(rec) {}
  void init(std::function<void(const dll::AdEvent&)> l, const std::string& id, bool test) override {
    // Keeping the listener lets a test report phases as the real service would, at the moment it
    // chooses.
    r.first_listener = std::move(l);
    // The suffix shows the test flag; the expected "first init app-1" therefore also proves that
    // the flag is off.
    r.calls.push_back("first init " + id + (test ? " test" : ""));
  }
  // The prefix keeps the two services apart in the shared set, since both could use the same kind
  // or placement name.
  bool is_loaded(const std::string& kind) override { return r.loaded.count("first " + kind) > 0; }
  void load(const std::string& kind, const std::string& unit, const std::string& rating) override {
    r.calls.push_back("first load " + kind + " " + unit + " " + rating);
  }
  void show(const std::string& kind) override { r.calls.push_back("first show " + kind); }
  dll::ConsentStatus consent_form_status() override { return r.consent; }
  void load_consent_form() override { r.calls.push_back("first load consent form"); }
  void show_consent_form() override { r.calls.push_back("first show consent form"); }
};

struct FakeSecond : dll::SecondAdService {
  Record& r;
  explicit FakeSecond(Record& rec) : r(rec) {}
  void set_personalized_ads(bool on) override {
    // Turning personalised ads off records "x", which no expected list contains, so such a call
    // makes the comparison fail.
    r.calls.push_back(on ? "second personalised" : "x");
  }
  void set_privacy_mode(const std::string& m) override { r.calls.push_back("second privacy " + m); }
  void init(std::function<void(const std::string&)> l, const std::string& id, bool test) override {
    r.second_listener = std::move(l);
    r.calls.push_back("second init " + id + (test ? " test" : ""));
  }
  // No expected list has this entry, so a set-up that called it would fail the test of the set-up
  // order.
  void give_user_consent() override { r.calls.push_back("second consent"); }
  bool is_loaded(const std::string& p) override { return r.loaded.count("second " + p) > 0; }
  void load(const std::string& p) override { r.calls.push_back("second load " + p); }
  void show(const std::string& p) override { r.calls.push_back("second show " + p); }
};

class AdsTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // The services and phases live outside the fixture, so what an earlier test left must go
    // before the new provider is set.
    dll::sbrosit_reklamu();
    dll::set_ad_service_provider([this] {
      dll::AdServices s;
      s.analytics = std::make_unique<FakeAnalytics>(rec);
      s.first = std::make_unique<FakeFirst>(rec);
      s.second = std::make_unique<FakeSecond>(rec);
      return s;
    });
  }
  void TearDown() override {
    // The fakes refer to rec and the provider captures this, so both are dropped while the fixture
    // still exists.
    dll::sbrosit_reklamu();
    dll::set_ad_service_provider({});
    OnlineTest::TearDown();
  }
  // The configuration with the ad settings; `platform` is what the condition expects.
  void configure(const std::string& platform = "linux") {
    // Starts from the local configuration and replaces just the ad settings, each enciphered under
    // this run's key as the reader expects.
    engine::Json config = *tools::local_online_config(setup_);
    auto put = [&](const char* name, const std::string& value) {
      config["values"][name] = *dll::encipher(value, setup_.key);
    };
    namespace st = dll::setting;
    // Two pairs of property and expected value form the condition. With "linux" and "device" it
    // holds here; any other platform value makes it fail.
    put(st::ads_property_1, "platform");
    put(st::ads_value_1, platform);
    put(st::ads_property_2, "environment");
    put(st::ads_value_2, "device");
    put(st::admob_app_id, "app-1");
    put(st::unity_game_id, "game-2");
    put(st::admob_phase_init, "init");
    put(st::admob_phase_reward, "reward");
    put(st::admob_phase_clicked, "clicked");
    // The names of the phases come from the configuration, so the listener calls in the tests must
    // use these words: "closed" is what the further phase is called here.
    put(st::admob_phase_further, "closed");
    put(st::admob_kind_rewarded, "rewarded");
    put(st::admob_kind_interstitial, "interstitial");
    put(st::admob_unit_interstitial, "unit-i");
    put(st::unity_placement_interstitial, "Interstitial_Android");
    put(st::admob_unit_rewarded, "unit-r");
    // Used for a first rewarded load; the later one goes to Rewarded_Android, which is not among
    // these settings.
    put(st::unity_placement_rewarded_first, "Rewarded_First");
    put(st::event_admob_interstitial_shown, "ev_admob_shown");
    put(st::event_unity_interstitial_shown, "ev_unity_shown");
    put(st::event_admob_reward, "ev_reward");
    put(st::event_admob_rewarded_clicked, "ev_rewarded_click");
    put(st::event_admob_interstitial_clicked, "ev_interstitial_click");
    put(st::event_admob_interstitial_further, "ev_interstitial_closed");
    put(st::event_unity_completed, "ev_unity_completed");
    put(st::event_unity_clicked, "ev_unity_click");
    write_text(root_ / "ads.json", config.dump());
    dll::online_config_open(root_ / "ads.json");
  }
  Record rec;
};

TEST_F(AdsTest, WithoutTheConditionNothingIsSetUpOrSent) {
  // Neither another platform nor an empty value matches the one the tests run on.
  for (const char* platform : {"android", ""}) {
    configure(platform);
    dll::nastroit_reklamu_i_analitiku();
    EXPECT_FALSE(dll::googleAnalytics() || dll::admob() || dll::unity_ads());
    dll::otpravit_sobytie_analitiki("game_started", "ok");
    // Twice the 5 s after which app_started would be sent, so a delayed event would show up as
    // well.
    engine::advance(10000);
  }
  // The shipped configuration: no condition at all.
  dll::online_config_open(fs::path(KAVRA_SOURCE_DIR) / "dll" / "online.json");
  dll::nastroit_reklamu_i_analitiku();
  EXPECT_FALSE(dll::admob());
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_TRUE(rec.events.empty());
  // The platform's own provider gives no service.
  dll::set_ad_service_provider({});
  // The condition holds again, so the missing services are due to the provider alone.
  configure();
  dll::nastroit_reklamu_i_analitiku();
  EXPECT_FALSE(dll::admob());
}

TEST_F(AdsTest, SetUpInitialisesAllThreeAndSendsAppStartedLater) {
  configure();
  dll::nastroit_reklamu_i_analitiku();
  ASSERT_TRUE(dll::googleAnalytics() && dll::admob() && dll::unity_ads());
  // The order matters: the second service gets its personalisation and privacy settings before its
  // init.
  EXPECT_EQ(rec.calls,
            (std::vector<std::string>{"analytics init", "first init app-1", "second personalised",
                                      "second privacy none", "second init game-2"}));
  // One millisecond short of 5 s, then the last one: 4999 + 1 = 5000.
  engine::advance(4999);
  EXPECT_TRUE(rec.events.empty());
  engine::advance(1);
  EXPECT_EQ(rec.events, (decltype(rec.events){{"app_started", "ok"}}));
}

TEST_F(AdsTest, TheListenersRecordPhasesAndSendTheirEvents) {
  configure();
  dll::nastroit_reklamu_i_analitiku();
  rec.calls.clear();
  // The consent in the Record is "available" and "required", so the init phase leads straight to
  // loading the form.
  rec.first_listener({"init", ""});
  EXPECT_EQ(dll::get_admob_faza(), "init");
  EXPECT_EQ(rec.calls, std::vector<std::string>{"first load consent form"});
  rec.first_listener({"reward", "interstitial"});  // reward of another kind: nothing
  EXPECT_EQ(dll::get_admob_faza(), "init");
  rec.first_listener({"reward", "rewarded"});
  EXPECT_EQ(dll::get_admob_faza(), "reward");
  // The same phase sends a different event for each kind of ad. "closed" has one for the
  // interstitial only: the call for "rewarded" adds nothing to the list below.
  rec.first_listener({"clicked", "rewarded"});
  rec.first_listener({"clicked", "interstitial"});
  rec.first_listener({"closed", "interstitial"});
  rec.first_listener({"closed", "rewarded"});
  EXPECT_FALSE(dll::get_gotovnost_pokaza_formy_soglasiya_admob());
  // Readiness comes from this pair of phase and kind, not from the request to load the form.
  rec.first_listener({"loaded", "ump"});
  EXPECT_TRUE(dll::get_gotovnost_pokaza_formy_soglasiya_admob());
  dll::set_bol6e_ne_pokazyvat_formu_soglasiya_admob();
  EXPECT_FALSE(dll::get_gotovnost_pokaza_formy_soglasiya_admob());
  rec.second_listener("init");
  EXPECT_EQ(dll::get_unity_faza(), "init");
  rec.second_listener("completed");
  EXPECT_EQ(dll::get_unity_faza(), "completed");
  rec.second_listener("clicked");
  std::vector<std::string> names;
  for (const auto& [name, value] : rec.events) {
    EXPECT_EQ(value, "ok");
    names.push_back(name);
  }
  // Six events from the phases above; "init" of either service and the reward for the wrong kind
  // send none.
  EXPECT_EQ(names, (std::vector<std::string>{"ev_reward", "ev_rewarded_click",
                                             "ev_interstitial_click", "ev_interstitial_closed",
                                             "ev_unity_completed", "ev_unity_click"}));
  EXPECT_NE(engine::get_log().find("Пользователь нажал на рекламу.\n"), std::string::npos);
  // The setters ignore an absent value.
  dll::set_admob_faza(std::nullopt);
  dll::set_unity_faza("paid");
  // Still "reward" after the clicked, closed and loaded reports: those phases send events or mark
  // the form ready but are not stored.
  EXPECT_EQ(dll::get_admob_faza(), "reward");
  EXPECT_EQ(dll::get_unity_faza(), "paid");
}

TEST_F(AdsTest, AConsentAlreadyObtainedLoadsNoForm) {
  configure();
  // Set before the set-up; the form counts as needed for "required", not for "obtained".
  rec.consent = {"available", "obtained"};
  dll::nastroit_reklamu_i_analitiku();
  rec.calls.clear();
  rec.first_listener({"init", ""});
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(AdsTest, InterstitialsLoadFromTheFourthHandWhenEveryConditionHolds) {
  configure();
  dll::nastroit_reklamu_i_analitiku();
  // Hands are counted from 0, so 3 is the fourth. The empty third value means there is no earlier
  // time to keep a distance from.
  dll::UsloviyaMezhstranichnoi ok{true, 3, std::nullopt, 1000, true};
  EXPECT_TRUE(dll::nado_zagruzit_mezhstranichnuyu(ok));
  // Each check changes one field in a fresh copy of ok, so a refusal can be put down to that
  // field.
  auto with = [&](auto change) {
    dll::UsloviyaMezhstranichnoi u = ok;
    change(u);
    return dll::nado_zagruzit_mezhstranichnuyu(u);
  };
  EXPECT_FALSE(with([](auto& u) { u.android_device = false; }));
  for (int hand : {0, 1, 2}) EXPECT_FALSE(with([&](auto& u) { u.nomer_igry = hand; })) << hand;
  EXPECT_FALSE(with([](auto& u) { u.loy = false; }));
  // The distance must be more than 180: with 1000 as the present time, 820 is still too close and
  // 819 is enough.
  EXPECT_FALSE(with([](auto& u) { u.vpr = 1000 - 180; }));
  EXPECT_TRUE(with([](auto& u) { u.vpr = 1000 - 181; }));

  rec.calls.clear();
  engine::Scope owner;
  // The second service is asked at once. The first follows after 15 s if the second still has
  // nothing loaded, which holds here because loaded is empty.
  dll::zagruzit_reklamu_admob(owner, ok);
  EXPECT_EQ(rec.calls, std::vector<std::string>{"second load Interstitial_Android"});
  engine::advance(15000);
  EXPECT_EQ(rec.calls.back(), "first load interstitial unit-i MA");

  // A second-service interstitial that loads within 15 s keeps the first from loading.
  rec.calls.clear();
  dll::zagruzit_reklamu_admob(owner, ok);
  // Added after the request but before the 15 s are over, so the late check finds an ad and does
  // not ask the first service.
  rec.loaded.insert("second Interstitial_Android");
  engine::advance(15000);
  EXPECT_EQ(rec.calls, std::vector<std::string>{"second load Interstitial_Android"});
  // Already loaded: nothing to load now, and the first waits for nothing.
  rec.calls.clear();
  dll::zagruzit_reklamu_admob(owner, ok);
  engine::advance(15000);
  EXPECT_TRUE(rec.calls.empty());
  // An owner that ends (the table left) stops the late load.
  rec.loaded.clear();
  dll::zagruzit_reklamu_admob(owner, ok);
  // The waiting belongs to the owner: cancelling it removes the late load, while the request
  // already made to the second service stands.
  owner.cancel();
  engine::advance(15000);
  EXPECT_EQ(rec.calls, std::vector<std::string>{"second load Interstitial_Android"});
}

TEST_F(AdsTest, NoInterstitialWithoutTheFirstServiceOrOnThisDesktop) {
  configure();
  // The same conditions that were enough in the test before, now without any service set up.
  EXPECT_FALSE(dll::nado_zagruzit_mezhstranichnuyu({true, 3, std::nullopt, 1000, true}));
  dll::nastroit_reklamu_i_analitiku();
  engine::pref_set("LOY", "1");
  rec.calls.clear();
  engine::Scope owner;
  // This overload takes the hand's number and finds the other conditions itself. Hand 5 and LOY
  // meet theirs, so that they are not what prevents the load.
  dll::zagruzit_reklamu_admob(owner, 5);  // this platform is not an Android device
  engine::advance(20000);
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(AdsTest, TheShellsOperationsUseTheirKindsAndPlacements) {
  // Not set up: neither service is there, and the consent form is harmless.
  EXPECT_FALSE(dll::first_ads() || dll::second_ads());
  dll::pokazat_formu_soglasiya_esli_gotova();
  configure();
  dll::nastroit_reklamu_i_analitiku();
  ASSERT_TRUE(dll::first_ads() && dll::second_ads());
  dll::AdService& first = *dll::first_ads();
  dll::AdService& second = *dll::second_ads();
  EXPECT_FALSE(first.rewarded_loaded() || second.rewarded_loaded() || first.interstitial_loaded() ||
               second.interstitial_loaded());
  rec.calls.clear();
  // Loading and showing use different names for the first service: it loads "rewarded" but asks
  // for and shows "rewardedVideo".
  rec.loaded = {"first rewardedVideo", "second Rewarded_Android", "first interstitial",
                "second Interstitial_Android"};
  EXPECT_TRUE(first.rewarded_loaded() && second.rewarded_loaded() && first.interstitial_loaded() &&
              second.interstitial_loaded());
  first.load_rewarded(true);
  first.show_rewarded();
  // true picks the configured Rewarded_First, false Rewarded_Android. Showing and the loaded check
  // use Rewarded_Android in either case.
  second.load_rewarded(true);
  second.load_rewarded(false);
  second.show_rewarded();
  first.show_interstitial();
  second.show_interstitial();
  dll::pokazat_formu_soglasiya_esli_gotova();  // not ready: not shown
  rec.first_listener({"loaded", "ump"});
  dll::pokazat_formu_soglasiya_esli_gotova();
  dll::pokazat_formu_soglasiya_esli_gotova();  // once per loading
  EXPECT_EQ(rec.calls, (std::vector<std::string>{
                           "first load rewarded unit-r MA", "first show rewardedVideo",
                           "second load Rewarded_First", "second load Rewarded_Android",
                           "second show Rewarded_Android", "first show interstitial",
                           "second show Interstitial_Android", "first show consent form"}));
  // Showing an interstitial sends an event, showing a rewarded ad does not. app_started is absent
  // because the clock has not moved.
  EXPECT_EQ(rec.events, (decltype(rec.events){{"ev_admob_shown", "ok"}, {"ev_unity_shown", "ok"}}));
}

// The phases the objects read and write are the ones the game's getters and setters hold.
TEST_F(AdsTest, TheServicesPhasesAreTheGamesPhases) {
  configure();
  dll::nastroit_reklamu_i_analitiku();
  ASSERT_TRUE(dll::first_ads() && dll::second_ads());
  rec.first_listener({"init", ""});
  rec.second_listener("completed");
  EXPECT_EQ(dll::first_ads()->phase(), "init");
  EXPECT_EQ(dll::second_ads()->phase(), "completed");
  // The other direction: a phase set through the object must be what the game's getter returns.
  dll::first_ads()->set_phase("loading");
  dll::second_ads()->set_phase("paid");
  EXPECT_EQ(dll::get_admob_faza(), "loading");
  EXPECT_EQ(dll::get_unity_faza(), "paid");
  dll::sbrosit_reklamu();
  EXPECT_FALSE(dll::first_ads() || dll::second_ads());
  // The getter works without the services and gives an empty phase, not the "loading" set above.
  EXPECT_EQ(dll::get_admob_faza(), "");
}

TEST_F(AdsTest, EveryHandSendsGameStarted) {
  configure();
  dll::nastroit_reklamu_i_analitiku();
  engine::pref_set("MIN_ST", "0");
  auto table = std::make_unique<mig::Table>();
  table->reinicial();
  table->set_mozhno_uzhe_povtoryat(false);
  table->igra();
  // Exactly one event for the hand; the 5 s before app_started have not passed.
  EXPECT_EQ(rec.events, (decltype(rec.events){{"game_started", "ok"}}));
  // Timers go first, so that nothing the hand has scheduled can run while the table is being taken
  // down.
  engine::cancel_all_timers_and_transitions();
  table->udalit_vse_avatary_i_stol();
}

}  // namespace
}  // namespace kavra::testing
