/*
 * Add only stores pictures; Build lays them out for both Bytes and Save, so the two give the same
 * bytes. SizeFieldOffset repeats Build's arithmetic without building, so the two must change
 * together.
 */
#include "tools/authoring/V2DWriter.h"

#include "tools/authoring/BinaryWriter.h"

bool V2DWriter::Add(const std::string& name, uint8_t slot, const std::vector<uint8_t>& jpeg) {
  // Both limits match the one-byte name length and picture count that Build writes.
  if (name.size() > 255 || pictures_.size() >= 255) return false;
  pictures_.push_back({name, slot, jpeg});
  return true;
}

std::vector<uint8_t> V2DWriter::Bytes() const { return Build().Data(); }

BinaryWriter V2DWriter::Build() const {
  BinaryWriter out;
  for (int i = 0; i < 28; ++i) out.U8(0);  // header, not read by the engine
  out.U8(0);                               // reserved
  out.U8(static_cast<uint8_t>(pictures_.size()));
  for (const Picture& p : pictures_) {
    out.U8(static_cast<uint8_t>(p.name.size()));
    out.Text(p.name);
    out.U8(p.slot);
    out.I32(static_cast<int32_t>(p.jpeg.size()));
    out.Bytes(p.jpeg.data(), p.jpeg.size());
    out.U8(0);  // separator
  }
  return out;
}

size_t V2DWriter::SizeFieldOffset(size_t i) const {
  // 30 skips the 28 header bytes, the reserved byte and the count; a first picture named "ab" has
  // its size field at 30 + 1 + 2 + 1 = 34.
  size_t offset = 30;
  for (size_t k = 0; k < i; ++k) offset += 1 + pictures_[k].name.size() + 1 + 4 + pictures_[k].jpeg.size() + 1;
  return offset + 1 + pictures_[i].name.size() + 1;
}

bool V2DWriter::Save(const std::string& path, std::string* why) const { return Build().Save(path, why); }
