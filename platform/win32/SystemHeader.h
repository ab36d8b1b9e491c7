// <windows.h> as the Windows backend includes it: after the contract
// headers, whose names (MB_OK, IDOK, MessageBox) the system header defines as
// macros, and without its min and max.
#pragma once

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef MessageBox
