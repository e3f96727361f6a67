// The shell on the virtual clock with a fake online layer whose answers a test sets: the
// developer's message, whether reports go out, and two advertising services that play
// their phases as a test tells them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/system.h"
#include "engine/widgets/widgets.h"
#include "main/online.h"
#include "main/screens.h"
#include "main/shell.h"
#include "main/shell_texts.h"

namespace kavra::testing {

struct FakeAds : dll::AdService {
  std::string phase_;
  bool rewarded = false, interstitial = false;
  int rewarded_shown = 0, rewarded_loads = 0, interstitials_shown = 0;
  std::string phase() const override { return phase_; }
  void set_phase(const std::string& p) override { phase_ = p; }
  bool rewarded_loaded() const override { return rewarded; }
  void load_rewarded(bool) override { ++rewarded_loads; }
  void show_rewarded() override {
    ++rewarded_shown;
    rewarded = false;
  }
  bool interstitial_loaded() const override { return interstitial; }
  void show_interstitial() override {
    ++interstitials_shown;
    interstitial = false;
  }
};

struct Mail {
  std::string text, subject;
  bool notify;
};

struct FakeOnline : main::Online {
  std::optional<std::string> message;
  bool mail_goes_out = true;
  bool mail_later = false;  // the answers wait in mail_answers
  std::vector<std::function<void(bool)>> mail_answers;
  bool ads = false;
  FakeAds first, second;
  std::vector<Mail> mails;
  std::vector<std::string> events;
  int fetches = 0, downloads = 0;

  void start_fetches() override { ++fetches; }
  void download_pictures() override { ++downloads; }
  void send_mail(const std::string& text, bool notify, const std::string& subject,
                 std::function<void(bool)> done) override {
    mails.push_back({text, subject, notify});
    if (mail_later)
      mail_answers.push_back(std::move(done));
    else if (done)
      done(mail_goes_out);
  }
  // Answers at once, or keeps the answer for answer_message() when `message_later`.
  void fetch_message(const std::string&,
                     std::function<void(std::optional<std::string>)> done) override {
    if (message_later)
      pending_message = std::move(done);
    else if (message)
      done(message);
  }
  void answer_message() {
    if (pending_message) pending_message(message);
  }
  bool message_later = false;
  std::function<void(std::optional<std::string>)> pending_message;
  void analytics(const std::string& event, const std::string&) override { events.push_back(event); }
  bool ads_set_up() const override { return ads; }
  dll::AdService* first_ads() override { return ads ? &first : nullptr; }
  dll::AdService* second_ads() override { return ads ? &second : nullptr; }
  bool consent_form_ready() const override { return false; }
  void show_consent_form() override {}
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RuntimeOptions o;
    o.virtual_clock = true;
    o.start_unix_seconds = kStart;
    o.resource_dir = KAVRA_ASSET_DIR;
    engine::runtime_start(o);
    engine::prefs_close();
    engine::pref_set("UI_LANG", "0");
    engine::set_link_opener([this](const std::string& url) {
      links.push_back(url);
      return true;
    });
    engine::clear_exit_request();
  }
  void TearDown() override {
    shell.reset();
    engine::set_link_opener({});
    engine::clear_exit_request();
    engine::runtime_stop();
    engine::prefs_close();
  }

  // A start of the app: a fresh shell over the preferences as they stand.
  void start_app() {
    shell.reset();
    auto fake = std::make_unique<FakeOnline>();
    online = fake.get();
    online->message = next_message;
    online->message_later = next_message_later;
    online->ads = next_ads;
    shell = std::make_unique<main::Shell>(std::move(fake));
    // Tests that do not test the guide play as a scripted run does, without it.
    shell->guide = with_guide;
    shell->start_up();
  }

  static void press(const std::string& key) {
    engine::input_key({key, true});
    engine::input_key({key, false});
  }
  static void back() { press("back"); }
  // Taps the text shown on screen; false when it is not there.
  static bool tap_text(const dll::Text3& t, int lang = 0) {
    engine::Obj o = engine::find_text(dll::tr(t, lang));
    return o && engine::tap_object(o);
  }
  // Every line of a text is on screen (texts with line breaks stand as one text a line).
  static bool shows(const dll::Text3& t, int lang = 0) {
    std::string all = dll::tr(t, lang);
    std::size_t from = 0;
    for (std::size_t nl = 0; from <= all.size(); from = nl + 1) {
      nl = all.find('\n', from);
      if (nl == std::string::npos) nl = all.size();
      if (!engine::find_text(all.substr(from, nl - from))) return false;
    }
    return true;
  }
  static bool touch_named(const std::string& name) {
    engine::Obj o = engine::find_named(name);
    if (!o) return false;
    bool ok = engine::touch_object(o, engine::TouchEvent::Phase::began);
    engine::touch_object(o, engine::TouchEvent::Phase::ended);
    return ok;
  }
  bool showing(main::ScreenKind k) const { return shell && shell->showing(k); }
  static std::int64_t balance() { return engine::pref_get_int("S4_I1").value_or(-1); }

  static constexpr std::int64_t kStart = 1'700'000'000;
  std::unique_ptr<main::Shell> shell;
  FakeOnline* online = nullptr;
  std::optional<std::string> next_message;
  bool next_message_later = false;
  bool next_ads = false;
  bool with_guide = false;
  std::vector<std::string> links;
};

}  // namespace kavra::testing
