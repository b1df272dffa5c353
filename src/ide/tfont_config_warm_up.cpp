// Loading the font configuration beside the start of the application.

#include "tfont_config_warm_up.h"

#include <fontconfig/fontconfig.h>

TFontConfigWarmUp::TFontConfigWarmUp() : thread_([] { FcInit(); }) {}

TFontConfigWarmUp::~TFontConfigWarmUp()
{
    if (thread_.joinable())
        thread_.join();
}
