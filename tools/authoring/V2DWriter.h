#pragma once
// Writes V2D picture containers: a 28-byte header (zeros), a reserved byte,
// the record count, then per picture its name, slot byte, JPEG size, the
// JPEG stream as given (this writer never encodes) and a separator byte.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/authoring/BinaryWriter.h"

class V2DWriter {
 public:
  // False (nothing added) when the name is longer than 255 bytes or the
  // container already holds 255 pictures.
  bool Add(const std::string& name, uint8_t slot, const std::vector<uint8_t>& jpeg);
  size_t Count() const { return pictures_.size(); }
  std::vector<uint8_t> Bytes() const;
  // Replaces the file as a whole (WriteOutputFile), so a failed save keeps
  // the old file; false with the reason in `why`.
  bool Save(const std::string& path, std::string* why = nullptr) const;

  // Where picture i's 32-bit JPEG size sits in Bytes(), for fixtures that
  // damage it.
  size_t SizeFieldOffset(size_t i) const;

 private:
  BinaryWriter Build() const;

  struct Picture {
    std::string name;
    uint8_t slot;
    std::vector<uint8_t> jpeg;
  };
  std::vector<Picture> pictures_;
};
