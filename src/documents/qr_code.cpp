/*
 * Encodes a text with libqrencode into a square grid of modules, then paints that grid as an
 * image; a failed encoding passes through both steps as an empty result.
 */
#include "documents/qr_code.h"

#include <qrencode.h>

#include <QPainter>

namespace bunkhold::documents {

std::vector<std::vector<bool>> qr_matrix(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that holds the text.
    QRcode* code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code) return {};
    std::vector<std::vector<bool>> rows(code->width, std::vector<bool>(code->width));
    // Only a byte's lowest bit tells dark from light; the higher bits are the encoder's flags.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x) rows[y][x] = code->data[y * code->width + x] & 1;
    QRcode_free(code);
    return rows;
}

QImage qr_image(const QString& text, int scale) {
    auto m = qr_matrix(text);
    if (m.empty()) return {};
    const int quiet = 4;
    // The quiet zone counts on both sides: 21 modules at scale 4 give (21 + 8) * 4 = 116 pixels.
    const int size = (int(m.size()) + 2 * quiet) * scale;
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (std::size_t y = 0; y < m.size(); ++y)
        for (std::size_t x = 0; x < m.size(); ++x)
            if (m[y][x]) p.fillRect((int(x) + quiet) * scale, (int(y) + quiet) * scale, scale, scale, Qt::black);
    return img;
}

}  // namespace bunkhold::documents
