#pragma once

#include <string>
#include <vector>

namespace bunkhold::test {

struct PdfInfo {
    int pages = 0;
    double width_mm = 0;   // first page
    double height_mm = 0;  // first page
    std::string text;      // every page's text, pages joined by a form feed
    std::vector<std::string> words;  // every word poppler finds, rotated ones included
};

// Reads a PDF back with poppler; pages == 0 when it cannot be read.
PdfInfo read_pdf(const std::string& path);

// Pixels of about one colour on a page rendered at 72 dpi (-1 when it cannot be rendered).
long long count_pixels(const std::string& path, int page_index, int r, int g, int b, int tolerance = 6);

}  // namespace bunkhold::test
