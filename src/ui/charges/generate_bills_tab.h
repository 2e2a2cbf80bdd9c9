#pragma once

#include <QWidget>

#include <optional>

#include "charges/charge_engine.h"

class QComboBox;
class QLineEdit;
class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;

namespace bunkhold::ui {

class ChargesPage;
class UnitsDelegate;

// The third tab of the charges page: lists the assignments still to bill for a month, takes the units of
// per-unit charges, and bills the ticked or all listed rows for the month that was listed. Changing the
// month or year clears the list until it is loaded again.
class GenerateBillsTab : public QWidget {
    Q_OBJECT
public:
    GenerateBillsTab(QWidget* parent, ChargesPage* page);

    ChargesPage* page() const { return page_; }
    void load();
    void generate_selected() { _generate(true); }
    void generate_all() { _generate(false); }
    // The month and year the table lists; none before a listing or after the bar changed.
    const std::optional<charges::MonthYear>& listed() const { return listed_; }

private:
    void _generate(bool only_selected);
    void clear_list();
    void _on_click(QTreeWidgetItem* item, int column);
    void _on_double(QTreeWidgetItem* item, int column);
    void save_units(const QModelIndex& index, double units);

    ChargesPage* page_;
    QComboBox* month_ = nullptr;
    QLineEdit* year_ = nullptr;
    QTreeWidget* table_ = nullptr;
    std::optional<charges::MonthYear> listed_;
    UnitsDelegate* units_ = nullptr;
};

}  // namespace bunkhold::ui
