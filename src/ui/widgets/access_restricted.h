#pragma once

class QLabel;
class QWidget;

namespace bunkhold::ui {

// The red "⛔ Access Restricted" notice a page shows in place of its content for a role it refuses.
QLabel* access_restricted_label(QWidget* parent, int point_size = 16);

}  // namespace bunkhold::ui
