// The online layer of a build without configured services.
#include "dll/lang.h"
#include "dll/table_texts.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/system.h"
#include "engine/widgets.h"
#include "main/online.h"

namespace kavra::app {

namespace {

// The captions stand in the order English, Russian, Chinese, and tr picks one by the language
// number.
constexpr Text3 kErrorTitle = {"Error", "Ошибка", "错误"};
constexpr Text3 kNotSent = {"Your message could not be sent for some reason.",
                            "По какой-то причине отправить ваше сообщение не удалось.",
                            "由于某种原因无法发送您的消息。"};

class Offline final : public Online {
 public:
  void start_fetches() override {}
  void download_pictures() override {}

  // With no channel every report fails at once, as one would without a network.
  void send_mail(const std::string&, bool notify, const std::string& subject,
                 std::function<void(bool)> done) override {
    engine::llog("Отчёт не отправлен (нет сервиса): ", subject);
    if (notify) {
      // The language is worked out anew from the stored choice and the system's, since this class
      // has no shell to ask for ui_lang.
      int lang = dll::get_ui_lang(engine::pref_get("UI_LANG"), engine::system_language());
      engine::show_alert(tr(kErrorTitle, lang), tr(kNotSent, lang), {"OK"}, [](int) {});
    }
    // Runs before send_mail returns, so a caller must set its state before the call:
    // FeedbackScreen raises sending_ first, otherwise it would stay raised for good. An empty done
    // is skipped because calling it would throw.
    if (done) done(false);
  }

  // The callback is dropped without being called, which the interface's "at most once" allows.
  void fetch_message(const std::string&, std::function<void(std::optional<std::string>)>) override {
  }
  void analytics(const std::string&, const std::string&) override {}
  bool ads_set_up() const override { return false; }
  AdService* first_ads() override { return nullptr; }
  AdService* second_ads() override { return nullptr; }
  bool consent_form_ready() const override { return false; }
  void show_consent_form() override {}
};

}  // namespace

std::unique_ptr<Online> make_offline() {
  return std::make_unique<Offline>();
}

}  // namespace kavra::app
