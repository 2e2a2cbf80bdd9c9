#pragma once

#include <QFrame>
#include <QString>
#include <QWidget>

#include <optional>

#include "checkout/checked_out.h"
#include "store/db.h"

class QLineEdit;
class QTreeWidget;

namespace bunkhold::ui {

// The checked-out students: the list with its search, the detail pop-up and "Allocate Again". "Staff" see
// only the access notice. Every action goes through the page's connection, kept for the page's life.
//
// Object names: "pageTitle", "studentsTree", "searchEntry", "searchButton", "refreshButton",
// "viewDetailButton", "allocateAgainButton".
class CheckoutDetails : public QFrame {
    Q_OBJECT
public:
    explicit CheckoutDetails(QWidget* parent, const QString& username = {});

    void load_students();
    void search_student();
    void view_student();
    void mark_inactive();

private:
    void fill(const std::vector<checkout::CheckedOutStudent>& students);
    std::optional<std::int64_t> focused_id() const;

    QString username_;
    store::PageConnection db_;
    QTreeWidget* tree_ = nullptr;
    QLineEdit* search_ = nullptr;
};

// "Student Details - {name}": one checked-out student's details, documents, check-out remarks and fee
// history, with "⬇ Download PDF" for the checked-out profile document. Not modal; it belongs to the page and
// reads through the page's connection.
//
// Object names: "checkedOutPopup", "downloadPdfButton", "openDocButton_{i}", "remarksText",
// "historyLabel", "historyTable", "totalsLabel".
class CheckedOutStudentPopup : public QWidget {
    Q_OBJECT
public:
    CheckedOutStudentPopup(QWidget* page, store::Connection& db, checkout::CheckedOutDetail detail,
                           const QString& username);

    void download_pdf();
    void open_doc(const std::string& stored_path);

private:
    store::Connection& db_;
    checkout::CheckedOutDetail d_;
    QString username_;
};

}  // namespace bunkhold::ui
