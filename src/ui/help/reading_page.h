#pragma once

class QString;
class QWidget;

namespace bunkhold::ui {

class TextView;

// The shared body of the about and policies pages: the page's background and a text area with a
// 10-pixel margin that fills it, its name for screen readers `name`.
TextView* build_reading_page(QWidget* page, const QString& name);

}  // namespace bunkhold::ui
