// Advertising and analytics behind interfaces: an analytics service, a first advertising
// service (interstitial and rewarded ads, a consent form) and a second one (placements).
// They are set up once, when the shared module loads, and only when the set-up condition
// holds: two system properties equal two expected values (names and values are settings).
// This platform ships no ad service, so its provider gives none and everything reports
// "not set up"; tests install a provider of fakes that play the phases.
//
// For the shell: the top-up reads and writes the phases, loads and shows rewarded ads and
// the consent form through the two AdService objects; leaving the table shows an
// interstitial; events go through otpravit_sobytie_analitiki.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scope.h"

namespace kavra::dll {

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void init() = 0;
  virtual void log_event(const std::string& name, const std::string& value) = 0;
};

struct AdEvent {
  std::string phase;
  std::string type;  // the advertisement kind ("ump" for the consent form)
};
struct ConsentStatus {
  std::string form_status;     // "available" when a form can be loaded
  std::string consent_status;  // "obtained" once the user answered
};

class FirstAdService {
 public:
  virtual ~FirstAdService() = default;
  virtual void init(std::function<void(const AdEvent&)> listener, const std::string& app_id,
                    bool test_mode) = 0;
  virtual bool is_loaded(const std::string& kind) = 0;
  virtual void load(const std::string& kind, const std::string& ad_unit,
                    const std::string& max_content_rating) = 0;
  virtual void show(const std::string& kind) = 0;
  virtual ConsentStatus consent_form_status() = 0;
  virtual void load_consent_form() = 0;
  virtual void show_consent_form() = 0;
};

class SecondAdService {
 public:
  virtual ~SecondAdService() = default;
  virtual void set_personalized_ads(bool on) = 0;
  virtual void set_privacy_mode(const std::string& mode) = 0;
  virtual void init(std::function<void(const std::string& phase)> listener,
                    const std::string& game_id, bool test_mode) = 0;
  virtual void give_user_consent() = 0;
  virtual bool is_loaded(const std::string& placement) = 0;
  virtual void load(const std::string& placement) = 0;
  virtual void show(const std::string& placement) = 0;
};

struct AdServices {
  std::unique_ptr<AnalyticsService> analytics;
  std::unique_ptr<FirstAdService> first;
  std::unique_ptr<SecondAdService> second;
};

// The platform's services; the default provider gives none.
void set_ad_service_provider(std::function<AdServices()> provider);

// Kinds and ratings that are not settings.
inline constexpr const char* kRewardedVideo = "rewardedVideo";
inline constexpr const char* kRewardedPlacement = "Rewarded_Android";
inline constexpr const char* kMaxContentRating = "MA";

// Set-up, when the shared module loads: with the condition, all three services are made
// and initialised (analytics first; "app_started" 5000 ms later), else none.
void nastroit_reklamu_i_analitiku();
// Forgets the services and phases (a new run in tests).
void sbrosit_reklamu();

// The handles; absent when not set up.
AnalyticsService* googleAnalytics();
FirstAdService* admob();
SecondAdService* unity_ads();

const std::string& get_admob_faza();
void set_admob_faza(const std::optional<std::string>& faza);  // absent: ignored
const std::string& get_unity_faza();
void set_unity_faza(const std::optional<std::string>& faza);
bool get_gotovnost_pokaza_formy_soglasiya_admob();
void set_bol6e_ne_pokazyvat_formu_soglasiya_admob();

// One advertising service as the top-up screen and the table's exit see it, with its own
// kinds and placements. Phases are the service's texts: "" before initialisation, "init",
// "loading", "reward" (first service) or "completed" (second service) after a rewarded
// view, "paid" once credited; they are the ones get/set_admob_faza and
// get/set_unity_faza read and write.
class AdService {
 public:
  virtual ~AdService() = default;
  virtual std::string phase() const = 0;
  virtual void set_phase(const std::string& phase) = 0;
  virtual bool rewarded_loaded() const = 0;
  // The top-up's first load of a window, or a reload after a view (the second service
  // loads another placement then).
  virtual void load_rewarded(bool first_load) = 0;
  virtual void show_rewarded() = 0;
  virtual bool interstitial_loaded() const = 0;
  // Shows it and sends its analytics event.
  virtual void show_interstitial() = 0;
};

// The two services as the shell uses them; absent when not set up.
//   first:  rewarded kind "rewardedVideo", loaded with the enciphered kind and ad unit and
//           rating "MA"; the enciphered interstitial kind.
//   second: rewarded placement "Rewarded_Android", the first load of the top-up with the
//           enciphered placement; the enciphered interstitial placement.
AdService* first_ads();
AdService* second_ads();

// Shows the consent form when it is ready, clearing the flag first, so it shows once.
void pokazat_formu_soglasiya_esli_gotova();

// An analytics event, sent only when the analytics service is set up.
void otpravit_sobytie_analitiki(const std::string& name, const std::string& value);
// An event whose name is a setting, with the value "ok".
void otpravit_sobytie_iz_nastroek(const char* setting_name);

// The conditions of loading interstitials between hands.
struct UsloviyaMezhstranichnoi {
  bool android_device = false;   // platform "android", environment "device"
  int nomer_igry = 0;            // hands of this visit, from 0
  std::optional<long long> vpr;  // time of the last ad view (Unix seconds)
  long long seichas = 0;         // now (Unix seconds)
  bool loy = false;              // the rating dialog was answered or dismissed
};
bool nado_zagruzit_mezhstranichnuyu(const UsloviyaMezhstranichnoi& u);

// At the start of a hand: when the conditions hold (and the first service is set up),
// loads the second service's interstitial if not loaded, and after 15000 ms, on the
// owner's scope, the first service's if neither has one.
void zagruzit_reklamu_admob(engine::Scope& owner, int nomer_igry);
void zagruzit_reklamu_admob(engine::Scope& owner, const UsloviyaMezhstranichnoi& u);

}  // namespace kavra::dll
