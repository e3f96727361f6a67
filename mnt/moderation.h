// The moderation of player one's picked avatar and the scaling of a picture that passed:
// the moderation settings from five resolver lookups, a text-recognition check, an
// adult-content check, then compression and a scaled copy whose shorter side is 350. The
// settings screen starts it and polls the status; the job runs on its own afterwards, so
// a request already sent completes even when the screen has closed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavra::mnt {

// Statuses of get_status_moder (nothing: no result yet, cancelled, or a settings lookup
// failed).
inline constexpr int kModerPassed = 0;
inline constexpr int kModerText = 1;
inline constexpr int kModerAdult = 2;
inline constexpr int kModerFailed = 3;

// Starts the moderation of a file of the data directory and returns at once; a moderation
// or scaling still running is replaced. On a pass the scaling follows by itself.
void moder_kartinki(const std::string& nazvanie_faila_v_doc_dir);
std::optional<int> get_status_moder();
// Cancels the request held (the latest upload, key lookup or scaled download) and resets
// the status; without one it does nothing.
void net_cancel();
// Compresses and scales the picture named by AVATAR; on success AVATAR names the scaled
// copy and HAPP holds its digest.
void sdelat_razmer_avatara_350_x_Y();

// Ends whatever runs and forgets the remembered compression key (a new runtime).
void moderation_reset();

// Reading the services' answers. Each marker counts only when it is found past the
// answer's sixth character.
// The recognised text: after `,"Text":"` up to the next `","`.
std::optional<std::string> raspoznannyy_tekst(std::string_view answer);
// The adult-content verdict: after `"Result":` up to the next comma (or the end).
std::optional<std::string> rezultat_vzroslogo(std::string_view answer);
// The compressed picture's address: with "ratio" and "url" in the answer, the text after
// the first `url` and `":"` up to the answer's end less three characters.
std::optional<std::string> adres_szhatogo(std::string_view answer);
// The resize body for a picture of w x h: the shorter side becomes 350.
std::string telo_razmera(int w, int h);
// Recognised text longer than this many characters counts as readable text.
inline constexpr std::size_t kLongestHarmlessText = 8;

}  // namespace kavra::mnt
