#pragma once

// The JPEG side of PictureDecoder, apart so that only its two files see libjpeg.
#include "platform/display/PictureDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace platform {

// libjpeg's decompressor over the decoder's bytes, fed a piece at a time: when it needs bytes
// that are not there yet it suspends, and goes on from the same place once more are fed.
struct PictureDecoder::JpegReader {
    enum class Outcome { NeedsBytes, Budget, Done, Failed };

    explicit JpegReader(PictureDecoder& owner);
    ~JpegReader();
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    // The file's bytes up to end are there now.
    void fed(const uint8_t* end);
    // Runs until it needs more bytes, has made rowBudget rows, is done or has failed (message).
    Outcome run(size_t rowBudget);

    std::string message;

private:
    struct Errors {
        jpeg_error_mgr mgr;
        std::jmp_buf jump;
        JpegReader* reader;
    };
    enum class Stage { Header, Start, Rows };

    PictureDecoder& owner_;
    jpeg_decompress_struct cinfo_{};
    Errors errors_{};
    jpeg_source_mgr source_{};
    jpeg_progress_mgr progress_{};
    bool created_ = false;
    const uint8_t* end_ = nullptr;
    size_t skip_ = 0;
    Stage stage_ = Stage::Header;

    bool takeHeader();
    void startRows();

    static void onError(j_common_ptr c);
    static void onMessage(j_common_ptr c, int level);
    static void onProgress(j_common_ptr c);
    static void initSource(j_decompress_ptr) {}
    static boolean fillInput(j_decompress_ptr) { return FALSE; }
    static void skipInput(j_decompress_ptr c, long bytes);
    static void termSource(j_decompress_ptr) {}
};

} // namespace platform
