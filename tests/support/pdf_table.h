#pragma once

#include <string>
#include <vector>

#include "support/pdf_reader.h"

// A PDF's tables read back as a reader sees them: the words poppler finds with their boxes, and the lines of
// the grid found in the page's picture.
namespace bunkhold::test {

struct PdfPageLayout {
    std::vector<PdfWord> words;
    // The grid's lines, in points from the page's left and top edges: the vertical lines that run the table's
    // whole height and the horizontal ones that run its whole width; empty when the page has no table.
    std::vector<double> columns;
    std::vector<double> rows;
};

// Every page of the PDF; empty when it cannot be read.
std::vector<PdfPageLayout> read_pdf_tables(const std::string& path);

// The words of a PDF that leave their place, each described with its page and box: a word that reaches
// past its page's edges, or that a line of a grid runs through (a grey line across the word's whole height
// or width, more than a point inside its box). A watermark's letters, larger than any text, are left
// out. Empty when every word stays in place; one entry when the file cannot
// be read.
std::vector<std::string> misplaced_words(const std::string& path);

// A text as its words read back together, whichever lines they were broken onto: without its blanks.
std::string joined(const std::string& text);

}  // namespace bunkhold::test
