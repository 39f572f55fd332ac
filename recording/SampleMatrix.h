#pragma once

#include "recording/Constants.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace velundia {

// MaxChannels x MaxSamples raw signed 16-bit samples, channel-major: the MaxSamples
// samples of one channel are contiguous. Values are the file's numbers, unscaled.
//
// The 1.6 MB are taken zeroed from the system (calloc), so a new matrix costs no pass over its
// memory and no page that is never written: a file of a few channels and frames touches only
// their rows.
class SampleMatrix {
public:
    SampleMatrix() : data_(zeroed()) {}
    SampleMatrix(const SampleMatrix& other) : data_(zeroed()) { std::memcpy(data_.get(), other.data_.get(), Bytes); }
    SampleMatrix& operator=(const SampleMatrix& other) {
        if (this != &other) std::memcpy(data_.get(), other.data_.get(), Bytes);
        return *this;
    }
    SampleMatrix(SampleMatrix&&) noexcept = default;
    SampleMatrix& operator=(SampleMatrix&&) noexcept = default;

    int16_t* row(int channel) { return data_.get() + static_cast<std::size_t>(channel) * MaxSamples; }
    const int16_t* row(int channel) const { return data_.get() + static_cast<std::size_t>(channel) * MaxSamples; }
    int16_t at(int channel, int sample) const { return row(channel)[sample]; }
    void clear() { std::memset(data_.get(), 0, Bytes); }

private:
    static constexpr std::size_t Values = static_cast<std::size_t>(MaxChannels) * MaxSamples;
    static constexpr std::size_t Bytes = Values * sizeof(int16_t);
    struct Free {
        void operator()(int16_t* p) const { std::free(p); }
    };
    static std::unique_ptr<int16_t[], Free> zeroed() {
        auto* p = static_cast<int16_t*>(std::calloc(Values, sizeof(int16_t)));
        if (!p) throw std::bad_alloc();
        return std::unique_ptr<int16_t[], Free>(p);
    }
    std::unique_ptr<int16_t[], Free> data_;
};

}  // namespace velundia
