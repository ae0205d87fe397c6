// The DOS services the socket layer uses, as the host provides them.
#pragma once
#include <cstdint>

namespace platform {

// Ctrl-Break checking (function 33h): subfunction 0 reads the flag, 1 sets it (0 or 1).
// The host keeps the flag for this process; it starts off, as DOS does.
uint8_t get_break_flag();
void set_break_flag(uint8_t on);

// Keyboard-status check: where DOS ran the program's Ctrl-Break handler. Ctrl-C arrives
// as SIGINT and ends the host wait by itself; a program that wants to act on it in the
// waiting code's own context (not in the signal handler) notes the break from its
// handler, and the next check runs the break handler set here, once.
void keyboard_poll();
// Notes a break for the next keyboard check; safe inside a signal handler.
void note_break();
// The break handler (null for none); a break noted without a handler is dropped.
void set_break_handler(void (*handler)());

// The clock: whole seconds, and seconds with milliseconds (monotonic, so that waits are
// not thrown off when the wall clock is set).
int64_t clock_seconds();
void clock_now(int64_t& seconds, int32_t& millis);

// Sleeps in the host until the whole-second clock is later than start + seconds.
// Returns 0, or -1 when a signal ended the sleep early.
int sleep_until_after(int64_t start, int32_t seconds);

// File handles (function 3Dh and friends). The name "$ipcust" opens the kernel's
// configuration device; every other name opens a host file. Modes: 0 read, 1 write,
// 2 both. Each returns -1 on failure.
int dos_open(const char* name, int mode);
int dos_ioctl_get_info(int handle, uint16_t& info);              // 4400h
int dos_ioctl_set_info(int handle, uint16_t info);               // 4401h
int dos_ioctl_write(int handle, const void* data, int32_t len);  // 4403h
int32_t dos_read(int handle, void* buf, int32_t len);
int32_t dos_write(int handle, const void* buf, int32_t len);
// Closes a handle; the kernel's own host sockets are refused (-1).
int dos_close(int handle);

// For tests: make "$ipcust" fail to open, or deliver at most limit bytes per transfer
// (-1 for no limit).
void ipcust_set_absent(bool absent);
void ipcust_set_limit(int32_t limit);

}  // namespace platform
