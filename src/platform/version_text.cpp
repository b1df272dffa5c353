// The version text, from the version the build gives the project.

#include "version_text.h"

#include <cstdio>

std::string GetVersionText()
{
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d build %d", CORVANE_VERSION_MAJOR, CORVANE_VERSION_MINOR,
                  CORVANE_VERSION_PATCH, CORVANE_VERSION_TWEAK);
    return text;
}
