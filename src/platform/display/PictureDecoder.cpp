#include "platform/display/PictureDecoder.h"

#include "platform/display/PictureDecoderJpeg.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>

namespace platform {

struct PictureDecoder::Reader {
    PictureDecoder* owner = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int passes = 1;
    char message[256] = {0};

    static void onError(png_structp png, png_const_charp msg)
    {
        auto* r = static_cast<Reader*>(png_get_error_ptr(png));
        std::snprintf(r->message, sizeof r->message, "%s", msg ? msg : "bad picture");
        png_longjmp(png, 1);
    }
    static void onWarning(png_structp, png_const_charp) {}

    static void onInfo(png_structp png, png_infop info)
    {
        auto* r = static_cast<Reader*>(png_get_progressive_ptr(png));
        PictureDecoder& d = *r->owner;
        const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
        bool refused = false;
        {
            // Gone before the jump, which runs no destructor.
            const std::string why = d.sizeRefusal(w, h);
            refused = !why.empty();
            std::snprintf(r->message, sizeof r->message, "%s", why.c_str());
        }
        if (refused)
            png_longjmp(png, 1);
        const int depth = png_get_bit_depth(png, info), colour = png_get_color_type(png, info);
        // Every kind of PNG into 8-bit B, G, R, A bytes: ARGB words on this machine.
        if (colour == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(png);
        if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(png);
        if (depth == 16)
            png_set_strip_16(png);
        if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png);
        r->passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        d.width_ = static_cast<int>(w);
        d.height_ = static_cast<int>(h);
        // Rows of a plain picture come in order and are appended, so the memory is touched a
        // slice at a time; an interlaced one fills rows in several passes.
        if (r->passes > 1)
            d.pixels_.assign(static_cast<size_t>(w) * h, 0);
        else
            d.pixels_.reserve(static_cast<size_t>(w) * h);
        d.rowsTotal_ = static_cast<size_t>(h) * static_cast<size_t>(r->passes);
    }

    static void onRow(png_structp png, png_bytep row, png_uint_32 rowNo, int)
    {
        auto* r = static_cast<Reader*>(png_get_progressive_ptr(png));
        PictureDecoder& d = *r->owner;
        if (!row || rowNo >= static_cast<png_uint_32>(d.height_))
            return;
        const size_t w = static_cast<size_t>(d.width_);
        if (r->passes == 1 && d.pixels_.size() < (rowNo + 1) * w)
            d.pixels_.resize((rowNo + 1) * w);
        auto* dest = reinterpret_cast<png_bytep>(d.pixels_.data() + rowNo * w);
        if (r->passes > 1)
            png_progressive_combine_row(png, dest, row);
        else
            std::memcpy(dest, row, w * 4);
        ++d.rowsDone_;
    }

    static void onEnd(png_structp png, png_infop)
    {
        static_cast<Reader*>(png_get_progressive_ptr(png))->owner->done_ = true;
    }

    // Feeds bytes; false when libpng gave up (the message says why). No C++ object with a
    // destructor lives in this frame, as libpng leaves it by longjmp.
    bool feed(const char* bytes, size_t n)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_process_data(png, info, reinterpret_cast<png_bytep>(const_cast<char*>(bytes)), n);
        return true;
    }
};

PictureDecoder::PictureDecoder(std::string encoded, int maxSide)
    : encoded_(std::move(encoded)), maxSide_(maxSide), reader_(std::make_unique<Reader>())
{
    reader_->owner = this;
    if (isJpeg(encoded_)) {
        jpeg_ = std::make_unique<JpegReader>(*this);
        return;
    }
    if (!isPng(encoded_)) {
        fail("not a PNG or JPEG picture");
        return;
    }
    reader_->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reader_.get(), &Reader::onError, &Reader::onWarning);
    if (reader_->png)
        reader_->info = png_create_info_struct(reader_->png);
    if (!reader_->info) {
        fail("out of memory");
        return;
    }
    png_set_progressive_read_fn(reader_->png, reader_.get(), &Reader::onInfo, &Reader::onRow, &Reader::onEnd);
}

PictureDecoder::~PictureDecoder()
{
    if (reader_ && reader_->png)
        png_destroy_read_struct(&reader_->png, reader_->info ? &reader_->info : nullptr, nullptr);
}

bool PictureDecoder::isPng(const std::string& encoded)
{
    return encoded.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(encoded.data()), 0, 8) == 0;
}

bool PictureDecoder::isJpeg(const std::string& encoded)
{
    // Start of image, then the first marker.
    return encoded.size() >= 3 && static_cast<uint8_t>(encoded[0]) == 0xFF &&
           static_cast<uint8_t>(encoded[1]) == 0xD8 && static_cast<uint8_t>(encoded[2]) == 0xFF;
}

std::string PictureDecoder::sizeRefusal(uint64_t w, uint64_t h) const
{
    if (w == 0 || h == 0)
        return "the picture has no pixels";
    if (w > static_cast<uint64_t>(maxSide_) || h > static_cast<uint64_t>(maxSide_))
        return "the picture is " + std::to_string(w) + " x " + std::to_string(h) + ", larger than the " +
               std::to_string(maxSide_) + " allowed";
    return {};
}

void PictureDecoder::fail(const std::string& why)
{
    error_ = why.empty() ? "bad picture" : why;
    done_ = true;
    pixels_.clear();
    pixels_.shrink_to_fit();
}

bool PictureDecoder::step(size_t pixelBudget)
{
    if (done_)
        return true;
    return jpeg_ ? stepJpeg(pixelBudget) : stepPng(pixelBudget);
}

// Eight bytes a pixel: more than the most a pixel is stored in (four, with the rows' and chunks'
// own bytes), so a step never stops short of its pixels for want of input.
size_t PictureDecoder::stepByteCap(size_t pixelBudget)
{
    return std::max(FEED_BYTES, std::min(pixelBudget, SIZE_MAX / 8) * 8);
}

bool PictureDecoder::stepPng(size_t pixelBudget)
{
    // Small feeds, so a step stops soon after its budget of rows: a feed is decoded whole, and a
    // few bytes of a flat area inflate to many rows. The bytes a step takes in are capped too, so
    // a file of chunks that make no rows is spread over frames as well.
    const size_t startRows = rowsDone_, startFed = fed_, byteCap = stepByteCap(pixelBudget);
    auto budgetRows = [&] {
        const size_t w = width_ > 0 ? static_cast<size_t>(width_) : 1;
        return std::max<size_t>(1, pixelBudget / w);
    };
    do {
        if (fed_ >= encoded_.size()) {
            fail("the picture ends early");
            return true;
        }
        const size_t n = std::min(FEED_BYTES, encoded_.size() - fed_);
        if (!reader_->feed(encoded_.data() + fed_, n)) {
            fail(reader_->message);
            return true;
        }
        fed_ += n;
    } while (!done_ && rowsDone_ - startRows < budgetRows() && fed_ - startFed < byteCap);
    return done_;
}

double PictureDecoder::progress() const
{
    if (done_)
        return 1;
    return rowsTotal_ ? static_cast<double>(rowsDone_) / static_cast<double>(rowsTotal_) : 0;
}

spTexture PictureDecoder::takeTexture()
{
    if (!done_ || failed() || width_ <= 0)
        return nullptr;
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    auto t = Texture::fromPixels(width_, height_, std::move(pixels_));
    pixels_.clear();
    width_ = height_ = 0;
    return t;
}

} // namespace platform
