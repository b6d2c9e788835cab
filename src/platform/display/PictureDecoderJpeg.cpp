#include "platform/display/PictureDecoderJpeg.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// What a picture of the decoder's largest side may use while it decodes: a progressive file
// keeps all its coefficients, two bytes a pixel a colour, past the pixels themselves.
long memoryCap(int maxSide)
{
    const uint64_t side = static_cast<uint64_t>(std::max(maxSide, 1));
    return static_cast<long>(std::min<uint64_t>(side * side * 8 + (8u << 20), std::numeric_limits<long>::max()));
}

} // namespace

PictureDecoder::JpegReader::JpegReader(PictureDecoder& owner) : owner_(owner)
{
    cinfo_.err = jpeg_std_error(&errors_.mgr);
    errors_.mgr.error_exit = &onError;
    errors_.mgr.emit_message = &onMessage;
    errors_.reader = this;
    cinfo_.client_data = this;
    if (setjmp(errors_.jump)) {
        owner_.fail(message);
        return;
    }
    jpeg_create_decompress(&cinfo_);
    created_ = true;
    cinfo_.mem->max_memory_to_use = memoryCap(owner_.maxSide_);
    source_.init_source = &initSource;
    source_.fill_input_buffer = &fillInput;
    source_.skip_input_data = &skipInput;
    source_.resync_to_restart = &jpeg_resync_to_restart;
    source_.term_source = &termSource;
    end_ = reinterpret_cast<const uint8_t*>(owner_.encoded_.data());
    source_.next_input_byte = end_;
    source_.bytes_in_buffer = 0;
    cinfo_.src = &source_;
    progress_.progress_monitor = &onProgress;
    cinfo_.progress = &progress_;
}

PictureDecoder::JpegReader::~JpegReader()
{
    if (created_)
        jpeg_destroy_decompress(&cinfo_);
}

void PictureDecoder::JpegReader::onError(j_common_ptr c)
{
    auto* errors = reinterpret_cast<Errors*>(c->err);
    char text[JMSG_LENGTH_MAX] = {0};
    (*c->err->format_message)(c, text);
    errors->reader->message = text[0] ? text : "bad picture";
    std::longjmp(errors->jump, 1);
}

// A warning is libjpeg carrying on over damaged data: a picture from outside that needs one is
// refused rather than decoded at length into a guess.
void PictureDecoder::JpegReader::onMessage(j_common_ptr c, int level)
{
    if (level < 0)
        onError(c);
}

void PictureDecoder::JpegReader::onProgress(j_common_ptr c)
{
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (!c->is_decompressor || d->input_scan_number <= MAX_JPEG_SCANS)
        return;
    auto* errors = reinterpret_cast<Errors*>(c->err);
    // The temporaries of this line are gone before the jump, which runs no destructor.
    errors->reader->message = "the picture has more than " + std::to_string(MAX_JPEG_SCANS) + " scans";
    std::longjmp(errors->jump, 1);
}

// A skip past the bytes fed so far is finished from the next ones.
void PictureDecoder::JpegReader::skipInput(j_decompress_ptr c, long bytes)
{
    if (bytes <= 0)
        return;
    auto* r = static_cast<JpegReader*>(c->client_data);
    jpeg_source_mgr& src = r->source_;
    const size_t n = static_cast<size_t>(bytes);
    if (n <= src.bytes_in_buffer) {
        src.next_input_byte += n;
        src.bytes_in_buffer -= n;
        return;
    }
    r->skip_ += n - src.bytes_in_buffer;
    src.next_input_byte += src.bytes_in_buffer;
    src.bytes_in_buffer = 0;
}

void PictureDecoder::JpegReader::fed(const uint8_t* end)
{
    end_ = end;
    // What libjpeg has not taken yet starts where it last stopped whole.
    const size_t skipped = std::min(skip_, static_cast<size_t>(end_ - source_.next_input_byte));
    source_.next_input_byte += skipped;
    skip_ -= skipped;
    source_.bytes_in_buffer = static_cast<size_t>(end_ - source_.next_input_byte);
}

bool PictureDecoder::JpegReader::takeHeader()
{
    message = owner_.sizeRefusal(cinfo_.image_width, cinfo_.image_height);
    if (message.empty() && (cinfo_.jpeg_color_space == JCS_CMYK || cinfo_.jpeg_color_space == JCS_YCCK))
        message = "the picture is in CMYK colours";
    if (!message.empty())
        return false;
    // B, G, R and an opaque A byte: ARGB words on this machine, as the PNG side makes them.
    cinfo_.out_color_space = JCS_EXT_BGRA;
    return true;
}

void PictureDecoder::JpegReader::startRows()
{
    owner_.width_ = static_cast<int>(cinfo_.output_width);
    owner_.height_ = static_cast<int>(cinfo_.output_height);
    owner_.pixels_.reserve(static_cast<size_t>(cinfo_.output_width) * cinfo_.output_height);
    owner_.rowsTotal_ = cinfo_.output_height;
}

// libjpeg leaves this frame by longjmp: nothing here has a destructor to run.
PictureDecoder::JpegReader::Outcome PictureDecoder::JpegReader::run(size_t rowBudget)
{
    if (!created_)
        return Outcome::Failed;
    if (setjmp(errors_.jump))
        return Outcome::Failed;
    if (stage_ == Stage::Header) {
        const int got = jpeg_read_header(&cinfo_, TRUE);
        if (got == JPEG_SUSPENDED)
            return Outcome::NeedsBytes;
        if (!takeHeader())
            return Outcome::Failed;
        stage_ = Stage::Start;
    }
    if (stage_ == Stage::Start) {
        // A file of several scans is taken in whole here, a fed piece at a time.
        if (!jpeg_start_decompress(&cinfo_))
            return Outcome::NeedsBytes;
        startRows();
        stage_ = Stage::Rows;
    }
    const size_t w = cinfo_.output_width;
    std::vector<uint32_t>& pixels = owner_.pixels_;
    for (size_t made = 0; made < rowBudget && cinfo_.output_scanline < cinfo_.output_height;) {
        const size_t y = cinfo_.output_scanline;
        if (pixels.size() < (y + 1) * w)
            pixels.resize((y + 1) * w);
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels.data() + y * w);
        const JDIMENSION got = jpeg_read_scanlines(&cinfo_, &row, 1);
        if (got == 0)
            return Outcome::NeedsBytes;
        owner_.rowsDone_ += got;
        made += got;
    }
    // Whatever follows the last row (the end marker, trailing bytes) is not needed.
    return cinfo_.output_scanline >= cinfo_.output_height ? Outcome::Done : Outcome::Budget;
}

bool PictureDecoder::stepJpeg(size_t pixelBudget)
{
    const size_t startFed = fed_, startRows = rowsDone_;
    const size_t byteCap = stepByteCap(pixelBudget);
    for (;;) {
        const size_t budgetRows = std::max<size_t>(1, pixelBudget / static_cast<size_t>(std::max(width_, 1)));
        const size_t made = rowsDone_ - startRows;
        if (made >= budgetRows)
            return false;
        switch (jpeg_->run(budgetRows - made)) {
        case JpegReader::Outcome::Done:
            done_ = true;
            return true;
        case JpegReader::Outcome::Failed:
            fail(jpeg_->message);
            return true;
        case JpegReader::Outcome::Budget:
            return false;
        case JpegReader::Outcome::NeedsBytes:
            if (fed_ >= encoded_.size()) {
                fail("the picture ends early");
                return true;
            }
            if (fed_ - startFed >= byteCap)
                return false;
            fed_ += std::min(FEED_BYTES, encoded_.size() - fed_);
            jpeg_->fed(reinterpret_cast<const uint8_t*>(encoded_.data()) + fed_);
            break;
        }
    }
}

} // namespace platform
