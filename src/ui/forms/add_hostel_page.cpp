#include "ui/forms/add_hostel_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace bunkhold::ui {

AddHostelPage::AddHostelPage(QWidget* parent, std::function<void()> on_success)
    : QWidget(parent), on_success_(std::move(on_success)) {
    setObjectName("addHostelPage");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Add Hostel", this));
}

}  // namespace bunkhold::ui
