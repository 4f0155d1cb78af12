#pragma once
// The texts of dmmintro's show.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace meter {

constexpr std::string_view companyName = "DALTO  CORPORATION";
constexpr std::string_view wideCompanyName = "DALTO   CORPORATION";
// Written over the company name to take it away again.
inline const std::string shortEraser(20, ' ');
inline const std::string longEraser(21, ' ');

// The scrolling text about the maker: each line starts with a space and fits the 40 columns.
constexpr std::size_t makerTextLineCount = 41;
extern const std::array<std::string_view, makerTextLineCount> makerText;

constexpr std::string_view communicationTitle = "D.M.M  COMMUNICATION";
constexpr std::string_view demonstrationTitle = "DEMONSTRATION";
constexpr std::string_view pleaseWait = "Please wait a moment !";
inline const std::string pleaseWaitEraser(22, ' ');
constexpr std::string_view loadingMenu = "Loading D.M.M communication main menu";

// A message in lines of at most width columns, broken at blanks; a word longer than a line is cut
// where the line ends.
std::vector<std::string> linesAtBlanks(std::string_view text, std::size_t width);

// The meter kit's menu program, which takes over when the show is done.
constexpr std::string_view menuProgram = "DMM.EXE";

}  // namespace meter
