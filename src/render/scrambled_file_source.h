// The byte source the JPEG decoder reads pictures through: every picture file on disk is stored
// with each byte XORed with the asset key (kAssetKey), and this source unscrambles as it reads.
#pragma once
#include <cstdint>
#include <cstdio>

// The decoder's abstract input stream: destroy, read, attach, detach.
class JpegInputStream {
public:
    virtual ~JpegInputStream() = default;
    // Delivers up to length bytes into buffer and returns how many; sets *atEnd when the stream
    // has ended. Returns -1 when nothing can be read (no stream, or a read error).
    virtual int Read(std::uint8_t* buffer, int length, bool* atEnd) = 0;
    // Called by the decoder when it starts and stops using the stream; nothing to do here.
    virtual void Attach() {}
    virtual void Detach() {}
};

class ScrambledFileSource : public JpegInputStream {
public:
    ScrambledFileSource() = default;
    ~ScrambledFileSource() override { Close(); }
    ScrambledFileSource(const ScrambledFileSource&) = delete;
    ScrambledFileSource& operator=(const ScrambledFileSource&) = delete;

    // Opens path for binary reading, closing any file open before and clearing both flags.
    // False when the file cannot be opened.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return file != nullptr; }

    // -1 without an open file or after a read error; 0 with *atEnd once the end was reached;
    // otherwise the unscrambled bytes read, setting *atEnd when the file ended early.
    int Read(std::uint8_t* buffer, int length, bool* atEnd) override;

private:
    std::FILE* file = nullptr;
    bool endOfFile = false;
    bool failed = false;
};
