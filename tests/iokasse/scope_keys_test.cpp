/*
 * Checks the keys that change the scope's trigger level and sampling rate, and the status line
 * that shows the rate.
 */
#include "iokasse/scope_keys.h"

#include <gtest/gtest.h>

#include "pc/keyboard.h"

namespace iokasse {
namespace {

TEST(ScopeKeys, TriggerLevelStepsAndWrapsWithinTheConverterRange) {
  const struct {
    std::uint16_t level;
    std::uint8_t key;
    // The arrows move by 10, while the page keys first cut the level down to a whole hundred and
    // then move by 100. Results wrap at 4096: 5 - 10 becomes 4091, and 4050 goes by 4000 to 4100
    // and so to 4.
    std::uint16_t after;
  } cases[] = {
      {2048, pc::scan::PgUp, 2100}, {2048, pc::scan::PgDn, 1900}, {5, pc::scan::Down, 4091},
      {4090, pc::scan::Up, 4},      {2048, pc::scan::Up, 2058},   {40, pc::scan::PgDn, 3996},
      {4050, pc::scan::PgUp, 4},
  };
  for (auto c : cases) {
    ScopeSettings s{20000, c.level};
    EXPECT_FALSE(applyScopeKey(s, c.key));
    EXPECT_EQ(s.triggerLevel, c.after) << c.level << " key " << int(c.key);
    EXPECT_EQ(s.rate, 20000);
  }
}

TEST(ScopeKeys, RateStepsByAThousandAndStopsAtAThousand) {
  ScopeSettings s;
  // Twenty steps down from 20000 would reach zero, so the last ones must hold at 1000.
  for (int i = 0; i < 20; ++i) applyScopeKey(s, pc::scan::End);
  EXPECT_EQ(s.rate, 1000);
  applyScopeKey(s, pc::scan::Home);
  EXPECT_EQ(s.rate, 2000);
  s.rate = 65000;
  applyScopeKey(s, pc::scan::Home);
  EXPECT_EQ(s.rate, 1000) << "past 65535 the rate wraps to 464 and is taken up to the slowest";
}

TEST(ScopeKeys, InsAsksForTheTraceAndChangesNothing) {
  ScopeSettings s;
  EXPECT_TRUE(applyScopeKey(s, pc::scan::Ins));
  EXPECT_EQ(s.rate, 20000);
  EXPECT_EQ(s.triggerLevel, 2048);
}

TEST(ScopeKeys, StatusShowsTheRateAndFiftySamplesADivision) {
  // 50 samples at 20000 Hz last 2.5 ms.
  EXPECT_EQ(scopeStatus(20000), "SampRate: 20000 Hz, Time/Div: 2.5 mS");
  EXPECT_EQ(scopeStatus(1000), "SampRate: 1000 Hz, Time/Div: 50.0 mS");
  EXPECT_EQ(scopeStatus(3000), "SampRate: 3000 Hz, Time/Div: 16.7 mS");
}

}  // namespace
}  // namespace iokasse
