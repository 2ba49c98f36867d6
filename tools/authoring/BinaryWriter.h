#pragma once
// Little-endian byte writer for the tools' file writers (V3D, V2D, marks).
#include <cstdint>
#include <string>
#include <vector>

class BinaryWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) { Raw(&v, 2); }
  void U32(uint32_t v) { Raw(&v, 4); }
  void I32(int32_t v) { Raw(&v, 4); }
  void F32(float v) { Raw(&v, 4); }
  void Bytes(const void* data, size_t size) { Raw(data, size); }
  void Text(const std::string& s) { Raw(s.data(), s.size()); }
  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Data() const { return bytes_; }
  std::vector<uint8_t>& Data() { return bytes_; }
  // Replaces the file at `path` with the bytes as a whole (WriteOutputFile);
  // false with the reason in `why` (may be null) when that fails.
  bool Save(const std::string& path, std::string* why = nullptr) const;

 private:
  void Raw(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);  // x86-64 and the file formats are both little-endian
  }
  std::vector<uint8_t> bytes_;
};
