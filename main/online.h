// What the shell asks of the online layer, in one narrow interface: the start-up fetches,
// the report channel, the developer's message, analytics and the two advertising services.
// Tests play it with fakes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "online/ads.h"

namespace kavra::main {

class Online {
 public:
  virtual ~Online() = default;

  // The four start-up fetches (geographic lookup, pictures' base address and count, latest
  // version); each stores its preference when it answers. Nothing waits for them.
  virtual void start_fetches() = 0;
  // The opponents' picture download.
  virtual void download_pictures() = 0;

  // The report channel. With `notify` the channel itself tells the user how it went;
  // `done` (may be empty) hears whether the report was sent, on the event thread.
  virtual void send_mail(const std::string& text, bool notify, const std::string& subject,
                         std::function<void(bool sent)> done) = 0;

  // The developer's message for this device key, already decrypted, or nothing when there
  // is none or the answer is not accepted. `done` runs on the event thread, at most once.
  virtual void fetch_message(const std::string& device_key,
                             std::function<void(std::optional<std::string> message)> done) = 0;

  // Analytics; ignored when the service is not set up.
  virtual void analytics(const std::string& event, const std::string& value) = 0;

  // The three services are set up together or not at all. Without them the two advertising
  // services below (the online layer's, online/ads.h) are absent.
  virtual bool ads_set_up() const = 0;
  virtual dll::AdService* first_ads() = 0;
  virtual dll::AdService* second_ads() = 0;
  // The first service's consent form: ready to be shown once; showing clears the flag.
  virtual bool consent_form_ready() const = 0;
  virtual void show_consent_form() = 0;
};

// The online layer of the shared module, as configured. Without configured services the
// fetches are skipped, reports fail (telling the user when asked to), there is never a
// message, analytics is dropped and no advertising is set up.
std::unique_ptr<Online> make_online();

}  // namespace kavra::main
