#pragma once

// Message boxes. Every notice is echoed to stderr; a modal box is shown too
// when a display is open for notices (interactive runs). Headless runs,
// capture and tests get stderr only.
enum class NotifyKind { Information, Exclamation, Stop };

void Notify(const char* caption, const char* text, NotifyKind kind);

// A Yes/No question. Without a display the question is printed to stderr
// and the unattended answer is taken: "No" (the safe one) unless set.
bool AskYesNo(const char* caption, const char* text);
void NotifySetUnattendedAnswer(bool yes);

// Turns the modal boxes on or off; off by default.
void NotifyUseDialogs(bool on);
