#pragma once

#include <QString>

#include "ui/widgets/section_page.h"

class QPushButton;

namespace bunkhold::ui {

// The allocations section: the allocation form and the allocation details, one tab each. It opens on the
// form; every opening of a tab builds its page anew.
class AllocationsNavigationPage : public SectionPage {
    Q_OBJECT
public:
    explicit AllocationsNavigationPage(QWidget* parent, const QString& username = {});

    void open_allocation();
    void open_allocation_detail();

private:
    QPushButton* allocation_button_ = nullptr;
    QPushButton* detail_button_ = nullptr;
};

}  // namespace bunkhold::ui
