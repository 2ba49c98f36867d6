#pragma once

// Resets SDL's GL attributes and asks for the kind of context
// DisplayUsesES2Contexts() names (OpenGL ES 2.0 or a compatibility profile),
// double buffered. Contexts made after it are of that kind.
void RequestContextKind();
