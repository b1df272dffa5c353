// The hardware port's line settings as the driver holds them after Open: 28800 baud, 8N1, no flow control.

#include <gtest/gtest.h>

// The kernel's termios2 carries the actual speed of a non-standard rate; it
// cannot share a translation unit with the C library's <termios.h>.
#include <asm/termbits.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "platform/serial_port_posix.h"

namespace {

TEST(SerialLine, OpenSetsTheModulesLine)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    std::string slaveName = ptsname(master);

    SerialPortPosix port;
    ASSERT_TRUE(port.OpenLocation(slaveName)) << port.ErrorText();
    int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios2 line{};
    ASSERT_EQ(ioctl(slave, TCGETS2, &line), 0);
    EXPECT_EQ(line.c_ospeed, 28800u);
    EXPECT_EQ(line.c_ispeed, 28800u);
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF), 0u);
    port.Close();
    close(slave);
    close(master);
}

} // namespace
