#include "ui/student_window/student_detail_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "session/state.h"
#include "students/student_store.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/guard.h"
#include "util/text.h"

namespace bunkhold::ui {

StudentDetailWindow::StudentDetailWindow(QWidget* parent, const QString& student_id, const QString& username,
                                         std::function<void()> on_close)
    : QWidget(parent, Qt::Window),
      student_id_(student_id.trimmed()),
      username_(username.isEmpty() ? QString::fromStdString(session::current_user()) : username),
      on_close_(std::move(on_close)) {
    setObjectName("studentDetailWindow");
    setAttribute(Qt::WA_DeleteOnClose);

    std::optional<students::StudentFields> student;
    try {
        if (auto id = util::parse_int(student_id_.toStdString())) student = students::load_student(*id);
    } catch (const std::exception& e) {
        platform::show_error(parent, "Error", e.what());
        deleteLater();
        return;
    }
    if (!student) {
        platform::show_error(parent, "Error", "Student data not found");
        deleteLater();
        return;
    }

    const QString name = QString::fromStdString(student->full_name);
    setWindowTitle("Student Details — " + name);
    setMinimumSize(900, 600);
    auto* layout = new QVBoxLayout(this);
    nb_ = new QTabWidget(this);
    nb_->setObjectName("nb");
    auto* details_tab = new QWidget(nb_);
    details_tab->setObjectName("tab_details");
    auto* details = new QVBoxLayout(details_tab);
    auto* heading = new QLabel(name, details_tab);
    heading->setFont(platform::font("Arial", 16, true));
    details->addWidget(heading);
    details->addStretch(1);
    add_tab(DETAILS_TAB, "Details", details_tab);
    layout->addWidget(nb_);
    showMaximized();
}

void StudentDetailWindow::add_tab(const QString& key, const QString& title, QWidget* widget) {
    auto it = tabs_.find(key);
    if (it != tabs_.end()) {
        const int index = nb_->indexOf(it->second);
        nb_->removeTab(index);
        it->second->deleteLater();
        nb_->insertTab(index, widget, title);
        it->second = widget;
        return;
    }
    nb_->addTab(widget, title);
    tabs_[key] = widget;
}

bool StudentDetailWindow::show_tab(const QString& key) {
    auto it = tabs_.find(key);
    if (it == tabs_.end()) return false;
    nb_->setCurrentWidget(it->second);
    return true;
}

QString StudentDetailWindow::current_tab() const {
    for (const auto& [key, widget] : tabs_)
        if (widget == nb_->currentWidget()) return key;
    return {};
}

void StudentDetailWindow::closeEvent(QCloseEvent* event) {
    if (on_close_) {
        auto callback = std::move(on_close_);
        guarded_quiet([&] { callback(); });
    }
    event->accept();
}

}  // namespace bunkhold::ui
