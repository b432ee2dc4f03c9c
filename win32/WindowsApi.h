// <windows.h> for this folder. It names MessageBoxW "MessageBox" with a
// macro, which would rename the engine's MessageBox class in every file that
// sees both; the macro goes, and the function is called MessageBoxW.
#pragma once

#include <windows.h>

#undef MessageBox
