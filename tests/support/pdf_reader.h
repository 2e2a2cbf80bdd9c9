#pragma once

#include <string>
#include <vector>

namespace bunkhold::test {

// A word poppler finds and its box on the page, in points from the top left corner.
struct PdfWord {
    std::string text;
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct PdfInfo {
    int pages = 0;
    double width_mm = 0;                    // first page
    double height_mm = 0;                   // first page
    std::string text;                       // every page's text, pages joined by a form feed
    std::vector<std::string> words;         // every word poppler finds, rotated ones included
    std::vector<PdfWord> first_page_words;  // with their boxes
};

// Reads a PDF back with poppler; pages == 0 when it cannot be read.
PdfInfo read_pdf(const std::string& path);

// Pixels of about one colour on a page rendered at 72 dpi (-1 when it cannot be rendered).
long long count_pixels(const std::string& path, int page_index, int r, int g, int b, int tolerance = 6);

}  // namespace bunkhold::test
