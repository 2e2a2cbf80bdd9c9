#pragma once

class QWidget;

namespace bunkhold::ui {

class TextView;

// The shared body of the about and policies pages: the page's background and a text area with a
// 10-pixel margin that fills it.
TextView* build_reading_page(QWidget* page);

}  // namespace bunkhold::ui
