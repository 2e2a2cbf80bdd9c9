/*
 * Opens a PDF with poppler and reports what is on it, either as text with sizes and word boxes or
 * as a count of pixels near one colour. The two functions share no state, and each call loads the
 * file again, so a file rewritten between calls is read anew.
 */
#include "support/pdf_reader.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <poppler/cpp/poppler-image.h>

#include <cstdlib>

#include <memory>

namespace bunkhold::test {

PdfInfo read_pdf(const std::string& path) {
    PdfInfo info;
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    if (!doc) return info;
    info.pages = doc->pages();
    for (int i = 0; i < info.pages; ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        // A page that cannot be created adds no text or words but still counts in info.pages.
        if (!page) continue;
        if (i == 0) {
            auto rect = page->page_rect(poppler::media_box);
            // A point is 1/72 inch and an inch 25.4 mm, so a width of 595 points gives about 209.9
            // mm.
            info.width_mm = rect.width() * 25.4 / 72.0;
            info.height_mm = rect.height() * 25.4 / 72.0;
        }
        auto bytes = page->text().to_utf8();
        // The separator goes before each page but the first, so none trails the last.
        if (i) info.text += '\f';
        info.text.append(bytes.begin(), bytes.end());
        for (const auto& box : page->text_list()) {
            auto word = box.text().to_utf8();
            info.words.emplace_back(word.begin(), word.end());
            if (i == 0) {
                const auto b = box.bbox();
                info.first_page_words.push_back(
                    {info.words.back(), b.left(), b.top(), b.right(), b.bottom()});
            }
        }
    }
    return info;
}



long long count_pixels(const std::string& path, int page_index, int r, int g, int b, int tolerance) {
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    if (!doc || page_index >= doc->pages()) return -1;
    std::unique_ptr<poppler::page> page(doc->create_page(page_index));
    poppler::page_renderer renderer;
    poppler::image img = renderer.render_page(page.get(), 72, 72);
    if (!img.is_valid() || img.format() != poppler::image::format_argb32) return -1;
    long long count = 0;
    for (int y = 0; y < img.height(); ++y) {
        // Rows are stepped by bytes_per_row, since a row may be stored longer than its width times
        // four.
        const unsigned char* row = reinterpret_cast<const unsigned char*>(img.const_data()) + y * img.bytes_per_row();
        for (int x = 0; x < img.width(); ++x) {
            const unsigned char* px = row + x * 4;  // B, G, R, A
            // The tolerance holds for each channel by itself: with r = 128 and tolerance 6, red
            // values 122 to 134 match.
            if (std::abs(px[2] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[0] - b) <= tolerance)
                ++count;
        }
    }
    return count;
}

}  // namespace bunkhold::test
