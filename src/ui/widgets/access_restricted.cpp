/*
 * Builds the centred, bold notice for a refused page, with the caller's point size; the label
 * belongs to `parent`, and the caller places it in a layout.
 */
#include "ui/widgets/access_restricted.h"

#include <QLabel>

#include "ui/platform/fonts.h"
#include "ui/widgets/theme.h"

namespace bunkhold::ui {

QLabel* access_restricted_label(QWidget* parent, int point_size) {
    auto* label = new QLabel(QStringLiteral("⛔ Access Restricted"), parent);
    label->setObjectName("accessRestrictedLabel");
    label->setFont(platform::font("Arial", point_size, true));
    label->setStyleSheet(QString("color: %1;").arg(theme::RESTRICTED));
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

}  // namespace bunkhold::ui
