#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace bunkhold::documents {

// The modules of a QR code for a text (true = dark), row by row; empty when it cannot be encoded.
std::vector<std::vector<bool>> qr_matrix(const QString& text);

// The QR code as a black-on-white image, `scale` pixels a module, with a quiet zone of 4 modules.
QImage qr_image(const QString& text, int scale = 4);

}  // namespace bunkhold::documents
