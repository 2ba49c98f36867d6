#pragma once
#include "app/VKL_SetupOptions.h"

// Shows the setup dialog and waits for the user. Returns 1 when "GO !" was
// pressed (or Enter), 0 for "Quit", Escape or closing the dialog; the
// choices are in `options`.
int RunSetupDialog(SetupOptions& options);
