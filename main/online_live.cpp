// The shell's online interface over the online layer of the shared module and the
// avatar module. With an empty online configuration every request is skipped and nothing
// is set up, so the game behaves as the offline one does.
#include "main/online.h"
#include "mnt/picture_store.h"
#include "online/services.h"

namespace kavra::main {

namespace {

class FirstAds final : public AdService {
 public:
  std::string phase() const override { return dll::get_admob_faza(); }
  void set_phase(const std::string& p) override { dll::set_admob_faza(p); }
  bool rewarded_loaded() const override { return dll::admob_rewarded_loaded(); }
  void load_rewarded(bool) override { dll::admob_load_rewarded(); }
  void show_rewarded() override { dll::admob_show_rewarded(); }
  bool interstitial_loaded() const override { return dll::admob_interstitial_loaded(); }
  void show_interstitial() override { dll::admob_show_interstitial(); }
};

class SecondAds final : public AdService {
 public:
  std::string phase() const override { return dll::get_unity_faza(); }
  void set_phase(const std::string& p) override { dll::set_unity_faza(p); }
  bool rewarded_loaded() const override { return dll::unity_rewarded_loaded(); }
  void load_rewarded(bool first_load) override { dll::unity_load_rewarded(first_load); }
  void show_rewarded() override { dll::unity_show_rewarded(); }
  bool interstitial_loaded() const override { return dll::unity_interstitial_loaded(); }
  void show_interstitial() override { dll::unity_show_interstitial(); }
};

class Live final : public Online {
 public:
  // The shared module sets up advertising and analytics as it loads.
  Live() { dll::nastroit_reklamu_i_analitiku(); }

  void start_fetches() override {
    dll::polu4it_gorod_i_stranu();
    dll::polu4it_URL_bazy_kartinok();
    dll::polu4it_koli4estko_kartinok_is_dns();
    dll::polu4it_nomer_poslednei_dostupnoi_versii_igry();
  }
  void download_pictures() override { mnt::ska4at_vse_avatary(); }
  void send_mail(const std::string& text, bool notify, const std::string& subject,
                 std::function<void(bool)> done) override {
    dll::send_mail(text, notify, subject, std::move(done));
  }
  void fetch_message(const std::string& device_key,
                     std::function<void(std::optional<std::string>)> done) override {
    dll::polu4it_soob6eniye_razrabot4ika(device_key, std::move(done));
  }
  void analytics(const std::string& event, const std::string& value) override {
    dll::otpravit_sobytie_analitiki(event, value);
  }
  bool ads_set_up() const override { return dll::admob() != nullptr; }
  AdService* first_ads() override { return dll::admob() ? &first_ : nullptr; }
  AdService* second_ads() override { return dll::unity_ads() ? &second_ : nullptr; }
  bool consent_form_ready() const override {
    return dll::get_gotovnost_pokaza_formy_soglasiya_admob();
  }
  void show_consent_form() override { dll::pokazat_formu_soglasiya_esli_gotova(); }

 private:
  FirstAds first_;
  SecondAds second_;
};

}  // namespace

std::unique_ptr<Online> make_online() {
  return std::make_unique<Live>();
}

}  // namespace kavra::main
