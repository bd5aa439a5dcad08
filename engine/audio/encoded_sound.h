// A sound file kept whole in memory as it is on disk (compressed), and a decoder reading it
// through libsndfile's virtual I/O. A reader is used by one thread at a time, never the audio
// thread (decoding allocates). The reader does not own the bytes: they must outlive it.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <string>

namespace stagehand {

struct EncodedSound {
    std::string file;   // where the bytes came from, for log lines
    std::string bytes;  // the file's content
};

class EncodedSoundReader {
  public:
    explicit EncodedSoundReader(const EncodedSound& sound);
    ~EncodedSoundReader();
    EncodedSoundReader(const EncodedSoundReader&) = delete;
    EncodedSoundReader& operator=(const EncodedSoundReader&) = delete;

    // Null when the bytes are not a sound file libsndfile reads (sf_strerror(nullptr) says why).
    SNDFILE* handle() const { return handle_; }
    const SF_INFO& info() const { return info_; }

  private:
    static sf_count_t length(void* self);
    static sf_count_t seek(sf_count_t offset, int whence, void* self);
    static sf_count_t read(void* to, sf_count_t bytes, void* self);
    static sf_count_t write(const void* from, sf_count_t bytes, void* self);
    static sf_count_t tell(void* self);

    const std::string& bytes_;
    sf_count_t at_ = 0;
    SF_INFO info_{};
    SNDFILE* handle_ = nullptr;
};

}  // namespace stagehand
