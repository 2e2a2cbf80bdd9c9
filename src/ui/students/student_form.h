#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "students/student_store.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace bunkhold::ui {

class DateField;

// The long scrolling student form shared by the add and edit forms: collapsible sections, the photo box,
// the seven document pickers with previews and the verified toggle. The subclasses say how it starts and
// what the save writes. The form never closes itself: after a save or a confirmed Back it calls
// `reload_main_page_callback`, and the opener removes it.
class StudentForm : public QWidget {
    Q_OBJECT
public:
    void save_student();
    void confirm_back();
    void toggle_verified();
    void _show_doc_preview(const std::string& key, const QString& path);

    int is_verified = 0;
    // The text fields by column name, the document path fields and previews by document key.
    std::map<std::string, QLineEdit*> entries;
    std::map<std::string, QLineEdit*> doc_fields;
    std::map<std::string, QLabel*> doc_previews;
    QString photo_path() const { return photo_path_; }

protected:
    StudentForm(QWidget* parent, const QString& username, std::function<void()> reload_main_page_callback);

    void build(const QString& title, const QString& save_text, const QString& photo_word);
    void set_photo(const QString& path);
    void _refresh_verify_btn();

    students::StudentFields read_fields() const;
    virtual std::vector<students::DocumentInput> read_documents() const;

    // The database work of the save, then the history event and log entry once it has committed.
    virtual students::SaveResult write(const students::StudentFields& fields,
                                       const std::vector<students::DocumentInput>& documents) = 0;
    virtual void record(const students::SaveResult& result) = 0;
    virtual QString success_text() const = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

    QString username_;
    std::function<void()> reload_main_page_callback_;
    QString photo_path_;
    DateField* dob_ = nullptr;
    QComboBox* gender_ = nullptr;
    QLabel* photo_box_ = nullptr;
    QPushButton* save_button_ = nullptr;
    QPushButton* verify_button_ = nullptr;

private:
    void pick_photo();
    void pick_document(const std::string& key, const QString& label);
    void clear_document(const std::string& key);
    QWidget* add_section(QVBoxLayout* column, const QString& key, const QString& icon, const QString& title,
                         bool open);
    QWidget* labelled_field(QWidget* parent, const QString& label, QWidget* field);
    QLineEdit* text_field(QWidget* parent, const std::string& key, int chars);
    void add_document_picker(QWidget* body, const students::DocumentType& type);
};

// The add-student form: empty fields, an empty date of birth, no gender, not verified.
class AddStudentPage : public StudentForm {
    Q_OBJECT
public:
    AddStudentPage(QWidget* parent, const QString& username, std::function<void()> reload_main_page_callback);

protected:
    students::SaveResult write(const students::StudentFields& fields,
                               const std::vector<students::DocumentInput>& documents) override;
    void record(const students::SaveResult& result) override;
    QString success_text() const override;
};

// The edit-student form, filled from the database. A student that cannot be loaded gets no Save button.
class EditStudentPage : public StudentForm {
    Q_OBJECT
public:
    EditStudentPage(QWidget* parent, const QString& username, const QString& student_id,
                    std::function<void()> reload_main_page_callback);

    const QString& student_id() const { return student_id_; }
    bool loaded() const { return student_data_.has_value(); }

    std::optional<students::StudentFields> _load_student_data();
    std::map<std::string, std::string> _load_student_documents();
    void _populate_fields();
    void _load_photo_preview(const QString& path);

protected:
    std::vector<students::DocumentInput> read_documents() const override;
    students::SaveResult write(const students::StudentFields& fields,
                               const std::vector<students::DocumentInput>& documents) override;
    void record(const students::SaveResult& result) override;
    QString success_text() const override;

private:
    QString student_id_;
    long long id_ = 0;
    std::optional<students::StudentFields> student_data_;
    std::map<std::string, std::string> document_data_;
    std::map<std::string, QString> prefilled_docs_;  // the text each document field was filled with
};

}  // namespace bunkhold::ui
