#pragma once
// The PC's I/O port space as the programs use it: byte reads and writes of device registers,
// the BIOS lists of port base addresses, and the interrupt vectors and controller.
#include <cstdint>

namespace ports {

std::uint8_t readPort(std::uint16_t address);
void writePort(std::uint16_t address, std::uint8_t value);

// Throws away what has reached the serial port at base and not been read: the UART's receive
// register and everything the line behind it holds (a device's or pseudo-terminal's input, a
// network server's buffer). A serial driver's open does this, as the PC's did by reading the
// receive register, so that a line that was not listened to does not bring old characters.
void discardReceived(std::uint16_t base);

// COM1..COM4 and LPT1..LPT3 base addresses as the BIOS data area lists them (0: no such port).
std::uint16_t biosComBase(int n);
std::uint16_t biosLptBase(int n);

// An interrupt routine; it runs on a thread of the port layer, never the program's own, one at a
// time, and ends with an end-of-interrupt to the controller (writePort(0x20, 0x20)) as on the PC.
// State it shares with the main loop is std::atomic.
using InterruptHandler = void (*)();

InterruptHandler getInterruptVector(int vector);
void setInterruptVector(int vector, InterruptHandler handler);

// Keep every handler out between these two; disabling waits for a running handler to end. Like
// CLI and STI they do not nest (the last call wins), and inside a handler they change nothing.
void disableInterrupts();
void enableInterrupts();

}  // namespace ports
