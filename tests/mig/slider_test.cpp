// The slider's amounts by knob position, the track's all-in amount and the round-down to
// a multiple of the minimum bet.
#include "mig/slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kavra::mig {
namespace {

using dll::Money;

constexpr Money kMin = 100, kD = 100 * kMin;

TEST(Slider, AmountsByPosition) {
  struct Case {
    Money balance, to_call;
    int position;
    Money amount;
  };
  const Case cases[] = {
      // A rich player with nothing to call: from the minimum bet up to 50 minimum bets.
      {10000, 0, 1, 100},
      {10000, 0, 2, 100},  // 100 + 0.02 x 4900 = 198, rounded down
      {10000, 0, 32, 100},
      {10000, 0, 33, 200},
      {10000, 0, 51, 300},
      {10000, 0, 180, 4800},  // 48 steps: not yet the top
      {10000, 0, 181, 5000},
      // A poorer player: from the call up to his whole balance.
      {3000, 200, 1, 200},
      {3000, 200, 33, 300},
      {3000, 200, 179, 2800},
      {3000, 200, 180, 3000},
      {3000, 200, 181, 3000},
      // A call above 50 minimum bets: only position 1 calls, the rest offer less.
      {10000, 6000, 1, 6000},
      {10000, 6000, 2, 5900},
      {10000, 6000, 181, 5000},
      // A call he cannot cover offers his balance; nothing offers nothing.
      {999, 150, 1, 150},
      {999, 150, 2, 100},  // round-down below a call that is not whole minimum bets
      {3000, 4000, 1, 3000},
      {3000, 4000, 90, 3000},
      {0, 200, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(polu4it_zna4enie_stavki_po_koeficientu_dlya_polzunka(c.balance, kD, c.position, kMin,
                                                                   c.to_call),
              c.amount)
        << "balance " << c.balance << ", call " << c.to_call << ", position " << c.position;
  }
}

TEST(Slider, CallAboveHalfTheTurnoverOnlyFallsWithHigherPositions) {
  Money previous = polu4it_zna4enie_stavki_po_koeficientu_dlya_polzunka(10000, kD, 1, kMin, 6000);
  for (int p = 2; p <= kSliderTop; ++p) {
    Money a = polu4it_zna4enie_stavki_po_koeficientu_dlya_polzunka(10000, kD, p, kMin, 6000);
    EXPECT_LT(a, 6000) << p;
    EXPECT_LE(a, previous) << p;
    EXPECT_GE(a, 5000) << p;
    previous = a;
  }
}

// Calls in whole minimum bets (a call of 150 is offered 150 at position 1 and 100 above it:
// the round-down of every other position goes below such a call).
TEST(Slider, EveryOfferIsAffordableAndGrowsWithThePosition) {
  for (Money balance : {150, 999, 3000, 4999, 5000, 10000, 123456}) {
    for (Money call : {0, 100, 200, 2500}) {
      if (call > balance) continue;
      Money previous = 0;
      for (int p = 1; p <= kSliderTop; ++p) {
        Money a = polu4it_zna4enie_stavki_po_koeficientu_dlya_polzunka(balance, kD, p, kMin, call);
        EXPECT_LE(a, balance) << balance << " " << call << " " << p;
        if (p > 1) {
          EXPECT_GE(a, previous) << balance << " " << call << " " << p;
        }
        previous = a;
      }
    }
  }
}

TEST(Slider, TrackTouchOffersHalfTheTurnoverOrTheBalance) {
  EXPECT_EQ(allin_amount(10000, kD), 5000);
  EXPECT_EQ(allin_amount(5001, kD), 5000);
  EXPECT_EQ(allin_amount(5000, kD), 5000);
  EXPECT_EQ(allin_amount(3000, kD), 3000);
}

TEST(Slider, RoundDownToMinimumBets) {
  struct Case {
    double x;
    Money amount;
  };
  const Case cases[] = {
      {99.999, 0},
      {100, 100},
      {198, 100},
      {199.99, 100},
      {4999.9999, 4900},
      // A quotient a hair below a whole number counts as that number.
      {5000.0 * (1 - 1e-15), 5000},
      {299.99999999999994, 300},
      {-5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(okruglit_do_min_stavki(c.x, kMin), c.amount) << c.x;
  EXPECT_EQ(okruglit_do_min_stavki(1000, 0), 0);  // no minimum bet, nothing to count in
}

// The rounding skips writing the quotient out where that cannot change the result; over
// every slider amount of many tables, and around whole quotients, it must agree with the
// written-out form.
TEST(SliderRounding, AgreesWithTheQuotientWrittenOut) {
  auto written_out = [](double x, Money min) -> Money {
    if (min <= 0 || !(x >= static_cast<double>(min))) return 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14g", x / static_cast<double>(min));
    return static_cast<Money>(std::floor(std::strtod(buf, nullptr))) * min;
  };
  int checked = 0;
  for (Money min : {Money{1}, Money{7}, Money{50}, Money{100}, Money{2500}, Money{1000000}}) {
    for (double m : {0.0, 1.0, 3.0, 137.0, 1e4, 3.3e7}) {
      for (double span : {1.0, 99.0, 12345.0, 5e6, 4.2e9, 9.9e13}) {
        for (int p = kSliderBottom; p <= kSliderTop; ++p) {
          double x = m + std::floor(std::pow(1.02185, p)) * 3.62 * span / 181;
          ASSERT_EQ(okruglit_do_min_stavki(x, min), written_out(x, min)) << x << " / " << min;
          ++checked;
        }
      }
    }
    // Up to where the amount itself would no longer fit in a Money.
    for (double q = 1; q * static_cast<double>(min) < 1e17; q = q * 3.7 + 1) {
      for (double x :
           {q * static_cast<double>(min), std::nextafter(q * static_cast<double>(min), 0),
            q * static_cast<double>(min) * (1 - 1e-13), q * static_cast<double>(min) * (1 - 3e-15),
            q * static_cast<double>(min) * (1 + 1e-15)}) {
        ASSERT_EQ(okruglit_do_min_stavki(x, min), written_out(x, min)) << x << " / " << min;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 30000);
}

}  // namespace
}  // namespace kavra::mig
