// Decoding a sound file held in memory; see encoded_sound.h.
#include "engine/audio/encoded_sound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace stagehand {

EncodedSoundReader::EncodedSoundReader(const EncodedSound& sound) : bytes_(sound.bytes) {
    SF_VIRTUAL_IO io{&length, &seek, &read, &write, &tell};
    handle_ = sf_open_virtual(&io, SFM_READ, &info_, this);
}

EncodedSoundReader::~EncodedSoundReader() {
    if (handle_) sf_close(handle_);
}

sf_count_t EncodedSoundReader::length(void* self) {
    return sf_count_t(static_cast<EncodedSoundReader*>(self)->bytes_.size());
}

sf_count_t EncodedSoundReader::seek(sf_count_t offset, int whence, void* self) {
    auto& r = *static_cast<EncodedSoundReader*>(self);
    const auto size = sf_count_t(r.bytes_.size());
    sf_count_t to = offset;
    if (whence == SEEK_CUR) to += r.at_;
    if (whence == SEEK_END) to += size;
    r.at_ = std::clamp<sf_count_t>(to, 0, size);
    return r.at_;
}

sf_count_t EncodedSoundReader::read(void* to, sf_count_t bytes, void* self) {
    auto& r = *static_cast<EncodedSoundReader*>(self);
    if (bytes <= 0) return 0;
    const sf_count_t n = std::clamp<sf_count_t>(sf_count_t(r.bytes_.size()) - r.at_, 0, bytes);
    if (n > 0) std::memcpy(to, r.bytes_.data() + r.at_, std::size_t(n));
    r.at_ += n;
    return n;
}

sf_count_t EncodedSoundReader::write(const void*, sf_count_t, void*) {
    return 0;  // read only
}

sf_count_t EncodedSoundReader::tell(void* self) {
    return static_cast<EncodedSoundReader*>(self)->at_;
}

}  // namespace stagehand
