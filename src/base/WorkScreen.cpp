/*
 * Defines the shared screen pointer, null until it is assigned.
 */
#include "base/WorkScreen.h"

TWorkScreen* Screen = nullptr;
