// The shell's online interface over the online layer of the shared module and the
// avatar module. With an empty online configuration every request is skipped and nothing
// is set up, so the game behaves as the offline one does.
#include "main/online.h"
#include "mnt/picture_store.h"
#include "online/services.h"

namespace kavra::main {

namespace {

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
  dll::AdService* first_ads() override { return dll::first_ads(); }
  dll::AdService* second_ads() override { return dll::second_ads(); }
  bool consent_form_ready() const override {
    return dll::get_gotovnost_pokaza_formy_soglasiya_admob();
  }
  void show_consent_form() override { dll::pokazat_formu_soglasiya_esli_gotova(); }
};

}  // namespace

std::unique_ptr<Online> make_online() {
  return std::make_unique<Live>();
}

}  // namespace kavra::main
