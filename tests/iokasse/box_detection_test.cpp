/*
 * Checks how the driver finds a box on a parallel port and the interrupt it raises, against a fake
 * line that answers with queued bytes. A box counts as found when the probe 0x37 comes back, so
 * the tests queue one 0x37 for each probe that is to pass. A box without a working interrupt is
 * still accepted, with irqNotFound set; to get interrupts, a second thread pulses the wire's ACK.
 * That thread uses the wire, so it has to be joined before the wire goes. The last test needs no
 * box and covers the command-line arguments.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "box_line_fake.h"
#include "iokasse/box_driver.h"
#include "iokasse/file_player.h"
#include "iokasse/file_recorder.h"

namespace iokasse {
namespace {

using Detection = BoxTest;

TEST_F(Detection, The8255IsThereWhenPortCReadsBackItsProbe) {
  BoxWire wire;
  attachBox(1, wire);
  wire.queueByte(0x37);
  EXPECT_TRUE(detectPpi());
  // D37 is the probe going out; the R entries near the end read back the one queued byte.
  EXPECT_EQ(wire.takeLog(), "D43 C01 C00 C0A D92 C08 C00 D42 C01 C00 C0A D37 C08 C00 D42 C01 C06 R C04 R C00");
  EXPECT_EQ(boxDriver().errors, 0);

  // Lines left floating read all ones.
  EXPECT_FALSE(detectPpi());
  EXPECT_EQ(boxDriver().errors, boxError::ppiNotFound);
}

TEST_F(Detection, NoBoxAnywhereSetsBothFlagsAndSearchesNoInterrupt) {
  EXPECT_FALSE(autodetectBox(std::nullopt));
  // The exact flags matter: irqNotFound is absent because no interrupt was looked for.
  EXPECT_EQ(boxDriver().errors, boxError::ppiNotFound | boxError::boxNotFound);
  EXPECT_EQ(boxDriver().base, 0x27C);
  EXPECT_FALSE(boxDriver().installed);
}

TEST_F(Detection, CommandLineChoiceIsUsedWithoutTryingOtherPorts) {
  BoxWire first, second;
  ports::attachParallelLine(1, std::make_unique<FakeBoxLine>(first));
  ports::attachParallelLine(2, std::make_unique<FakeBoxLine>(second));
  // Drops whatever attaching logged, so that the empty log at the end proves port 1 was left
  // alone.
  first.takeLog();
  second.queueByte(0x37);
  EXPECT_TRUE(autodetectBox(BoxChoice{2, 5}));
  EXPECT_EQ(boxDriver().base, 0x278);
  EXPECT_EQ(boxDriver().portNumber, 2);
  EXPECT_EQ(boxDriver().irq, 5);
  EXPECT_TRUE(boxDriver().installed);
  EXPECT_EQ(boxDriver().errors, boxError::irqNotFound) << "the fake box never interrupts";
  EXPECT_EQ(first.takeLog(), "");
}

TEST_F(Detection, SearchFindsTheBoxOnTheFirstPortThatAnswers) {
  BoxWire third;
  attachBox(3, third);
  third.queueByte(0x37);  // the search's probe
  third.queueByte(0x37);  // initBox's own
  EXPECT_TRUE(autodetectBox(std::nullopt));
  EXPECT_EQ(boxDriver().portNumber, 3);
  EXPECT_EQ(boxDriver().irq, 7) << "neither line worked";
  // The failed tries on ports 1 and 2 leave no ppiNotFound behind once port 3 answers.
  EXPECT_EQ(boxDriver().errors, boxError::irqNotFound);
}

// A box whose ACK pulses keep coming; they reach the handler only while the port and the
// controller let them through.
struct PulsingBox {
  explicit PulsingBox(BoxWire& wire)
      : thread([&wire, this] {
          while (!stop) {
            wire.ack.edge();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
          }
        }) {}
  ~PulsingBox() {
    // The thread must be joined here: destroying a joinable std::thread ends the program.
    stop = true;
    thread.join();
  }
  // Declared before the thread because members are initialised in this order, and the thread reads
  // the flag as soon as it starts.
  std::atomic<bool> stop{false};
  std::thread thread;
};

TEST_F(Detection, InterruptTestCountsOnTheBoxLineAndPutsTheVectorBack) {
  BoxWire wire;
  attachBox(1, wire);
  PulsingBox pulses(wire);
  static auto found = [] {};
  // The vector is 8 + irq: 0x0F for irq 7 and 0x0D for irq 5. Both get a marker handler, so a
  // vector that is not restored shows.
  ports::setInterruptVector(0x0F, found);
  ports::setInterruptVector(0x0D, found);
  EXPECT_TRUE(findIrq());
  EXPECT_EQ(boxDriver().irq, 7) << "LPT1 interrupts on 7, so 5 is tried in vain first";
  EXPECT_GT(boxDriver().interruptCount.load(), 20u);
  EXPECT_EQ(boxDriver().errors, 0);
  EXPECT_EQ(ports::getInterruptVector(0x0F), +found);
  EXPECT_EQ(ports::getInterruptVector(0x0D), +found);
}

TEST_F(Detection, InitBoxTakesTheVectorOnlyWhenTheInterruptWorks) {
  BoxWire wire;
  attachBox(1, wire);
  wire.queueByte(0x37);
  boxDriver().tasks.sweepOn = true;
  playerTask().daSources[1] = 3;
  recorderTask().recorded[15] = true;
  EXPECT_TRUE(initBox(1, 7));
  // initBox succeeds without an interrupt, but then its handler must not stay in the vector.
  EXPECT_EQ(ports::getInterruptVector(0x0F), nullptr);
  EXPECT_EQ(boxDriver().errors, boxError::irqNotFound);
  EXPECT_FALSE(boxDriver().tasks.sweepOn.load()) << "every task off";
  EXPECT_EQ(playerTask().daSources[1], noDaSource);
  EXPECT_FALSE(recorderTask().recorded[15]);

  PulsingBox pulses(wire);
  wire.queueByte(0x37);
  EXPECT_TRUE(initBox(1, 7));
  EXPECT_EQ(ports::getInterruptVector(0x0F), &boxInterrupt);
  EXPECT_EQ(boxDriver().errors, 0);
}

// A box that sends a given number of pulses as soon as the port lets them through, each once the
// one before has been counted, so that none merges with another at the controller.
void sendPulsesOnceEnabled(BoxWire& wire, int pulses) {
  // One deadline covers the whole run, so a pulse that is never counted cannot hang the join. Bit
  // 0x10 of LPT1's control port lets the interrupt through.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!(ports::readPort(0x37A) & 0x10) && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  for (int i = 0; i < pulses; ++i) {
    // Read before the edge: the handler may count at once, and a later reading would wait for a
    // change that has already happened.
    std::uint32_t before = boxDriver().interruptCount.load();
    wire.ack.edge();
    while (boxDriver().interruptCount.load() == before && std::chrono::steady_clock::now() < until)
      std::this_thread::yield();
  }
}

TEST_F(Detection, InterruptTestNeedsMoreThanTwentyInterruptsInItsTenMilliseconds) {
  for (auto [pulses, working] : {std::pair{20, false}, std::pair{21, true}}) {
    BoxWire wire;
    attachBox(1, wire);
    boxDriver().irq = 7;
    std::thread box(sendPulsesOnceEnabled, std::ref(wire), pulses);
    EXPECT_EQ(testIrq(), working) << pulses;
    box.join();
    // The count starts afresh for each round: the second ends at 21, not 41.
    EXPECT_EQ(boxDriver().interruptCount.load(), static_cast<std::uint32_t>(pulses));
    EXPECT_EQ(boxDriver().errors, working ? 0 : boxError::irqNotFound);
  }
}

TEST(BoxArguments, TwoNumbersInRangeChooseTheBoxAndOthersAreRefused) {
  const struct {
    std::vector<std::string> arguments;
    // Port 0 can mark "no choice" because valid ports run from 1 to 4; irq 0 is a valid choice. A
    // wrong number of arguments gives no choice but is not refused, while two arguments out of
    // range or not numeric are.
    int port, irq;  // 0, 0: no choice
    bool refused;
  } cases[] = {
      {{"2", "5"}, 2, 5, false}, {{"4", "0"}, 4, 0, false}, {{}, 0, 0, false}, {{"2"}, 0, 0, false},
      {{"1", "7", "x"}, 0, 0, false}, {{"5", "7"}, 0, 0, true}, {{"0", "7"}, 0, 0, true},
      {{"1", "8"}, 0, 0, true}, {{"1", "-1"}, 0, 0, true}, {{"LPT1", "7"}, 0, 0, true},
  };
  for (const auto& c : cases) {
    ArgumentsRead read = readBoxArguments(c.arguments);
    std::string name = c.arguments.empty() ? "none" : c.arguments[0];
    EXPECT_EQ(!read.refusal.empty(), c.refused) << name << ": " << read.refusal;
    ASSERT_EQ(read.choice.has_value(), c.port != 0) << name;
    if (read.choice) {
      EXPECT_EQ(read.choice->portNumber, c.port) << name;
      EXPECT_EQ(read.choice->irq, c.irq) << name;
    }
  }
}

}  // namespace
}  // namespace iokasse
