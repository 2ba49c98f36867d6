#pragma once
#include <string>

// Shared by the platform layer's Windows forms: Windows takes and gives
// text as UTF-16, the rest of the program speaks UTF-8, and reports failures
// as errno values (std::strerror gives the words).

// Invalid UTF-8 or UTF-16 becomes U+FFFD; never throws.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

// Sixteen hex digits from the system's cryptographic generator, for names
// of new files and folders that nobody can guess.
std::wstring RandomHexName();

// The errno value closest to a Windows error code (GetLastError()).
int ErrnoFromWindowsError(unsigned long code);
