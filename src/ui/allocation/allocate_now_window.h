#pragma once

#include <QDialog>
#include <QFrame>
#include <QString>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "allocation/allocate_now.h"
#include "allocation/allocation_form.h"
#include "allocation/rent_quote.h"
#include "store/db.h"
#include "util/cycle.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace bunkhold::ui {

class AdditionalChargesSelector;
class RoomBedChooser;
class StayTermsEditor;

// The allocate-now form: turns a student's newest "Active" booking into an allocation dated today, with the
// advance already paid taken off the first fee row. Every field starts from the booking and can be changed
// except the date and the advance. It is used two ways: embedded (AllocateNowFrame) and in a modal pop-up
// (AllocateNowWindow).
//
// A student without an "Active" booking, one who already has an "Active" allocation, a student id that is
// not a whole number, or any failure while the form is built, gives an error box and the container goes
// away 50 ms later without calling `on_close`.
//
// Object names: "saveAllocationButton", "cancelButton" (the header's pair; the second pair ends in "2"),
// "titleLabel", "studentName", "studentCollege", "studentRoll", "studentPhone", "studentEmail",
// "studentStatus", "allocationDateEntry", "expectedCheckout", "mealPlan", "rentType", "stayDays",
// "rentAmount", "securityDeposit", "advancePaid", "totalsLine", "formScroll" (the scrolled part under the
// header), and the room-and-bed chooser's.
class AllocateNowForm : public QFrame {
    Q_OBJECT
public:
    ~AllocateNowForm() override;

    // Called without arguments, once, after a successful save.
    std::function<void()> on_close;
    // Called when the user cancels without a save (the embedding window goes back to its first tab).
    std::function<void()> on_cancel;

    // Whether a booking was found and the form built.
    bool built() const { return built_; }
    bool saved() const { return saved_; }
    // The amount due now last shown (0 until one was computed).
    double last_total_due() const;

    void _save();
    // Cancel, the pop-up's close button, and the end of a save.
    void _close();

    std::optional<std::int64_t> bed_choice() const;

protected:
    AllocateNowForm(QWidget* parent, bool embedded);

    // Builds the form for the student; false when it cannot be built (the box has been shown).
    bool _init_logic(const QString& username, const QString& student_id, std::function<void()> on_close);
    // What the container does once the form has closed.
    std::function<void(bool saved)> after_close;

private:
    void build_ui();
    QWidget* build_header();
    QWidget* build_student(QWidget* parent);
    QWidget* build_terms(QWidget* parent);
    QWidget* build_actions(QWidget* parent, const QString& suffix);
    QWidget* build_room_section(QWidget* parent);
    void _load_meal_plans();
    void _preselect_from_booking();
    // A save that wrote nothing: the box, the log entry, and the beds drawn again.
    void refused(std::int64_t bed_id, const std::string& error);
    void log(const std::string& action, const std::string& details) const;

    // The form's connection, opened when it is built and held for its life.
    store::Connection db_;
    bool built_ = false;
    bool saved_ = false;
    bool closed_ = false;
    QString username_;
    std::int64_t student_id_ = 0;
    allocation::BookingForAllocation booking_;
    std::string today_;  // the day the form was built: the date shown and the bed picker's date

    QVBoxLayout* layout_ = nullptr;
    StayTermsEditor* terms_ = nullptr;
    AdditionalChargesSelector* charges_ = nullptr;
    RoomBedChooser* chooser_ = nullptr;
    std::vector<QPushButton*> save_buttons_;
};

// The form embedded in another window (the student window's allocation tab). After a save it calls
// `on_close` and stays; Cancel without a save calls `on_cancel`, with which the embedding window goes back to
// its Details tab.
class AllocateNowFrame : public AllocateNowForm {
    Q_OBJECT
public:
    AllocateNowFrame(QWidget* parent, const QString& username, const QString& student_id,
                     std::function<void()> on_close = {});
};

// The form in a modal pop-up "Allocate Now" over its parent. Cancel and the close button close it with
// nothing written; a save calls `on_close` and closes it. It deletes itself when closed.
class AllocateNowWindow : public QDialog {
    Q_OBJECT
public:
    AllocateNowWindow(QWidget* parent, const QString& username, const QString& student_id,
                      std::function<void()> on_close = {});

    AllocateNowForm* form() const { return form_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Form;
    AllocateNowForm* form_ = nullptr;
    bool finishing_ = false;
};

}  // namespace bunkhold::ui
