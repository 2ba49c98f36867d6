#pragma once

// Message boxes. Every notice is echoed to stderr; a modal box is shown too
// when a display is open for notices (interactive runs). Headless runs,
// capture and tests get stderr only.
enum class NotifyKind { Information, Exclamation, Stop };

void Notify(const char* caption, const char* text, NotifyKind kind);

// A notice that every loaded object repeats (a driver without an
// extension): every one goes to stderr, but a text is shown in a box (or
// the redirect) only the first time, so that a driver without register
// combiners does not hold the show behind a box for every object.
void NotifyRepeated(const char* caption, const char* text, NotifyKind kind);

// A file that cannot be read: the box shows `text` as written, the stderr
// line and the redirect also name the file and why ("escena/gr1.v2d: No
// such file or directory"). Between NotifyFileProblemsOnce(true) and (false) each path is
// reported once, however many owners ask for it (the show's build).
void NotifyFileProblem(const char* caption, const char* text, const char* path, const char* why, NotifyKind kind);
void NotifyFileProblemsOnce(bool on);

// A Yes/No question. Without a display the question is printed to stderr
// and the unattended answer is taken: "No" (the safe one) unless set.
bool AskYesNo(const char* caption, const char* text);
void NotifySetUnattendedAnswer(bool yes);

// Turns the modal boxes on or off; off by default.
void NotifyUseDialogs(bool on);

// While set, notices go to `sink` instead of a modal box (still echoed to
// stderr): the author's console lists them over the show. Null restores the box.
void NotifySetRedirect(void (*sink)(const char* caption, const char* text, void* user), void* user);
