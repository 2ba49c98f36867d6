/*
 * Sends every notice to stderr first, and then to the redirect sink if one is set, or else to an
 * SDL message box while dialogs are on. File-scope state holds the switches and two sets that drop
 * repeats: caption and text pairs for NotifyRepeated, and paths for NotifyFileProblem while the
 * once-per-file mode is on. AskYesNo skips the redirect, and without dialogs it takes the
 * unattended answer.
 */
#include "platform/VKL_Notify.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <set>
#include <string>

namespace {
bool dialogs = false;
bool unattendedAnswer = false;
bool oncePerFile = false;
std::set<std::string> reportedFiles;
std::set<std::string> shownRepeats;
void (*redirect)(const char*, const char*, void*) = nullptr;
void* redirectUser = nullptr;

Uint32 BoxFlags(NotifyKind kind) {
  switch (kind) {
    case NotifyKind::Information: return SDL_MESSAGEBOX_INFORMATION;
    case NotifyKind::Exclamation: return SDL_MESSAGEBOX_WARNING;
    case NotifyKind::Stop: return SDL_MESSAGEBOX_ERROR;
  }
  // Reached only for a value outside the enum, such as one cast from an int.
  return SDL_MESSAGEBOX_INFORMATION;
}

void Show(const char* caption, const char* text, NotifyKind kind) {
  if (redirect)
    redirect(caption, text, redirectUser);
  else if (dialogs)
    SDL_ShowSimpleMessageBox(BoxFlags(kind), caption, text, nullptr);
}
}  // namespace

void NotifyUseDialogs(bool on) { dialogs = on; }
void NotifySetUnattendedAnswer(bool yes) { unattendedAnswer = yes; }

void NotifySetRedirect(void (*sink)(const char* caption, const char* text, void* user), void* user) {
  redirect = sink;
  redirectUser = user;
}

void Notify(const char* caption, const char* text, NotifyKind kind) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  std::fflush(stderr);
  Show(caption, text, kind);
}

void NotifyRepeated(const char* caption, const char* text, NotifyKind kind) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  std::fflush(stderr);
  // With nowhere to show it, the text is not recorded, so it can still be shown once after a
  // redirect or dialogs are turned on.
  if (!redirect && !dialogs) return;
  // The key joins caption and text with a newline, so the same text under another caption is shown
  // again.
  if (shownRepeats.insert(std::string(caption) + '\n' + text).second) Show(caption, text, kind);
}

void NotifyFileProblemsOnce(bool on) {
  oncePerFile = on;
  reportedFiles.clear();
}

void NotifyFileProblem(const char* caption, const char* text, const char* path, const char* why, NotifyKind kind) {
  // In once-per-file mode a path seen before is dropped entirely, its stderr line too.
  if (oncePerFile && !reportedFiles.insert(path).second) return;
  std::fprintf(stderr, "%s: %s (%s: %s)\n", caption, text, path, why);
  std::fflush(stderr);
  // The box shows the text as written; a redirect lists the file and why too.
  if (redirect)
    redirect(caption, (std::string(text) + " (" + path + ": " + why + ")").c_str(), redirectUser);
  else
    Show(caption, text, kind);
}

bool AskYesNo(const char* caption, const char* text) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  if (!dialogs) {
    // Without dialogs the answer comes at once, even when a redirect is set.
    std::fprintf(stderr, "(no display to answer on: %s)\n", unattendedAnswer ? "Yes" : "No");
    return unattendedAnswer;
  }
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
  };
  const SDL_MessageBoxData box = {SDL_MESSAGEBOX_WARNING, nullptr, caption, text, 2, buttons, nullptr};
  int answer = 0;
  // If SDL cannot show the box the answer is No. Escape picks button 0 (No) and Return picks
  // button 1 (Yes).
  if (SDL_ShowMessageBox(&box, &answer) != 0) return false;
  return answer == 1;
}
