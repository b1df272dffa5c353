#pragma once
// The error of an image that fails its checks: IDE 57 with the reason, formatted printf-style.

#include "app/eerror.h"

EError NotAnImage(const char* reasonFormat, ...) __attribute__((format(printf, 1, 2)));
EError NotAnImage(const char* reasonFormat, ...);
