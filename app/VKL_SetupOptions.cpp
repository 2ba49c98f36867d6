#include "app/VKL_SetupOptions.h"

// Indexed by resolutionIndex, not by dialog order; 320x200 and 512x384 are hidden in the dialog.
const Resolution kResolutions[kResolutionCount] = {
    {1002, "800x600", 800, 600, true},   {1003, "640x400", 640, 480, true},
    {1004, "320x200", 320, 200, false},  {1009, "1024x768", 1024, 768, true},
    {1010, "512x384", 512, 384, false},  {1011, "400x300", 400, 300, true},
};
