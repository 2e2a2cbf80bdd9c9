#pragma once

class QWidget;

namespace bunkhold {
class Refusal;
}

namespace bunkhold::ui {

// The refusal in the box core chose for it (warning or error, with its title) over `parent`.
void show_refusal(QWidget* parent, const Refusal& refusal);

}  // namespace bunkhold::ui
