// The serial-access check of the first start, from the user's groups and the installed udev rules.

#include "serial_access.h"

#ifdef __linux__
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>
#endif

bool SerialAccessLikelyRefused()
{
#ifdef __linux__
    if (geteuid() == 0)
        return false;
    const group* dialout = getgrnam("dialout");
    if (!dialout)
        return false;
    if (getegid() == dialout->gr_gid)
        return false;
    const int count = getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<size_t>(count));
        const int got = getgroups(count, groups.data());
        for (int i = 0; i < got; ++i)
            if (groups[static_cast<size_t>(i)] == dialout->gr_gid)
                return false;
    }
    // The rule gives the user at the computer the USB adapters.
    for (const char* rule : {"/etc/udev/rules.d/70-corvane-vorla-serial.rules",
                             "/usr/lib/udev/rules.d/70-corvane-vorla-serial.rules",
                             "/lib/udev/rules.d/70-corvane-vorla-serial.rules"}) {
        struct stat info{};
        if (stat(rule, &info) == 0)
            return false;
    }
    return true;
#else
    return false;
#endif
}
