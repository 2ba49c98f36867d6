/*
 * Builds the README.txt text of a release and recognises one it wrote. ReleaseReadme joins fixed
 * prose, underlined headings, the player's own option help from CommandLineHelp and the three
 * libraries.txt lists, and always ends with the signature line. IsReleaseReadme accepts text only
 * when that signature is its last line, so a folder can be replaced only when its README carries
 * the signature.
 */
#include "tools/vesk-tool/ReleaseReadme.h"

#include <sstream>

#include "app/VKL_CommandLine.h"

namespace {

// The last line of every README.txt this tool writes.
const char kSignature[] = "Made with vesk-tool release.";

// The title underlined, as wide as it is (UTF-8 continuation bytes take no column).
std::string Heading(const std::string& title, char underline) {
  // Counts one column per byte that is not a UTF-8 continuation byte (10xxxxxx). For example,
  // "Café" is 5 bytes but 4 columns, so it gets 4 underline characters.
  size_t columns = 0;
  for (unsigned char c : title) columns += (c & 0xC0) != 0x80;
  return title + "\n" + std::string(columns, underline) + "\n";
}

// The non-empty lines of a libraries.txt, indented.
std::string Indented(const std::string& text) {
  std::istringstream lines(text);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    // Drops a trailing CR so that a libraries.txt with CRLF line ends gives the same lines as one
    // with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out += "  " + line + "\n";
  }
  // An empty or all-blank list reads "(none)" rather than leaving its heading with nothing under
  // it.
  return out.empty() ? "  (none)\n" : out;
}

}  // namespace

std::string ReleaseReadme(const ReleaseContents& release) {
  // The signature goes last, followed by a single newline, which is the shape IsReleaseReadme
  // looks for.
  return Heading(release.title, '=') +
         "\n"
         "A real-time demo: pictures and music played live by the vesk player.\n"
         "\n" +
         Heading("Starting it", '-') +
         "Windows: start vesk.exe in the windows folder.\n"
         "Linux:   start linux/vesk (in a terminal in this folder: ./linux/vesk).\n"
         "Browser: put the web folder on any web server and open its index.html there\n"
         "         (to try it here: cd web && python3 -m http.server, then open\n"
         "         http://localhost:8000/). Press Start; F switches full screen, and the\n"
         "         address takes ?mode=WxH, ?start=S and ?loop=1.\n"
         "\n"
         "The Windows and Linux players find the show in the escena folder here by\n"
         "themselves. Without options a setup dialog asks for the resolution, window or\n"
         "full screen, and looping; any of --mode, --window, --loop and --desktop skips\n"
         "it, for example:\n"
         "\n"
         "  windows\\vesk.exe --desktop       full screen at the desktop's resolution\n"
         "  ./linux/vesk --mode 1920x1080    full screen at 1920 x 1080\n"
         "\n" +
         Heading("Keys", '-') +
         "Escape ends the show; so do closing the window and the end of the music\n"
         "(unless the show loops).\n"
         "\n" +
         Heading("Options", '-') + CommandLineHelp() + "\n" + Heading("Libraries inside", '-') +
         "windows/ (vesk.exe):\n" + Indented(release.windowsLibraries) + "\nlinux/ (vesk):\n" +
         Indented(release.linuxLibraries) + "\nweb/ (vesk.wasm):\n" + Indented(release.webLibraries) + "\n" +
         kSignature + "\n";
}

bool IsReleaseReadme(const std::string& readme) {
  // The signature counts only at the start of a line, so a longer line that merely ends with the
  // same words does not match.
  const std::string last = std::string("\n") + kSignature;
  const size_t at = readme.rfind(last);
  // After the last signature only CR and LF may follow. For example, "...\nMade with vesk-tool
  // release.\r\n" is accepted, but any other text after it is not.
  return at != std::string::npos && readme.find_first_not_of("\r\n", at + last.size()) == std::string::npos;
}
