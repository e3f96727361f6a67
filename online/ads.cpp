/*
 * Sets up an analytics service and two advertising services when two configured system properties
 * match, and stays inert otherwise. The services and their last phases sit in one shared State;
 * callbacks from the ad services update it and pass chosen events on to analytics. Callers reach
 * the ad services through raw accessors or through the common AdService interface, and both give
 * null until the set-up has succeeded. Interstitials are loaded from the second service first,
 * with the first one as a delayed fallback.
 */
#include "online/ads.h"

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/system.h"
#include "online/online_config.h"
#include "online/system_properties.h"

namespace kavra::dll {

using engine::llog;

namespace {

constexpr std::int64_t kAppStartedDelayMs = 5000;
constexpr std::int64_t kFirstServiceFallbackMs = 15000;
constexpr long long kSecondsBetweenInterstitials = 180;
constexpr int kFirstHandWithInterstitials = 3;

// The services are null until nastroit_reklamu_i_analitiku succeeds and again after
// sbrosit_reklamu; the provider is the one part that outlives a reset.
struct State {
  std::function<AdServices()> provider;
  AdServices services;
  std::string admob_faza;
  std::string unity_faza;
  bool can_show_consent_form = false;
  engine::Timer app_started;
};

State& state() {
  static State s;
  return s;
}

bool set_up_condition() {
  auto holds = [](const char* property, const char* expected) {
    auto name = online_value(property);
    auto want = online_value(expected);
    // A missing setting counts as no match, as does a missing property below, so without its
    // configuration the set-up does not happen.
    if (!name || !want) return false;
    auto value = system_property(*name);
    return value && *value == *want;
  };
  return holds(setting::ads_property_1, setting::ads_value_1) &&
         holds(setting::ads_property_2, setting::ads_value_2);
}

std::string value_of(const char* name) {
  return online_value(name).value_or("");
}

void on_first_service(const AdEvent& e) {
  State& s = state();
  auto is = [](const std::string& text, const char* name) {
    // An absent setting matches nothing, so its branch is passed over and the later ones are still
    // tried.
    auto v = online_value_quiet(name);
    return v && text == *v;
  };
  if (is(e.phase, setting::admob_phase_init)) {
    s.admob_faza = e.phase;
    // The event may find no service in the state, as after a reset, so the pointer is tested
    // before use.
    if (!s.services.first) return;
    ConsentStatus c = s.services.first->consent_form_status();
    // The form is loaded only while it is available and consent is still open. The "loaded" event
    // of type "ump" below then marks it as ready to show.
    if (c.form_status == "available" && c.consent_status != "obtained")
      s.services.first->load_consent_form();
  } else if (is(e.phase, setting::admob_phase_reward) && is(e.type, setting::admob_kind_rewarded)) {
    s.admob_faza = e.phase;
    otpravit_sobytie_iz_nastroek(setting::event_admob_reward);
  } else if (is(e.phase, setting::admob_phase_clicked)) {
    llog("Пользователь нажал на рекламу.");
    if (is(e.type, setting::admob_kind_rewarded))
      otpravit_sobytie_iz_nastroek(setting::event_admob_rewarded_clicked);
    else if (is(e.type, setting::admob_kind_interstitial))
      otpravit_sobytie_iz_nastroek(setting::event_admob_interstitial_clicked);
  } else if (is(e.phase, setting::admob_phase_further) &&
             is(e.type, setting::admob_kind_interstitial)) {
    otpravit_sobytie_iz_nastroek(setting::event_admob_interstitial_further);
  } else if (e.phase == "loaded" && e.type == "ump") {
    // Only noted here; pokazat_formu_soglasiya_esli_gotova shows the form when its caller chooses
    // the moment.
    s.can_show_consent_form = true;
  }
}

void on_second_service(const std::string& phase) {
  State& s = state();
  if (phase == "init") {
    if (s.services.second) s.services.second->give_user_consent();
    s.unity_faza = "init";
  } else if (phase == "completed") {
    s.unity_faza = "completed";
    otpravit_sobytie_iz_nastroek(setting::event_unity_completed);
  } else if (phase == "clicked") {
    otpravit_sobytie_iz_nastroek(setting::event_unity_clicked);
  }
}

}  // namespace

void set_ad_service_provider(std::function<AdServices()> provider) {
  state().provider = std::move(provider);
}

void nastroit_reklamu_i_analitiku() {
  State& s = state();
  if (!set_up_condition() || !s.provider) return;
  AdServices made = s.provider();
  // Tested on the local copy, so an incomplete set is destroyed on return and the state keeps what
  // it had.
  if (!made.analytics || !made.first || !made.second) return;  // all three or none
  // Stored before any init call, because the services' callbacks look for them in the state.
  s.services = std::move(made);
  s.services.analytics->init();
  // The timer is kept in the state so that sbrosit_reklamu can cancel it.
  s.app_started = engine::timer_after(kAppStartedDelayMs,
                                      [] { otpravit_sobytie_analitiki("app_started", "ok"); });
  s.services.first->init(on_first_service, value_of(setting::admob_app_id), false);
  s.services.second->set_personalized_ads(true);
  s.services.second->set_privacy_mode("none");
  s.services.second->init(on_second_service, value_of(setting::unity_game_id), false);
}

void sbrosit_reklamu() {
  State& s = state();
  s.app_started.cancel();
  // Taken out first, since assigning a fresh State would clear it with the rest; putting it back
  // lets a later set-up ask it for new services.
  auto provider = std::move(s.provider);
  s = State{};
  s.provider = std::move(provider);
}

// The state owns the service. A reset or another set-up destroys it, so ask again each time and do
// not keep the pointer; the same holds for admob and unity_ads.
AnalyticsService* googleAnalytics() {
  return state().services.analytics.get();
}
FirstAdService* admob() {
  return state().services.first.get();
}
SecondAdService* unity_ads() {
  return state().services.second.get();
}

const std::string& get_admob_faza() {
  return state().admob_faza;
}
void set_admob_faza(const std::optional<std::string>& faza) {
  // An empty optional leaves the phase as it was; only an empty string clears it.
  if (faza) state().admob_faza = *faza;
}
const std::string& get_unity_faza() {
  return state().unity_faza;
}
void set_unity_faza(const std::optional<std::string>& faza) {
  if (faza) state().unity_faza = *faza;
}
bool get_gotovnost_pokaza_formy_soglasiya_admob() {
  return state().can_show_consent_form;
}
void set_bol6e_ne_pokazyvat_formu_soglasiya_admob() {
  state().can_show_consent_form = false;
}

namespace {

// What sets one service apart, but for its loading of a rewarded ad.
template <class Service>
struct ServiceFacts {
  // Pointers to members, not to objects: each call looks into the current state, so the facts stay
  // valid when the services are replaced.
  std::unique_ptr<Service> AdServices::*service;
  std::string State::*phase;
  const char* rewarded;            // the rewarded kind or placement itself
  const char* interstitial;        // the setting that holds the interstitial's
  const char* interstitial_shown;  // the setting that names the event of its view
};

// Handed out only while the services are set up, so it reaches its service unchecked.
template <class Service>
class ServiceAds : public AdService {
 public:
  explicit ServiceAds(const ServiceFacts<Service>& facts) : facts_(facts) {}
  std::string phase() const override { return state().*facts_.phase; }
  void set_phase(const std::string& p) override { state().*facts_.phase = p; }
  bool rewarded_loaded() const override { return service().is_loaded(facts_.rewarded); }
  void show_rewarded() override { service().show(facts_.rewarded); }
  bool interstitial_loaded() const override {
    return service().is_loaded(value_of(facts_.interstitial));
  }
  void show_interstitial() override {
    service().show(value_of(facts_.interstitial));
    otpravit_sobytie_iz_nastroek(facts_.interstitial_shown);
  }

 protected:
  // Dereferences without a test. An AdService pointer kept from before a reset would reach a null
  // service here, so callers get it anew from first_ads or second_ads.
  Service& service() const { return *(state().services.*facts_.service); }

 private:
  ServiceFacts<Service> facts_;
};

class FirstAds final : public ServiceAds<FirstAdService> {
 public:
  FirstAds()
      : ServiceAds({&AdServices::first, &State::admob_faza, kRewardedVideo,
                    setting::admob_kind_interstitial, setting::event_admob_interstitial_shown}) {}
  // Loaded under the enciphered kind, shown and asked for as "rewardedVideo".
  void load_rewarded(bool) override {
    service().load(value_of(setting::admob_kind_rewarded), value_of(setting::admob_unit_rewarded),
                   kMaxContentRating);
  }
};

class SecondAds final : public ServiceAds<SecondAdService> {
 public:
  SecondAds()
      : ServiceAds({&AdServices::second, &State::unity_faza, kRewardedPlacement,
                    setting::unity_placement_interstitial,
                    setting::event_unity_interstitial_shown}) {}
  // The first load takes its placement from the settings, the later ones use the fixed name that
  // show_rewarded and rewarded_loaded ask for.
  void load_rewarded(bool first_load) override {
    service().load(first_load ? value_of(setting::unity_placement_rewarded_first)
                              : std::string(kRewardedPlacement));
  }
};

}  // namespace

// The static object holds no service of its own, so one instance serves through resets; only the
// test decides whether it is handed out.
AdService* first_ads() {
  static FirstAds ads;
  return admob() ? &ads : nullptr;
}
AdService* second_ads() {
  static SecondAds ads;
  return unity_ads() ? &ads : nullptr;
}
void pokazat_formu_soglasiya_esli_gotova() {
  if (!admob() || !get_gotovnost_pokaza_formy_soglasiya_admob()) return;
  // Cleared before showing, so one loaded form is shown once; another needs a new "loaded" event.
  set_bol6e_ne_pokazyvat_formu_soglasiya_admob();
  admob()->show_consent_form();
}

void otpravit_sobytie_analitiki(const std::string& name, const std::string& value) {
  if (auto* a = googleAnalytics()) a->log_event(name, value);
}

void otpravit_sobytie_iz_nastroek(const char* setting_name) {
  // Without analytics the setting is not even read. A setting that is missing sends no event.
  if (!googleAnalytics()) return;
  if (auto name = online_value(setting_name)) otpravit_sobytie_analitiki(*name, "ok");
}

bool nado_zagruzit_mezhstranichnuyu(const UsloviyaMezhstranichnoi& u) {
  // No recorded time counts as long ago. The comparison is strict: with the last one at 1000, 1180
  // is still too soon and 1181 is enough.
  bool long_since_last = !u.vpr || u.seichas - *u.vpr > kSecondsBetweenInterstitials;
  // Hands 1 and 2 get no interstitial. The first service must exist even though the second is
  // asked first.
  return u.android_device && u.nomer_igry >= kFirstHandWithInterstitials && admob() &&
         long_since_last && u.loy;
}

void zagruzit_reklamu_admob(engine::Scope& owner, const UsloviyaMezhstranichnoi& u) {
  if (!nado_zagruzit_mezhstranichnuyu(u)) return;
  std::string placement = value_of(setting::unity_placement_interstitial);
  // An ad already loaded is not asked for again, so repeated calls do not pile up requests.
  if (unity_ads() && !unity_ads()->is_loaded(placement)) unity_ads()->load(placement);
  // After 15 s the first service is asked only if the second still has nothing and it has no
  // interstitial itself. Both are fetched anew inside, since a reset may have come in between. The
  // wait belongs to the owner's scope and is dropped when that is cancelled.
  owner.after(kFirstServiceFallbackMs, [placement] {
    std::string kind = value_of(setting::admob_kind_interstitial);
    bool second_has = unity_ads() && unity_ads()->is_loaded(placement);
    if (second_has || !admob() || admob()->is_loaded(kind)) return;
    admob()->load(kind, value_of(setting::admob_unit_interstitial), kMaxContentRating);
  });
}

void zagruzit_reklamu_admob(engine::Scope& owner, int nomer_igry) {
  UsloviyaMezhstranichnoi u;
  u.android_device = engine::platform() == "android" && engine::environment() == "device";
  u.nomer_igry = nomer_igry;
  u.vpr = engine::pref_get_int("VPR");
  u.seichas = engine::unix_seconds();
  // Only the presence of LOY counts; its value is not looked at.
  u.loy = engine::pref_get("LOY").has_value();
  zagruzit_reklamu_admob(owner, u);
}

}  // namespace kavra::dll
