/*
 * Checks the layout of PDF tables by combining poppler's word boxes with a picture of each page
 * drawn at two pixels a point. One path measures the longest unbroken grey run in every pixel
 * column and row and turns the long ones into grid line positions. The other lays each word's box
 * over the picture and reports words that leave the page or have a grid line through them. Both
 * recognise the grid by its exact grey, so they render without smoothing and share one colour
 * test.
 */
#include "support/pdf_table.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace bunkhold::test {

namespace {

// Pixels a point: the grid's half-point lines come out one pixel wide.
constexpr double SCALE = 2;

// The grid's grey, drawn without smoothing.
bool grid_grey(const unsigned char* px) {
    // Each channel may lie between 120 and 136. The alpha byte is not looked at, and the channel
    // order does not matter because a grey has all three alike.
    return std::abs(px[0] - 0x80) <= 8 && std::abs(px[1] - 0x80) <= 8 && std::abs(px[2] - 0x80) <= 8;
}

// The middles, in points, of the runs of neighbouring positions whose longest stretch of grey reaches 90% of
// the longest of all (at least 20 points): the lines that cross the whole table.
std::vector<double> lines_of(const std::vector<int>& longest) {
    const int most = longest.empty() ? 0 : *std::max_element(longest.begin(), longest.end());
    std::vector<double> lines;
    if (most < 20 * SCALE) return lines;
    for (std::size_t i = 0; i < longest.size();) {
        if (longest[i] < most * 9 / 10) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < longest.size() && longest[end] >= most * 9 / 10) ++end;
        // `end` is one past the last pixel of the line, so the sum halves to its middle: pixels
        // 100 and 101 give (100 + 102) / 2 = 101, which is 50.5 points.
        lines.push_back((double(i) + double(end)) / 2 / SCALE);
        i = end;
    }
    return lines;
}

}  // namespace

std::vector<PdfPageLayout> read_pdf_tables(const std::string& path) {
    std::vector<PdfPageLayout> pages;
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    if (!doc) return pages;
    poppler::page_renderer renderer;
    // With no hints set, lines are drawn without antialiasing; blended edge pixels would fall
    // outside the grey's tolerance.
    renderer.set_render_hints(0);
    for (int i = 0; i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        PdfPageLayout out;
        for (const auto& box : page->text_list()) {
            const auto bytes = box.text().to_utf8();
            const poppler::rectf r = box.bbox();
            out.words.push_back(
                {std::string(bytes.begin(), bytes.end()), r.left(), r.top(), r.right(), r.bottom()});
        }
        const poppler::image img = renderer.render_page(page.get(), 72 * SCALE, 72 * SCALE);
        // A page that cannot be rendered is still returned with its words, only without lines, so
        // the result keeps one entry per page.
        if (img.is_valid() && img.format() == poppler::image::format_argb32) {
            const int w = img.width(), h = img.height();
            std::vector<int> down(std::size_t(w), 0), across(std::size_t(h), 0);
            // The picture is read row by row, so a vertical run has to be remembered for each
            // column from one row to the next, while a horizontal run needs just one counter that
            // restarts with the row.
            std::vector<int> run_down(std::size_t(w), 0);
            for (int y = 0; y < h; ++y) {
                const auto* row =
                    reinterpret_cast<const unsigned char*>(img.const_data()) + y * img.bytes_per_row();
                int run = 0;
                for (int x = 0; x < w; ++x) {
                    const bool grey = grid_grey(row + x * 4);
                    run = grey ? run + 1 : 0;
                    across[std::size_t(y)] = std::max(across[std::size_t(y)], run);
                    int& d = run_down[std::size_t(x)];
                    // A pixel of another colour breaks the run: grey, grey, white, grey takes d
                    // through 1, 2, 0, 1 and leaves 2 in `down`. Scattered grey pixels therefore
                    // do not add up to a line.
                    d = grey ? d + 1 : 0;
                    down[std::size_t(x)] = std::max(down[std::size_t(x)], d);
                }
            }
            out.columns = lines_of(down);
            out.rows = lines_of(across);
        }
        pages.push_back(std::move(out));
    }
    return pages;
}

namespace {

// No text but a watermark is drawn larger, in points.
constexpr double WATERMARK_SIZE = 40;

// The pixels of the grid's grey along one line of the picture, between two positions in pixels.
template <class Pixel>
int grey_run(int from, int to, Pixel&& pixel) {
    // This counts grey pixels wherever they stand, so small gaps are allowed, unlike in the runs
    // of read_pdf_tables.
    int count = 0;
    for (int i = from; i < to; ++i) count += grid_grey(pixel(i)) ? 1 : 0;
    return count;
}

// True when a grid line crosses the box (in pixels, shrunk by the tolerance): a column of grey pixels over
// its whole height, or a row of them over its whole width.
bool crossed_by_grid(const poppler::image& img, int x0, int y0, int x1, int y1, int tx0, int ty0, int tx1,
                     int ty1) {
    const auto at = [&](int x, int y) {
        return reinterpret_cast<const unsigned char*>(img.const_data()) + y * img.bytes_per_row() + x * 4;
    };
    // Columns are tried only inside the shrunk box but measured over the word's full height, of
    // which nine tenths must be grey: at 24 pixels, 22 are enough and 21 are not. The test for y1
    // > y0 keeps a box without height from passing as 0 >= 0.
    for (int x = tx0; x < tx1; ++x)
        if (y1 > y0 && grey_run(y0, y1, [&](int y) { return at(x, y); }) * 10 >= (y1 - y0) * 9) return true;
    for (int y = ty0; y < ty1; ++y)
        if (x1 > x0 && grey_run(x0, x1, [&](int x) { return at(x, y); }) * 10 >= (x1 - x0) * 9) return true;
    return false;
}

}  // namespace

std::vector<std::string> misplaced_words(const std::string& path) {
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    if (!doc) return {path + " cannot be read"};
    std::vector<std::string> out;
    poppler::page_renderer renderer;
    renderer.set_render_hints(0);
    for (int i = 0; i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        const poppler::rectf media = page->page_rect(poppler::media_box);
        const poppler::image img = renderer.render_page(page.get(), 72 * SCALE, 72 * SCALE);
        const bool drawn = img.is_valid() && img.format() == poppler::image::format_argb32;
        // Font data has to be asked for here, because the size check below depends on it.
        for (const auto& box : page->text_list(poppler::page::text_list_include_font)) {
            const auto bytes = box.text().to_utf8();
            const std::string text(bytes.begin(), bytes.end());
            const poppler::rectf r = box.bbox();
            if (box.get_font_size() > WATERMARK_SIZE) continue;
            // The page edges are tested in points, so this part works even when the page could not
            // be rendered.
            bool misplaced =
                r.left() < 0 || r.top() < 0 || r.right() > media.width() || r.bottom() > media.height();
            if (!misplaced && drawn) {
                const auto px = [&](double points, int limit) {
                    // The limit itself is allowed because the loops over pixels stop before their
                    // end.
                    return std::clamp(int(std::lround(points * SCALE)), 0, limit);
                };
                const int w = img.width(), h = img.height();
                // A word from 100 to 130 points covers pixels 200 to 260, but columns are tried
                // only from 202 up to 258, so a cell border touching its edge is not reported. A
                // word narrower than two points leaves no column to try.
                misplaced = crossed_by_grid(img, px(r.left(), w), px(r.top(), h), px(r.right(), w),
                                            px(r.bottom(), h), px(r.left() + 1, w), px(r.top() + 1, h),
                                            px(r.right() - 1, w), px(r.bottom() - 1, h));
            }
            if (!misplaced) continue;
            std::ostringstream line;
            line << "page " << i + 1 << " of " << media.width() << " x " << media.height() << ": \"" << text
                 << "\" at (" << r.left() << ", " << r.top() << ")-(" << r.right() << ", " << r.bottom()
                 << ")";
            out.push_back(line.str());
        }
    }
    return out;
}

std::string joined(const std::string& text) {
    QString s = QString::fromStdString(text);
    // Line breaks and no-break spaces count as space too, so "Room 7\nEast" becomes "Room7East".
    // An expected text has to go through the same function before the two are compared.
    s.removeIf([](QChar c) { return c.isSpace(); });
    return s.toStdString();
}

}  // namespace bunkhold::test
