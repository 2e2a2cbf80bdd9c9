#pragma once

#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

#include "charges/charge_catalogue.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTreeWidget;

namespace bunkhold::ui {

class ChargesPage;

// The first tab of the charges page: every charge type, with add, edit, switch on/off and the mandatory
// sync.
class ChargeTypesTab : public QWidget {
    Q_OBJECT
public:
    ChargeTypesTab(QWidget* parent, ChargesPage* page);

    ChargesPage* page() const { return page_; }
    void refresh();

private:
    std::optional<std::int64_t> selected_id();
    void add();
    void edit();
    void toggle_active();
    void sync_mandatory();
    void saved(int created, int propagated, int updated_bills);

    ChargesPage* page_;
    QTreeWidget* table_ = nullptr;
};

// Adds a charge type, or edits the one given with `initial` as its stored values. Modal; shows itself.
// After a save it calls on_saved(charge_type_id, created, propagated, updated_bills) and closes.
class ChargeTypeDialog : public QDialog {
    Q_OBJECT
public:
    using SavedCallback = std::function<void(std::int64_t, int, int, int)>;

    ChargeTypeDialog(QWidget* parent_tab, const std::optional<charges::ChargeType>& initial = std::nullopt,
                     std::optional<std::int64_t> charge_id = std::nullopt, SavedCallback on_saved = {});

private:
    void save();
    void commit(const charges::ChargeType& values, const charges::AmountChange& change);
    void billing_changed();

    std::optional<std::int64_t> charge_id_;
    double opened_amount_ = 0;
    SavedCallback on_saved_;
    QLineEdit* name_ = nullptr;
    QComboBox* billing_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QLineEdit* unit_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QCheckBox* mandatory_ = nullptr;
    QLabel* cycle_label_ = nullptr;
    QComboBox* cycle_ = nullptr;
    QGroupBox* generation_ = nullptr;
    QRadioButton* manual_ = nullptr;
    QRadioButton* automatic_ = nullptr;
};

}  // namespace bunkhold::ui
