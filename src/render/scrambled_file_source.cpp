// Reading scrambled picture files (see scrambled_file_source.h).
#include "render/scrambled_file_source.h"

#include "render/asset_key.h"

bool ScrambledFileSource::Open(const char* path)
{
    // Close resets both flags first, so a reopened source never reports the previous file's end or
    // error.
    Close();
    file = std::fopen(path, "rb");
    return file != nullptr;
}

void ScrambledFileSource::Close()
{
    if (file) std::fclose(file);
    file = nullptr;
    endOfFile = false;
    failed = false;
}

int ScrambledFileSource::Read(std::uint8_t* buffer, int length, bool* atEnd)
{
    if (!file) return -1;
    // Once the end was reached, every later call reports the end again with zero bytes and does
    // not touch the file.
    if (endOfFile) {
        *atEnd = true;
        return 0;
    }
    if (failed) return -1;
    if (length <= 0) return 0;
    const size_t count = std::fread(buffer, 1, static_cast<size_t>(length), file);
    // XOR with the same key undoes the scrambling; only the bytes actually read are changed.
    for (size_t i = 0; i < count; ++i) buffer[i] ^= kAssetKey;
    // A short read is either an error, after which every later Read returns -1, or the end of the
    // file, whose last bytes are still returned by this call.
    if (count < static_cast<size_t>(length)) {
        if (std::ferror(file)) {
            failed = true;
            return -1;
        }
        endOfFile = true;
        *atEnd = true;
    }
    return static_cast<int>(count);
}
