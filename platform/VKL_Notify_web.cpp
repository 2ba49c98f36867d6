// Notices in a browser: the console, and a box over the page while dialogs
// are on; a driver's missing extensions go to the console alone. Questions take their unattended answer: a page has no modal box
// that waits without stopping the show.
#include "platform/VKL_Notify.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <set>
#include <string>

namespace {
bool dialogs = false;
bool unattendedAnswer = false;
bool oncePerFile = false;
std::set<std::string> reportedFiles;
void (*redirect)(const char*, const char*, void*) = nullptr;
void* redirectUser = nullptr;

EM_JS(void, vesk_page_notice, (const char* caption, const char* text), {
  if (Module.veskNotice) Module.veskNotice(UTF8ToString(caption), UTF8ToString(text));
});

void Show(const char* caption, const char* text) {
  if (redirect)
    redirect(caption, text, redirectUser);
  else if (dialogs)
    vesk_page_notice(caption, text);
}
}  // namespace

void NotifyUseDialogs(bool on) { dialogs = on; }
void NotifySetUnattendedAnswer(bool yes) { unattendedAnswer = yes; }

void NotifySetRedirect(void (*sink)(const char* caption, const char* text, void* user), void* user) {
  redirect = sink;
  redirectUser = user;
}

void Notify(const char* caption, const char* text, NotifyKind) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  Show(caption, text);
}

// What the browser's WebGL lacks for every object: the console only, as
// no browser will ever have it.
void NotifyRepeated(const char* caption, const char* text, NotifyKind) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
}

void NotifyFileProblemsOnce(bool on) {
  oncePerFile = on;
  reportedFiles.clear();
}

void NotifyFileProblem(const char* caption, const char* text, const char* path, const char* why, NotifyKind) {
  if (oncePerFile && !reportedFiles.insert(path).second) return;
  std::fprintf(stderr, "%s: %s (%s: %s)\n", caption, text, path, why);
  Show(caption, text);
}

bool AskYesNo(const char* caption, const char* text) {
  std::fprintf(stderr, "%s: %s\n(answered: %s)\n", caption, text, unattendedAnswer ? "Yes" : "No");
  return unattendedAnswer;
}
