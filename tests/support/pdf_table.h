#pragma once

#include <string>
#include <vector>

// A PDF's tables read back as a reader sees them: the words poppler finds with their boxes, and the lines of
// the grid found in the page's picture.
namespace bunkhold::test {

struct PdfWord {
    std::string text;
    double left = 0, top = 0, right = 0, bottom = 0;  // points from the page's top-left corner
};

struct PdfPageLayout {
    std::vector<PdfWord> words;
    // The grid's lines, in points from the page's left and top edges: the vertical lines that run the table's
    // whole height and the horizontal ones that run its whole width; empty when the page has no table.
    std::vector<double> columns;
    std::vector<double> rows;
};

// Every page of the PDF; empty when it cannot be read.
std::vector<PdfPageLayout> read_pdf_tables(const std::string& path);

}  // namespace bunkhold::test
