/*
 * Builds each mark's bytes with EncodeMarkRecord into one reused record buffer and appends only
 * the count it returns; WriteMarksFile saves those bytes, and MakeMark makes a mark with a zeroed
 * fft block.
 */
#include "tools/authoring/MarksWriter.h"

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
  return out.Save(path, &error);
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
