#include "support/pdf_table.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace bunkhold::test {

namespace {

// Pixels a point: the grid's half-point lines come out one pixel wide.
constexpr double SCALE = 2;

// The grid's grey, drawn without smoothing.
bool grid_grey(const unsigned char* px) {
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
        if (img.is_valid() && img.format() == poppler::image::format_argb32) {
            const int w = img.width(), h = img.height();
            std::vector<int> down(std::size_t(w), 0), across(std::size_t(h), 0);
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

}  // namespace bunkhold::test
