// The speed of a serial line: Linux takes any rate through termios2, which cannot share a file with <termios.h>.

#include "serial_line_speed.h"

#include <cerrno>

#ifdef __linux__
#include <asm/termbits.h>
#include <sys/ioctl.h>
#else
#include <termios.h>
#endif

bool SetSerialLineSpeed(int fd, unsigned baud)
{
#ifdef __linux__
    termios2 line{};
    if (ioctl(fd, TCGETS2, &line) != 0)
        return false;
    line.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    line.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    line.c_ispeed = baud;
    line.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &line) == 0;
#else
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    // Systems whose speed_t is the rate itself (the BSDs) take it as it is.
    if (cfsetispeed(&tio, static_cast<speed_t>(baud)) != 0 || cfsetospeed(&tio, static_cast<speed_t>(baud)) != 0)
        return false;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
#endif
}
