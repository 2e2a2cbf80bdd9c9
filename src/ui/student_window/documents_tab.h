#pragma once

#include "ui/student_window/student_detail_window.h"

class QVBoxLayout;
class QWidget;

namespace bunkhold::ui {

// The student's uploaded documents, each with "Open", and "➕ Upload Document" into the student's own
// folder of uploads.
//
// Object names: "uploadDocumentButton", "refreshDocumentsButton", "openDocumentButton" (one per row); the
// upload dialog "uploadDocumentDialog" with "documentType", "documentPath", "browseButton", "saveButton",
// "cancelButton".
class DocumentsTab : public StudentTab {
    Q_OBJECT
public:
    DocumentsTab(QWidget* parent, StudentDetailWindow* win);
    void load();
    void refresh() override { load(); }
    void _upload();

private:
    QWidget* box_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
};

}  // namespace bunkhold::ui
