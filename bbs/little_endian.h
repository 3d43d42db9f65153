// The one writer of the DOS-era records: bytes in file order, every number
// low byte first, whatever the host's byte order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace bbs {

class LittleEndianWriter {
  public:
    explicit LittleEndianWriter(size_t size) { out_.reserve(size); }

    void u8(uint8_t v) { out_.push_back(v); }
    void u16(uint16_t v) {
        out_.push_back(static_cast<uint8_t>(v & 0xff));
        out_.push_back(static_cast<uint8_t>(v >> 8));
    }
    void s16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v & 0xffff));
        u16(static_cast<uint16_t>(v >> 16));
    }
    template <typename T, size_t N>
    void bytes(const std::array<T, N>& in) {
        for (T b : in) out_.push_back(static_cast<uint8_t>(b));
    }
    std::vector<uint8_t> take() { return std::move(out_); }

  private:
    std::vector<uint8_t> out_;
};

}  // namespace bbs
