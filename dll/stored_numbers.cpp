#include "dll/stored_numbers.h"

#include <limits>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"

namespace kavra::dll {

namespace {

using engine::PrefsForm;

constexpr long long kAny = std::numeric_limits<long long>::max();

// One line a key. Keys set from online answers (URL_BK, URL_KKA, PDV, GOR, ...) are the
// answers' texts and are checked where they are read.
constexpr engine::PrefsKey kStoredKeys[] = {
    // Written at every start since the first build: a save without it is not the game's.
    {.key = "rnd_id_sost", .always_written = true},
    {.key = "S4_I1", .form = PrefsForm::number, .min = 0, .max = kMaxBalance},
    {.key = "MIN_ST", .form = PrefsForm::number, .min = 0, .max = kMaxMinBet},
    {.key = "MAX_KOL_IGR", .form = PrefsForm::number, .min = 2, .max = 6},
    {.key = "RU_KART", .form = PrefsForm::number, .min = 0, .max = 1},
    {.key = "UI_LANG", .form = PrefsForm::number, .min = 0, .max = 2},
    {.key = "KSI", .form = PrefsForm::number, .min = 0, .max = kMaxHandCount},
    {.key = "DIB", .form = PrefsForm::number, .min = 0, .max = kMaxStoredSeconds},
    {.key = "VPR", .form = PrefsForm::number, .min = 0, .max = kMaxStoredSeconds},
    {.key = "KPR", .form = PrefsForm::number, .min = 0, .max = 1000},
    {.key = "LOY", .form = PrefsForm::number, .min = 0, .max = 5},
    {.key = "SVA", .form = PrefsForm::number, .min = 0, .max = kAny},
};

}  // namespace

void declare_stored_numbers() {
  engine::prefs_rules(kStoredKeys);
}

Money add_up_to(Money stored, Money amount, Money max) {
  if (amount <= 0) return stored;
  return stored >= max - amount ? max : stored + amount;
}

void store_balance(Money balance) {
  if (balance > kMaxBalance) {
    engine::llog("Баланс ", balance, " выше предела, сохраняем ", kMaxBalance);
    balance = kMaxBalance;
  }
  engine::pref_set("S4_I1", std::to_string(balance));
}

}  // namespace kavra::dll
