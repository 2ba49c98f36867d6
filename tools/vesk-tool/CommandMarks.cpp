// vesk-tool marks-dump FILE and marks-build TEXT -o FILE: the action marks
// file as text, one line per mark, and back.
//
// Line: POSITION ACTION FFT-FLAG FIRST-FFT-VALUE [511 more FFT values]
// The remaining values follow only when the flag is not 0; without a block
// the engine holds -1 as the first value. '#' starts a comment line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/VKL_ByteReader.h"
#include "engine/VKL_Events.h"
#include "platform/VKL_RegularFile.h"
#include "tools/vesk-tool/ToolCommands.h"
#include "tools/authoring/MarksWriter.h"
#include "tools/authoring/OutputFile.h"

namespace {
// A text of 4096 marks with full fft blocks, written out at length, stays
// well below this.
constexpr long long kMaxMarksTextBytes = 64ll << 20;

// Reads in 64 KiB blocks until fread returns 0, without telling end of file from a read error. The
// caller opens the file with kMaxMarksTextBytes.
std::string ReadWhole(FILE* file) {
  std::string text;
  char block[65536];
  for (size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, n);
  return text;
}

// Writes the form ParseMark reads back. %.9g gives enough digits for each float to round-trip. The
// first fft value is always printed, the other 511 only when the flag is not 0.
void PrintMark(const ScriptMark& m) {
  std::printf("%u %d %u %.9g", m.position, m.action, m.fft.hasFftData, m.fft.fftData[0]);
  if (m.fft.hasFftData)
    for (int i = 1; i < kFftValues; ++i) std::printf(" %.9g", m.fft.fftData[i]);
  std::printf("\n");
}

// Base 10 only. errno catches values beyond long long, and the range check is inclusive:
// "4294967295" passes with high 0xFFFFFFFF, "4294967296" does not.
bool ParseInteger(const std::string& word, long long low, long long high, long long& value) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtoll(word.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && value >= low && value <= high;
}

// Accepts any word strtof reads in full, including its inf and nan forms; no range or errno check.
bool ParseFloat(const std::string& word, float& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  value = std::strtof(word.c_str(), &end);
  return *end == '\0';
}

// Parses one mark line; an error message otherwise.
std::string ParseMark(const std::string& line, ScriptMark& mark) {
  // Words are split on any whitespace, so tabs and repeated spaces between values are allowed.
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  long long position, action, flag;
  if (words.size() < 3) return "a mark needs at least a position, an action and an fft flag";
  if (!ParseInteger(words[0], 0, 0xFFFFFFFFll, position)) return "position '" + words[0] + "' is not 0-4294967295";
  if (!ParseInteger(words[1], -2147483648ll, 2147483647ll, action))
    return "action '" + words[1] + "' is not a 32-bit integer";
  if (!ParseInteger(words[2], 0, 255, flag)) return "fft flag '" + words[2] + "' is not 0-255";
  mark = MakeMark(static_cast<uint32_t>(position), static_cast<int32_t>(action));
  mark.fft.hasFftData = static_cast<uint8_t>(flag);
  // With flag 0, a fourth word is only checked to be a number; -1 is stored whatever it says, so
  // "10 3 0 0.5" gives fftData[0] = -1.
  if (flag == 0) {
    if (words.size() > 4) return "a mark without an fft block takes at most one fft value";
    if (words.size() == 4 && !ParseFloat(words[3], mark.fft.fftData[0]))
      return "fft value '" + words[3] + "' is not a number";
    mark.fft.fftData[0] = -1.0f;
    return "";
  }
  // Any flag other than 0 needs exactly kFftValues values after the flag; for example, flag 1
  // followed by 10 values reports "not 10".
  if (words.size() != 3 + kFftValues)
    return "a mark with an fft block needs 512 fft values, not " + std::to_string(words.size() - 3);
  for (int i = 0; i < kFftValues; ++i)
    if (!ParseFloat(words[3 + i], mark.fft.fftData[i])) return "fft value '" + words[3 + i] + "' is not a number";
  return "";
}
}  // namespace

int RunMarksDump(const Args& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: vesk-tool marks-dump FILE\n");
    return 2;
  }
  const char* path = args[0].c_str();
  FileRefusal refusal;
  FILE* file = OpenRegularFile(path, kMaxMarksFileBytes, &refusal);
  if (!file) {
    std::fprintf(stderr, "%s: %s\n", path, refusal.text);
    return 1;
  }
  // A single heap ScriptMark is reused for every record.
  ByteReader reader(file);
  auto mark = std::make_unique<ScriptMark>();
  std::printf("# position action fft-flag first-fft-value [511 more fft values when the flag is set]\n");
  // `start` stays at the offset of the record being read, so after the loop `left` counts the
  // bytes of an incomplete trailing record. For example, two whole records plus 5 bytes give left
  // = 5, reported at the third record's offset.
  int64_t start = reader.Position();
  while (ReadMarkRecord(reader, *mark)) {
    PrintMark(*mark);
    start = reader.Position();
  }
  const int64_t left = reader.Size() - start;
  std::fclose(file);
  if (left > 0) {
    std::fprintf(stderr, "%s: byte %lld: the last record is incomplete (%lld bytes left)\n", path,
                 static_cast<long long>(start), static_cast<long long>(left));
    return 1;
  }
  return 0;
}

// Needs exactly one TEXT and one -o FILE, in either order.
int RunMarksBuild(const Args& args) {
  std::string textPath, outPath;
  bool usable = true;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      // Once false, `usable` stays false: a second -o, an -o with no value, or a second text path
      // all lead to the usage.
      usable = usable && i + 1 < args.size() && outPath.empty();
      if (usable) outPath = args[++i];
    } else {
      usable = usable && textPath.empty();
      textPath = args[i];
    }
  }
  if (!usable || textPath.empty() || outPath.empty()) {
    std::fprintf(stderr, "usage: vesk-tool marks-build TEXT -o FILE\n");
    return 2;
  }
  // The text file is passed to the output check as an input of the build.
  if (const std::string problem = OutputProblem(outPath, {textPath}); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  FileRefusal refusal;
  FILE* text = OpenRegularFile(textPath.c_str(), kMaxMarksTextBytes, &refusal);
  if (!text) {
    std::fprintf(stderr, "%s: %s\n", textPath.c_str(), refusal.text);
    return 1;
  }
  std::istringstream in(ReadWhole(text));
  std::fclose(text);
  std::vector<ScriptMark> marks;
  auto mark = std::make_unique<ScriptMark>();
  int lineNumber = 0;
  // Lines are counted from 1, blank and comment lines included, so reported numbers match the text
  // file. A '#' after leading blanks still marks a comment.
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    const std::string error = ParseMark(line, *mark);
    if (!error.empty()) {
      std::fprintf(stderr, "%s:%d: %s\n", textPath.c_str(), lineNumber, error.c_str());
      return 1;
    }
    // A mark whose action is out of range is still written; it only draws a warning.
    if (mark->action < 0 || mark->action >= kMarkCapacity)
      std::fprintf(stderr, "%s:%d: warning: action %d lies outside 0-4095; the engine will ignore this mark\n",
                   textPath.c_str(), lineNumber, mark->action);
    marks.push_back(*mark);
  }
  // Every mark is written even beyond kMarkCapacity; only a warning is printed.
  if (marks.size() > static_cast<size_t>(kMarkCapacity))
    std::fprintf(stderr, "%s: warning: %zu marks; the engine reads only the first 4096\n", textPath.c_str(),
                 marks.size());
  std::string error;
  if (!WriteMarksFile(outPath, marks, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %zu marks\n", outPath.c_str(), marks.size());
  return 0;
}
