#include "tools/authoring/MarksWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/authoring/BinaryWriter.h"

std::vector<uint8_t> EncodeMarks(const std::vector<ScriptMark>& marks) {
  BinaryWriter out;
  uint8_t record[kMarkMaxBytes];
  for (const ScriptMark& m : marks) out.Bytes(record, EncodeMarkRecord(m.position, m.action, m.fft, record));
  return out.Data();
}

bool WriteMarksFile(const std::string& path, const std::vector<ScriptMark>& marks, std::string& error) {
  BinaryWriter out;
  out.Data() = EncodeMarks(marks);
  const std::string temporary = path + ".saving";
  if (!out.Save(temporary)) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

ScriptMark MakeMark(uint32_t position, int32_t action) {
  ScriptMark m;
  m.position = position;
  m.action = action;
  m.fft.hasFftData = 0;
  std::memset(m.fft.fftData, 0, sizeof m.fft.fftData);
  m.fft.fftData[0] = -1.0f;
  return m;
}
