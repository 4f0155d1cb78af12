/*
 * Prepares runs of the meter programs and turns what they leave behind into values that tests can
 * compare. A request from meterRequest goes either to runProgram, which waits, or to
 * startInBackground, whose result must later be given to stopBackground. Screen dumps pass through
 * screenRows, which fixes their size and encoding, before readingTable picks readings out by
 * column. openMeterLine lets a test take the other end of a program's serial line.
 */
#include "tests/e2e/meter_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <thread>

#include "pc/cp865.h"

namespace e2e {

std::string meterCable(const std::string& name) { return benchCable("meter-" + name); }

RunRequest meterRequest(const std::string& program, const std::filesystem::path& dir, const std::string& keys,
                        const std::string& comPort) {
  std::filesystem::create_directories(dir);
  writeFile(dir / "keys.txt", keys);
  RunRequest request;
  request.program = program;
  request.environment = {{"LABKIT_SCREEN", "headless"},
                         {"LABKIT_KEYS", (dir / "keys.txt").string()},
                         {"LABKIT_DUMP", (dir / "dump").string()},
                         {"LABKIT_PRINTER", (dir / "printer.txt").string()},
                         {"LABKIT_COM1", comPort}};
  request.workDir = dir;
  request.timeLimitMs = 60000;
  return request;
}

// If fork fails the returned pid is -1, which stopBackground ignores. The child exits with 126
// when its folder or error file cannot be used, and with 127 when the program cannot be started.
BackgroundRun startInBackground(const RunRequest& request) {
  pid_t child = fork();
  if (child == 0) {
    for (const auto& [name, value] : request.environment) setenv(name.c_str(), value.c_str(), 1);
    // Opened before the chdir, so that a relative workDir is still resolved from the folder the
    // test runs in.
    int err = open((request.workDir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || chdir(request.workDir.c_str()) != 0) _exit(126);
    dup2(err, STDERR_FILENO);
    execl(request.program.c_str(), request.program.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl failed. _exit keeps the child from running the test program's exit
    // handlers or flushing its copied output buffers.
    _exit(127);
  }
  return {child};
}

void stopBackground(BackgroundRun& run) {
  // This guard matters: kill with 0 or -1 would signal a whole process group, or every process it
  // may reach.
  if (run.pid <= 0) return;
  kill(run.pid, SIGKILL);
  // Collects the killed child so that no zombie stays; the -1 below makes a second call harmless.
  waitpid(run.pid, nullptr, 0);
  run.pid = -1;
}

int openMeterLine(const std::filesystem::path& link) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(link) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  int fd = open(link.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios line{};
  tcgetattr(fd, &line);
  // Raw mode passes carriage returns through unchanged and turns off echo. It also selects 8 data
  // bits, so the 7-bit setting has to follow it.
  cfmakeraw(&line);
  line.c_cflag = (line.c_cflag & ~(CSIZE | PARENB)) | CS7 | CSTOPB | CREAD | CLOCAL;
  cfsetispeed(&line, B1200);
  cfsetospeed(&line, B1200);
  // TCSANOW: a flush would drop a request that may already be waiting.
  tcsetattr(fd, TCSANOW, &line);
  return fd;
}

std::vector<std::string> screenRows(const std::filesystem::path& dumpFile) {
  std::vector<std::string> rows;
  std::istringstream in(readFile(dumpFile));
  // In code page 865 each character is one byte, so string offsets equal screen columns; in UTF-8
  // a Danish letter would shift the rest of its row.
  for (std::string line; std::getline(in, line);) rows.push_back(pc::toCp865(line));
  // Short dumps and rows are padded, so callers can index all 25 rows and 80 columns without
  // checking.
  rows.resize(25);
  for (std::string& row : rows) row.resize(80, ' ');
  return rows;
}

std::vector<TableRow> readingTable(const std::vector<std::string>& rows) {
  std::vector<TableRow> table;
  // Readings stand on every second row, 14 to 22, with the number in columns 45 to 48 and the
  // value in 64 to 70. The first blank number ends the table.
  for (int row = 14; row <= 22; row += 2) {
    const std::string& text = rows[row - 1];
    std::string number = text.substr(44, 4);
    if (number.find_first_not_of(' ') == std::string::npos) break;
    table.push_back({std::stoi(number), text.substr(63, 7)});
  }
  return table;
}

// Lengths must match as well. With "-~.~~~~", "-0.1234" fits but "-0.1239" does not, because of
// the 9.
bool fitsShape(const std::string& text, const std::string& shape) {
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool digit = c >= '0' && c <= '9';
    switch (shape[i]) {
      case '~':
        if (!digit || c == '9') return false;
        break;
      case '#':
        if (!digit) return false;
        break;
      case '?':
        if (!digit && c != ' ') return false;
        break;
      default:
        if (c != shape[i]) return false;
    }
  }
  return true;
}

std::vector<std::string> dosLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  // A last line without its line end gets a visible mark, so comparisons fail on it: "a\r\nb"
  // gives "a" and "b<no CR LF>". Text that ends in CR LF adds no empty line.
  if (start < text.size()) lines.push_back(text.substr(start) + "<no CR LF>");
  return lines;
}

}  // namespace e2e
