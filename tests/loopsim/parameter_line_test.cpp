#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "loopsim/controller.h"
#include "loopsim/parameter_line.h"
#include "pc/cp865.h"
#include "tests/loopsim/file_fixture.h"

namespace loopsim {
namespace {

// A motor with every converter setting away from its default, and its line worked out column by
// column: "#" and the types, two blanks, the six reals :8:4 each followed by a blank, samples :8,
// the ten controller constants each after a blank, a blank, the D/A converter (:6:1 :5:1 :4:1) and
// the A/D converter (:5:1 :5:1 :4:1) each followed by a blank, and one more blank.
std::unique_ptr<LoopSystem> knownMotor() {
  auto s = std::make_unique<LoopSystem>();
  s->processType = 'M';
  s->controllerType = 'I';
  s->adType = 'D';
  s->daType = 'A';
  s->Styrke = 1.5;
  s->PulsTid = 0.02;
  s->Kproces = 2;
  s->Tau = -0.25;
  s->Tentered = 0.001;
  s->DeadTid = 0.003;
  s->samples = 120;
  s->Kp = 0.1;
  s->Ki = 12.5;
  s->Kd = 0;
  s->Kx = -1;
  s->Ky = 0.0001;
  s->Kz = 0;
  s->Kv = 3;
  s->KvTau = 0.001;
  s->Kq = 1;
  s->KqPot = 100;
  s->daConverter.init(10, 0, 8);
  s->adConverter.init(2, -2, 1.5);
  return s;
}

const std::string knownMotorLine = std::string("#MIDA  ") +
                                   "  1.5000   0.0200   2.0000  -0.2500   0.0010   0.0030      120" +
                                   "   0.1000  12.5000   0.0000  -1.0000   0.0001   0.0000   3.0000   0.0010   1.0000 100.0000" +
                                   " " + "   8.0   0.0 10.0 " + "  1.5  -2.0  2.0 " + " ";

TEST(ParameterLine, HeaderAndLineOfAKnownSystem) {
  EXPECT_EQ(parameterHeaderLine(), std::string("Type        Ref     Puls  Kproces      Tau        T  DeadTid    Antal") +
                                       "       Kp       Ki       Kd       Kx       Ky       Kz       Kv   Kv-tau" +
                                       "       Kq  Kq-pot.    D/A-converter    A/D-converter");
  EXPECT_EQ(parameterLine(*knownMotor()), knownMotorLine);
}

TEST(ParameterLine, ReadsBackIntoTheSameParameters) {
  auto written = knownMotor();
  auto read = std::make_unique<LoopSystem>();
  ASSERT_TRUE(parseParameterLine(parameterLine(*written), *read));
  EXPECT_EQ(read->processType, 'M');
  EXPECT_EQ(read->controllerType, 'I');
  EXPECT_EQ(read->adType, 'D');
  EXPECT_EQ(read->daType, 'A');
  EXPECT_EQ(read->samples, 120);
  for (Real LoopSystem::* field : {&LoopSystem::Styrke, &LoopSystem::PulsTid, &LoopSystem::Kproces, &LoopSystem::Tau,
                                   &LoopSystem::Tentered, &LoopSystem::DeadTid, &LoopSystem::Kp, &LoopSystem::Ki,
                                   &LoopSystem::Kd, &LoopSystem::Kx, &LoopSystem::Ky, &LoopSystem::Kz, &LoopSystem::Kv,
                                   &LoopSystem::KvTau, &LoopSystem::Kq, &LoopSystem::KqPot})
    EXPECT_DOUBLE_EQ(read.get()->*field, written.get()->*field);
  EXPECT_EQ(read->daBits, 8);
  EXPECT_EQ(read->daMin, 0);
  EXPECT_EQ(read->daMax, 10);
  EXPECT_EQ(read->adBits, 1.5);
  EXPECT_EQ(read->adMin, -2);
  EXPECT_EQ(read->adMax, 2);
  // The converters take the line's settings when the run starts.
  startConverters(*read);
  EXPECT_EQ(parameterLine(*read), knownMotorLine);
}

// Styrke ... DeadTid, samples, the ten controller constants.
const std::string numbers = "   2 1 1 1 0.5 0 25  0.2 0 0 0 0 0 0 1 1 0";

TEST(ParameterLine, TypesAreNormalised) {
  struct Case {
    std::string types;
    std::string wanted;  // process, controller, A/D, D/A
  };
  for (const Case& c : {Case{"0I11", "0I11"}, Case{"0 11", "0I11"}, Case{"rede", "REDE"}, Case{"gi a", "gI1A"},
                        Case{"9E1Z", "9E1Z"}, Case{"S   ", "SI11"}}) {
    auto s = std::make_unique<LoopSystem>();
    ASSERT_TRUE(parseParameterLine("#" + c.types + numbers + "  8.0 -1.0 1.0 3.0 -4.0 4.0", *s)) << c.types;
    EXPECT_EQ(std::string({s->processType, s->controllerType, s->adType, s->daType}), c.wanted) << c.types;
    EXPECT_EQ(s->Styrke, 2);
    EXPECT_EQ(s->Tentered, 0.5);
    EXPECT_EQ(s->samples, 25);
    EXPECT_EQ(s->Kp, 0.2);
  }
}

TEST(ParameterLine, ConvertersFromTheLineOrTheDefaults) {
  auto s = std::make_unique<LoopSystem>();
  ASSERT_TRUE(parseParameterLine("#0IDA" + numbers + "  8.0 -1.0 1.0 3.0 -4.0 4.0", *s));
  EXPECT_EQ(s->daBits, 8);
  EXPECT_EQ(s->daMin, -1);
  EXPECT_EQ(s->adBits, 3);
  EXPECT_EQ(s->adMax, 4);
  // Without converter numbers, or with both types blank, the line's converters are 5-bit over -2 ... 2.
  for (const char* types : {"0IDA", "0I  "}) {
    std::string tail = std::string(types) == "0IDA" ? "" : "  8.0 -1.0 1.0 3.0 -4.0 4.0";
    ASSERT_TRUE(parseParameterLine("#" + std::string(types) + numbers + tail, *s)) << types;
    EXPECT_EQ(s->daBits, 5) << types;
    EXPECT_EQ(s->daMin, -2) << types;
    EXPECT_EQ(s->adMax, 2) << types;
  }
}

TEST(ParameterLine, LinesThatAreNoSystemLeaveTheRecordAlone) {
  const std::string badLines[] = {
      "",
      "#0I1",
      "Type        Ref     Puls",
      "#0I11   2 1 1 1 0.5 0 25  0.2 0 0",              // cut short
      "#0I11   2 1 1 1 0.5 0 25  0.2 0 0 0 0 0 x 1 1 0",  // a word for a number
      "#0I11   2 1 1 1 0.5 0 2.5  0.2 0 0 0 0 0 0 1 1 0", // samples are whole
      "#0I11   2 1 1 1 0 0 25  0.2 0 0 0 0 0 0 1 1 0",    // no sampling time
      "#0I11   2 1 1 1 -1 0 25  0.2 0 0 0 0 0 0 1 1 0",
      "#GI11   2 1 0 1 0.5 0 25  0.2 0 0 0 0 0 0 1 1 0",  // no rod
      "#/I11" + numbers,                                  // a process type that names a folder
      "#0IDA" + numbers + "  8.0 -1.0",                    // converters cut short
      std::string("#0I11\x01\x02\xff\x00", 9) + numbers,
  };
  for (const std::string& line : badLines) {
    auto s = std::make_unique<LoopSystem>();
    s->Kp = 7;
    s->processType = 'x';
    EXPECT_FALSE(parseParameterLine(line, *s)) << line;
    EXPECT_EQ(s->Kp, 7) << line;
    EXPECT_EQ(s->processType, 'x') << line;
  }
}

class BatchFile : public InWorkDir {};

TEST_F(BatchFile, SystemsOneAfterAnotherSkippingTheRest) {
  writeWholeFile("batch.inp", parameterHeaderLine() + "\r\n" + "#0I11" + numbers + "\r\n" + "# I11" + numbers + "\n" +
                                  "#1I11   2 1 1 1 x\r\n" + "#3I11" + numbers + std::string(5000, ' ') + "\r\n" + "#1RDA" + numbers +
                                  "  8.0 -1.0 1.0 3.0 -4.0 4.0" + "\r\n" + "#2I11" + numbers);  // no line end at the end
  TextFile file = openForReading("batch.inp");
  auto s = std::make_unique<LoopSystem>();
  std::string processes;
  std::string skipped;
  while (readParameterLine(file, *s, skipped)) processes += std::string({s->processType, s->controllerType});
  EXPECT_EQ(processes, "0I1R2I");
}

// A sampling time or rod length below 0.00005 is written as 0.0000; reading it back tells why the
// line is no system, and the next line is read.
TEST_F(BatchFile, SkippedSystemLineSaysWhy) {
  struct Case {
    std::string line;
    std::string why;
  };
  const Case cases[] = {
      {"#0I11   1 1 1 1 0.0000 0 25  0.2 0 0 0 0 0 0 1 1 0", "Linjen #0I11 er sprunget over: T skal være større end 0"},
      {"#GI11   1 1 0.0000 1 0.5 0 25  0.2 0 0 0 0 0 0 1 1 0",
       "Linjen #GI11 er sprunget over: Kproces (stanglængde) skal være større end 0"},
  };
  for (const Case& c : cases) {
    writeWholeFile("batch.inp", c.line + "\r\n#2I11" + numbers + "\r\n");
    TextFile file = openForReading("batch.inp");
    auto s = std::make_unique<LoopSystem>();
    std::string skipped;
    ASSERT_TRUE(readParameterLine(file, *s, skipped)) << c.line;
    EXPECT_EQ(s->processType, '2');
    EXPECT_EQ(skipped, pc::toCp865(c.why));
  }
}

}  // namespace
}  // namespace loopsim
