#pragma once

#include <QString>

#include "ui/widgets/section_page.h"

class QPushButton;

namespace bunkhold::ui {

// The reports section, behind the sidebar entry "Reports": the analytics page and the report generator,
// one tab each, opening on the analytics page. "Admin" only; any other role sees "⛔ Access Restricted".
class ReportsNavigationPage : public SectionPage {
    Q_OBJECT
public:
    explicit ReportsNavigationPage(QWidget* parent, const QString& username = {});

    // Shows the analytics page.
    void open_allocation();
    // Shows the report generator.
    void open_allocation_detail();

private:
    QPushButton* analysis_button_ = nullptr;
    QPushButton* generate_button_ = nullptr;
};

}  // namespace bunkhold::ui
